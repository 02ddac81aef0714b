// The browser host under the game: the page and its progress bar, the retina factor, mouse and
// touch input, resizing, the persistent save folder and the WebGL check.
import { test } from "node:test";
import assert from "node:assert/strict";
import { baseUrl, browserForTests, launch, openGame, waitForFrames, waitForLog, logLines } from "./browser.mjs";

const shared = browserForTests();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test("the page loads its data behind a progress bar, then shows frames in place of the cover", async () => {
    const { page, log } = await openGame(shared.browser);
    const state = await page.evaluate(() => ({
        cover: getComputedStyle(document.getElementById("cover")).display,
        progress: document.getElementById("bar").getAttribute("aria-valuenow"),
        loaded: window.dicebowl.loaded,
        first: window.dicebowl.firstFrameMs,
        canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
    }));
    assert.equal(state.cover, "none");
    assert.equal(state.progress, "100");
    assert.equal(state.loaded, true);
    assert.ok(state.first > 0, "the first frame's time is recorded");
    assert.deepEqual(state.canvas, [540, 960]);
    await waitForLog(log, /--- [\d.]+ seconds: Loaded UI/);
    await waitForLog(log, /OnSize\(int, int\): \(540x960\)/);
    assert.deepEqual(logLines(log, /pageerror|glGetError|Aborted/), []);
    await page.close();
});

test("on a slow line the progress bar climbs while the data arrives", async () => {
    const page = await shared.browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    // About 1.5 MB/s: the compressed data takes a second or two.
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 1.5e6, uploadThroughput: 1e6 });
    await page.goto(await baseUrl(), { waitUntil: "domcontentloaded" });
    const values = [];
    for (let i = 0; i < 600; ++i) {
        const [value, frames] = await page.evaluate(() => [Number(document.getElementById("bar").getAttribute("aria-valuenow")), window.dicebowl.frames]);
        if (values[values.length - 1] !== value) values.push(value);
        if (frames > 0) break;
        await sleep(25);
    }
    const between = values.filter((v) => v > 0 && v < 100);
    assert.ok(between.length >= 3, `progress seen: ${values.join(", ")}`);
    assert.deepEqual(values, [...values].sort((a, b) => a - b), "it never goes back");
    assert.equal(values[values.length - 1], 100);
    await page.close();
});

test("at a device pixel ratio of 2 the canvas has twice the pixels and touches arrive in them", async () => {
    const { page, log } = await openGame(shared.browser, { viewport: { width: 400, height: 700, deviceScaleFactor: 2 } });
    const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    assert.deepEqual(size, [800, 1400]);
    await waitForLog(log, /OnSize\(int, int\): \(800x1400\)/);
    await page.mouse.click(100, 200);
    await waitForLog(log, /OnTouchDown\(200\.0, 400\.0\)/);
    await page.close();
});

// The input tests run on the effects demo: an engine app without windows, whose touch slots
// show every finger's whole road (the game's screens take fingers over for their own ends).
const INPUT_APP = "verbose&demo=effects";

