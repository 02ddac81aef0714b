// The game in the browser, played as a player would: the main screen (a reference frame, and the
// desktop program's frame), "Normal Dice" by a tap, flings with the mouse and with touch events,
// the dice settling under the result label and the history row, a second finger turning the held
// dice, the dice count and the sound switch surviving a reload, and the back key.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { BINARY_DIR, OUT_DIR, browserForTests, openGame, waitForFrames, waitForLog, logLines, screenshot, compareWithGolden } from "./browser.mjs";
import { decodePng, compareImages, pixelAt } from "./png.mjs";

const shared = browserForTests();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The layouts are 800 units wide and fit the screen's width; a small page keeps the software
// renderer's work (and the test's time) down.
const VIEW = { width: 360, height: 640, deviceScaleFactor: 1 };
const S = VIEW.width / 800;
const at = (x, y) => [Math.round(x * S), Math.round(y * S)];
const MAIN = { normal: at(400, 705), sound: at(260, 914) };
const DICE = { back: at(88, 1314), hist: at(202, 1314), del: at(416, 1314), add: at(556, 1314), table: at(400, 800) };
// The result label's band and the newest history row's band, in page pixels.
const RESULT_BAND = [Math.round(150 * S), Math.round(410 * S)];
const HISTORY_BAND = [Math.round(100 * S), Math.round(150 * S)];

async function shot(page) {
    return decodePng(Buffer.from(await page.screenshot()));
}

function countPixels(image, [y0, y1], test, x0 = 0, x1 = image.width) {
    let n = 0;
    for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) if (test(pixelAt(image, x, y))) ++n;
    }
    return n;
}
const isYellow = ([r, g, b]) => r > 200 && g > 190 && b < 90;
const isDieWhite = ([r, g, b]) => r > 200 && g > 200 && b > 180;

function crop(image, x0, y0, w, h) {
    const out = { width: w, height: h, rgba: Buffer.alloc(w * h * 4) };
    for (let y = 0; y < h; ++y) image.rgba.copy(out.rgba, y * w * 4, ((y0 + y) * image.width + x0) * 4, ((y0 + y) * image.width + x0 + w) * 4);
    return out;
}

async function tap(page, [x, y]) {
    await page.mouse.click(x, y, { delay: 40 });
    await sleep(150);
}

// The main screen's fade to the dice screen (and back) takes 0.6 s.
async function playNormalDice(page, log) {
    const before = logLines(log, /analytics screen: Dice-Normal/).length;
    await tap(page, MAIN.normal);
    for (let i = 0; i < 200 && logLines(log, /analytics screen: Dice-Normal/).length <= before; ++i) await sleep(25);
    assert.ok(logLines(log, /analytics screen: Dice-Normal/).length > before, "the dice screen opened");
    await sleep(900);
}