test("mouse: the left button is a finger that drags; the right button holds a second finger", async () => {
    const { page, log } = await openGame(shared.browser, { query: INPUT_APP });
    await page.mouse.move(100, 120);
    await page.mouse.down();
    await page.mouse.move(180, 300, { steps: 6 });
    await page.mouse.down({ button: "right" });
    await page.mouse.move(220, 340, { steps: 3 });
    await page.mouse.up({ button: "right" });
    await page.mouse.up();
    await waitForLog(log, /OnTouchDown\(100\.0, 120\.0\)/);
    await waitForLog(log, /OnTouchDown\(180\.0, 300\.0\)/);
    const ups = await (async () => {
        for (let i = 0; i < 200; ++i) {
            const lines = logLines(log, /OnTouchUp\(/);
            if (lines.length >= 2) return lines;
            await sleep(25);
        }
        return logLines(log, /OnTouchUp\(/);
    })();
    assert.equal(ups.length, 2, ups.join("\n"));
    // Both fingers followed the mouse: their routes hold the moves, not just the press.
    for (const line of ups) {
        const route = Number(/route\((\d+)\)/.exec(line)[1]);
        assert.ok(route >= 3, line);
    }
    assert.equal(logLines(log, /OnTouchDown/).length, 2, "a right click on the page opens no menu and makes no third finger");
    await page.close();
});

test("touch: two fingers go down, move and lift as two touches", async () => {
    const { page, log } = await openGame(shared.browser, { query: INPUT_APP, touch: true });
    const cdp = await page.createCDPSession();
    const points = (a, b) => [{ x: a[0], y: a[1], id: 1 }, { x: b[0], y: b[1], id: 2 }];
    // Over the title, where the main screen has no button.
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points([120, 300], [360, 320]) });
    for (let i = 1; i <= 5; ++i) {
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points([120, 300 - i * 10], [360 + i * 8, 320]) });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await waitForLog(log, /OnTouchDown\(120\.0, 300\.0\)/);
    await waitForLog(log, /OnTouchDown\(360\.0, 320\.0\)/);
    for (let i = 0; i < 200 && logLines(log, /OnTouchUp\(/).length < 2; ++i) await sleep(25);
    const ups = logLines(log, /OnTouchUp\(/);
    assert.equal(ups.length, 2, log.slice(-10).join("\n"));
    for (const line of ups) assert.ok(Number(/route\((\d+)\)/.exec(line)[1]) >= 5, line);
    // Touches are the game's: the browser made no mouse presses of them.
    assert.equal(logLines(log, /OnTouchDown/).length, 2);
    await page.close();
});

test("a resized window resizes the canvas and the app's drawable", async () => {
    const { page, log } = await openGame(shared.browser);
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    await waitForLog(log, /OnSize\(int, int\): \(800x600\)/);
    const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    assert.deepEqual(size, [800, 600]);
    await page.close();
});

test("what the program writes to its save folder is still there after a reload", async () => {
    const { page } = await openGame(shared.browser, { fresh: true });
    const writes = await page.evaluate(() => {
        const FS = window.Module.FS;
        FS.writeFile("/save/dicebowl/probe.txt", "kept across reloads");
        // Written while the page goes away, as the game saves when it is hidden.
        window.addEventListener("pagehide", () => FS.writeFile("/save/dicebowl/late.txt", "written on the way out"));
        return window.Module.saveWrites;
    });
    assert.ok(writes >= 1, "stored at once");
    await page.reload();
    await waitForFrames(page, 3);
    const read = (name) => page.evaluate((name) => {
        const FS = window.Module.FS;
        const file = "/save/dicebowl/" + name;
        return FS.analyzePath(file).exists ? FS.readFile(file, { encoding: "utf8" }) : null;
    }, name);
    assert.equal(await read("probe.txt"), "kept across reloads");
    assert.equal(await read("late.txt"), "written on the way out");
    // A removed file stays removed.
    await page.evaluate(() => window.Module.FS.unlink("/save/dicebowl/probe.txt"));
    await page.reload();
    await waitForFrames(page, 3);
    assert.equal(await read("probe.txt"), null);
    await page.close();
});

test("without WebGL the page says so plainly and loads no program", async () => {
    const plain = await launch(["--disable-webgl", "--disable-3d-apis"]);
    try {
        const page = await plain.newPage();
        const requests = [];
        page.on("request", (r) => requests.push(r.url()));
        await page.goto(await baseUrl());
        await page.waitForFunction(() => window.dicebowl && window.dicebowl.failure, { timeout: 10000 });
        const shown = await page.evaluate(() => ({
            text: document.getElementById("message").textContent,
            visible: getComputedStyle(document.getElementById("message")).display,
        }));
        assert.match(shown.text, /needs WebGL/);
        assert.equal(shown.visible, "block");
        assert.deepEqual(requests.filter((u) => /dicebowl\.(js|wasm|data)/.test(u)), []);
    } finally {
        await plain.close();
    }
});