// A fling of the first finger up the table: down, moves 30 ms apart, up. Returns the throw's
// speed from the game's log line.
async function fling(log, down, move, up, [x, y]) {
    const before = logLines(log, /second, \(/).length;
    await down(x, y);
    for (let i = 1; i <= 6; ++i) {
        await sleep(30);
        await move(x, y - i * 25);
    }
    await up(x, y - 150);
    for (let i = 0; i < 200 && logLines(log, /second, \(/).length <= before; ++i) await sleep(25);
    const line = logLines(log, /second, \(/)[before];
    assert.ok(line, "the game logged a throw");
    const v = /\(\s*([-\d.]+),\s*([-\d.]+),\s*([-\d.]+)\)/.exec(line).slice(1).map(Number);
    return Math.hypot(...v);
}

async function waitForResult(page, timeout = 60000) {
    const start = Date.now();
    for (;;) {
        const image = await shot(page);
        if (countPixels(image, RESULT_BAND, isYellow) > 150) return image;
        if (Date.now() - start > timeout) throw new Error("no result label within the time");
        await sleep(400);
    }
}

test("the main screen renders as its reference frame", async () => {
    const { page } = await openGame(shared.browser, { query: "frames=90&fixedstep", waitFrames: 90, fresh: true });
    await sleep(200);
    const file = await screenshot(page, "main_screen.png");
    await page.close();
    const result = await compareWithGolden(file, "main_screen.png");
    assert.ok(result.match, result.message);
});

test("the browser's main screen is the desktop program's, up to the fonts", async () => {
    const { page } = await openGame(shared.browser, { query: "frames=90&fixedstep", waitFrames: 90, fresh: true });
    await sleep(200);
    const web = decodePng(fs.readFileSync(await screenshot(page, "main_browser.png")));
    await page.close();
    const desktopFile = path.join(OUT_DIR, "main_desktop.png");
    execFileSync(path.join(BINARY_DIR, "dicebowl"),
        ["--headless", "--frames", "90", "--size", "540x960", "--screenshot", desktopFile, "--resources", path.join(BINARY_DIR, "res")],
        { env: { ...process.env, MESA_GLES_VERSION_OVERRIDE: "2.0", SDL_AUDIODRIVER: "dummy", XDG_DATA_HOME: path.join(OUT_DIR, "desktop-home") }, stdio: "pipe" });
    const desktop = decodePng(fs.readFileSync(desktopFile));
    // Canvas text and Pango draw the labels a little differently, and the button's glow moves.
    const diff = compareImages(web, desktop, 32);
    assert.ok(diff.sameSize);
    assert.ok(diff.badShare < 0.04 && diff.mean < 4, `${(diff.badShare * 100).toFixed(2)}% differ, mean ${diff.mean.toFixed(2)}`);
});

test("a tap on Normal Dice, a mouse fling and a touch fling: the dice settle under the result and the history row", async () => {
    const { page, log } = await openGame(shared.browser, { viewport: { ...VIEW, hasTouch: true }, waitFrames: 20, fresh: true });
    await playNormalDice(page, log);
    await page.waitForFunction(() => window.Module.webAudio && window.Module.webAudio.started >= 1, { timeout: 5000 });
    // One die settles soonest.
    for (let i = 0; i < 3; ++i) await tap(page, DICE.del);
    await sleep(300);
    const ready = await shot(page);
    assert.equal(countPixels(ready, RESULT_BAND, isYellow), 0, "no result before the throw");
    const emptyHistory = crop(ready, 0, HISTORY_BAND[0], VIEW.width, HISTORY_BAND[1] - HISTORY_BAND[0]);

    const m = page.mouse;
    const speed = await fling(log, (x, y) => m.move(x, y).then(() => m.down()), (x, y) => m.move(x, y), (x, y) => m.move(x, y).then(() => m.up()), DICE.table);
    // The speed comes from the real times of the samples, so a slow machine that spaces the
    // moves out throws slower: above 1 is a fling, a drop at rest throws at 0.
    assert.ok(speed > 1 && speed <= 36.01, `mouse throw speed ${speed}`);
    const settled = await waitForResult(page);
    await sleep(800);
    const withRow = await shot(page);
    const row = crop(withRow, 0, HISTORY_BAND[0], VIEW.width, HISTORY_BAND[1] - HISTORY_BAND[0]);
    assert.ok(compareImages(row, emptyHistory, 24).badShare > 0.05, "the history row slid in");
    assert.ok(countPixels(withRow, HISTORY_BAND, isDieWhite) > 100, "the row shows die faces");
    fs.writeFileSync(path.join(OUT_DIR, "game_after_mouse_throw.png"), await page.screenshot());
    assert.ok(settled);

    const cdp = await page.createCDPSession();
    const touch = (type) => (x, y) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    const knocksBefore = await page.evaluate(() => window.Module.webAudio.started);
    const touchSpeed = await fling(log, touch("touchStart"), touch("touchMove"), async (x, y) => {
        await touch("touchMove")(x, y);
        await touch("touchEnd")(x, y);
    }, DICE.table);
    assert.ok(touchSpeed > 1 && touchSpeed <= 36.01, `touch throw speed ${touchSpeed}`);
    // The label hides while the dice roll and comes back with the new result.
    for (let i = 0; i < 50 && countPixels(await shot(page), RESULT_BAND, isYellow) > 150; ++i) await sleep(100);
    await waitForResult(page);
    const knocks = await page.evaluate(() => window.Module.webAudio.started);
    assert.ok(knocks > knocksBefore, "the dice knocked in the bowl");
    fs.writeFileSync(path.join(OUT_DIR, "game_after_touch_throw.png"), await page.screenshot());
    await page.close();
});

test("a second finger turns the held dice", async () => {
    const { page, log } = await openGame(shared.browser, { viewport: { ...VIEW, hasTouch: true }, waitFrames: 20, fresh: true });
    await playNormalDice(page, log);
    const cdp = await page.createCDPSession();
    const [x, y] = DICE.table;
    const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    await send("touchStart", [{ x, y, id: 1 }]);
    await sleep(400);
    const held = await shot(page);
    fs.writeFileSync(path.join(OUT_DIR, "game_held_before_turn.png"), await page.screenshot());
    await send("touchStart", [{ x, y, id: 1 }, { x: x + 80, y, id: 2 }]);
    // The second finger goes a twelfth of a turn around the first; the ring of four dice turns
    // twice as far, 60 degrees, which no symmetry of the ring hides.
    for (let i = 1; i <= 8; ++i) {
        const a = (i / 8) * (Math.PI / 6);
        await sleep(40);
        await send("touchMove", [{ x, y, id: 1 }, { x: x + 80 * Math.cos(a), y: y - 80 * Math.sin(a), id: 2 }]);
    }
    await sleep(400);
    const turned = await shot(page);
    fs.writeFileSync(path.join(OUT_DIR, "game_held_turned.png"), await page.screenshot());
    const box = [x - 110, y - 110, 220, 220];
    const diff = compareImages(crop(held, ...box), crop(turned, ...box), 24);
    assert.ok(diff.badShare > 0.05, `the dice under the finger turned (${(diff.badShare * 100).toFixed(1)}% changed)`);
    await send("touchEnd", []);
    await page.close();
});

test("two dice and the sound switched off are still so after a reload", async () => {
    const { page, log } = await openGame(shared.browser, { viewport: VIEW, waitFrames: 20, fresh: true });
    await playNormalDice(page, log);
    await tap(page, DICE.del);
    await tap(page, DICE.del);
    await sleep(500);
    const twoDice = await shot(page);
    await tap(page, DICE.back);
    await sleep(900);
    const soundBox = [MAIN.sound[0] - 30, MAIN.sound[1] - 30, 60, 60];
    const on = crop(await shot(page), ...soundBox);
    await tap(page, MAIN.sound);
    await sleep(300);
    const off = crop(await shot(page), ...soundBox);
    assert.ok(compareImages(on, off, 24).badShare > 0.05, "the switch shows off");
    // The page's own reload: the game saves as the page is hidden on its way out.
    await page.reload();
    await waitForFrames(page, 20);
    await sleep(900);
    const saved = await page.evaluate(() => Array.from(window.Module.FS.readFile("/save/dicebowl/dice.sav")));
    const bytes = Buffer.from(saved);
    assert.equal(bytes.length, 192);
    assert.equal(bytes.readInt32LE(160 + 4), 2, "dice count");
    assert.equal(bytes.readFloatLE(160 + 12), 0, "sound volume");
    const reloaded = crop(await shot(page), ...soundBox);
    assert.ok(compareImages(reloaded, off, 24).badShare < 0.02, "the switch is off after the reload");
    // The dice screen comes back with the same two dice lined up and the same buttons enabled.
    await playNormalDice(page, log);
    await sleep(500);
    const again = await shot(page);
    const below = HISTORY_BAND[1];
    const diff = compareImages(crop(again, 0, below, VIEW.width, VIEW.height - below), crop(twoDice, 0, below, VIEW.width, VIEW.height - below), 24);
    assert.ok(diff.badShare < 0.02, `the dice screen differs from the two-dice one in ${(diff.badShare * 100).toFixed(1)}% of its pixels`);
    fs.writeFileSync(path.join(OUT_DIR, "game_two_dice_after_reload.png"), await page.screenshot());
    await page.close();
});

test("in Japanese and in traditional Chinese the main screen's labels are the browser's CJK text", async () => {
    const label = [MAIN.normal[0] - 80, MAIN.normal[1] - 20, 200, 40];
    const crops = {};
    for (const lang of ["en", "ja", "zh_TW"]) {
        const { page, log } = await openGame(shared.browser, { query: `verbose&lang=${lang}&frames=60&fixedstep`, viewport: VIEW, waitFrames: 60, fresh: true });
        await waitForLog(log, new RegExp(`>>> language\\(${lang === "zh_TW" ? "zh" : lang}`));
        await sleep(200);
        const image = await shot(page);
        fs.writeFileSync(path.join(OUT_DIR, `main_${lang}.png`), await page.screenshot());
        crops[lang] = crop(image, ...label);
        assert.ok(countPixels(image, [label[1], label[1] + label[3]], ([r, g, b]) => r > 220 && g > 200 && b > 160, label[0], label[0] + label[2]) > 80,
            `${lang}: the label has its light text`);
        await page.close();
    }
    assert.ok(compareImages(crops.ja, crops.en, 24).badShare > 0.05, "Japanese differs from English");
    assert.ok(compareImages(crops.zh_TW, crops.ja, 24).badShare > 0.05, "Chinese differs from Japanese");
});

test("the back key returns from the dice screen to the main screen, and on the main screen saves and ends", async () => {
    const { page, log } = await openGame(shared.browser, { viewport: VIEW, waitFrames: 20, fresh: true });
    const main = await shot(page);
    const button = [MAIN.normal[0] - 120, MAIN.normal[1] - 25, 240, 50];
    await playNormalDice(page, log);
    const dice = await shot(page);
    assert.ok(compareImages(crop(dice, ...button), crop(main, ...button), 24).badShare > 0.2, "the main screen left");
    await page.keyboard.press("Escape");
    // The screens change by an animation whose pace is the page's frame rate: wait for it.
    let backShare = 1;
    for (let i = 0; i < 40 && backShare >= 0.05; ++i) {
        await sleep(250);
        backShare = compareImages(crop(await shot(page), ...button), crop(main, ...button), 24).badShare;
    }
    assert.ok(backShare < 0.05, `the main screen is back (${(backShare * 100).toFixed(1)}% differ)`);
    await page.keyboard.press("Escape");
    await waitForLog(log, /back key: saved, leaving/);
    await page.waitForFunction(() => window.dicebowl.failure, { timeout: 5000 });
    assert.match(await page.evaluate(() => window.dicebowl.failure), /settings are saved/);
    assert.ok(await page.evaluate(() => window.localStorage.getItem("dicebowl:/save/dicebowl/dice.sav") !== null));
    await page.close();
});
