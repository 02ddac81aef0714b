// What the browser tests share: the prerequisites, one loopback server for the build, headless
// Chromium from Debian driven by puppeteer-core, and the page's own measurements.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { before, after } from "node:test";
import { serve } from "../../web/serve.mjs";

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const BINARY_DIR = path.resolve(process.env.V3D_BINARY_DIR || path.join(SOURCE_DIR, "build"));
export const WEB_DIR = path.join(BINARY_DIR, "web");
export const NODE_DIR = path.join(BINARY_DIR, "web-node");
export const OUT_DIR = path.join(BINARY_DIR, "tests", "web");

// Software WebGL in a headless browser without a sandbox (containers and CI have no user namespaces).
export const CHROMIUM_ARGS = [
    "--no-sandbox",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
];

export function chromiumPath() {
    const candidates = [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"];
    return candidates.find((p) => p && fs.existsSync(p)) || "";
}

// Why the browser tests cannot run here, or "" when they can.
export function missingPrerequisite() {
    if (!chromiumPath()) return "Chromium is missing (scripts/install-deps --web installs it)";
    if (!fs.existsSync(path.join(WEB_DIR, "dicebowl.html"))) {
        return `no web build in ${WEB_DIR} (scripts/web-build makes it; emscripten comes with scripts/install-deps --web)`;
    }
    if (!fs.existsSync(path.join(NODE_DIR, "node_modules", "puppeteer-core"))) {
        return `puppeteer-core is missing in ${NODE_DIR} (scripts/web-build installs it)`;
    }
    return "";
}

export function puppeteer() {
    return createRequire(path.join(NODE_DIR, "package.json"))("puppeteer-core");
}

let server = null;
export async function baseUrl() {
    if (!server) server = await serve(WEB_DIR, 0);
    return `http://127.0.0.1:${server.address().port}/dicebowl.html`;
}

export async function launch(extraArgs = []) {
    return puppeteer().launch({
        executablePath: chromiumPath(),
        headless: true,
        args: [...CHROMIUM_ARGS, ...extraArgs],
        protocolTimeout: 120000,
    });
}

export async function shutdown(browser) {
    if (browser) await browser.close();
    if (server) {
        server.close();
        server = null;
    }
}

// A page of the game with its console lines collected. viewport: {width, height, deviceScaleFactor}.
// fresh: in a browser context of its own, with empty storage (no save file from other pages).
export async function openGame(browser, { query = "verbose", viewport, touch = false, waitFrames = 3, fresh = false } = {}) {
    const page = fresh ? await (await browser.createBrowserContext()).newPage() : await browser.newPage();
    const log = [];
    page.on("console", (m) => log.push(m.text()));
    page.on("pageerror", (e) => log.push(`pageerror: ${e.message}`));
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch, ...viewport });
    await page.goto(`${await baseUrl()}${query ? "?" + query : ""}`);
    if (waitFrames > 0) await waitForFrames(page, waitFrames);
    return { page, log };
}

export async function waitForFrames(page, count, timeout = 90000) {
    await page.waitForFunction(
        (n) => window.dicebowl && (window.dicebowl.failure || window.dicebowl.frames >= n),
        { timeout, polling: 50 },
        count,
    );
    const failure = await page.evaluate(() => window.dicebowl.failure);
    if (failure) throw new Error(`the page failed: ${failure}`);
}

// Waits until some console line matches pattern; returns the match.
export async function waitForLog(log, pattern, timeout = 10000) {
    const start = Date.now();
    for (;;) {
        for (const line of log) {
            const m = pattern.exec(line);
            if (m) return m;
        }
        if (Date.now() - start > timeout) {
            throw new Error(`no console line matched ${pattern}; last lines:\n${log.slice(-15).join("\n")}`);
        }
        await new Promise((r) => setTimeout(r, 25));
    }
}

export function logLines(log, pattern) {
    return log.filter((line) => pattern.test(line));
}

// A frame that the page has shown: the next animation frame after the wanted count.
export async function screenshot(page, name) {
    fs.mkdirSync(OUT_DIR, { recursive: true });
    const file = path.join(OUT_DIR, name);
    await page.screenshot({ path: file });
    return file;
}

// A screenshot against the reference tests/golden/web/NAME. A missing reference fails every
// time (the frame is left in the build as new_NAME for looking at); V3D_UPDATE_GOLDEN=1 rewrites
// the reference from the frame and fails too, so that each new one is looked at first.
export async function compareWithGolden(shotFile, name, { tolerance = 8, outlierShare = 0.002 } = {}) {
    const { decodePng, compareImages } = await import("./png.mjs");
    const reference = path.join(SOURCE_DIR, "tests", "golden", "web", name);
    if (process.env.V3D_UPDATE_GOLDEN === "1") {
        fs.mkdirSync(path.dirname(reference), { recursive: true });
        fs.copyFileSync(shotFile, reference);
        return { match: false, message: `reference ${reference} rewritten from this frame: look at it, then commit it` };
    }
    if (!fs.existsSync(reference)) {
        const candidate = path.join(OUT_DIR, `new_${name}`);
        fs.copyFileSync(shotFile, candidate);
        return { match: false, message: `no reference ${reference}; this frame is in ${candidate} (look at it, copy it there and commit it)` };
    }
    const diff = compareImages(decodePng(fs.readFileSync(shotFile)), decodePng(fs.readFileSync(reference)), tolerance);
    if (!diff.sameSize) {
        fs.copyFileSync(shotFile, path.join(OUT_DIR, `actual_${name}`));
        return { match: false, message: `size differs from ${reference}` };
    }
    const match = diff.badShare <= outlierShare;
    if (!match) fs.copyFileSync(shotFile, path.join(OUT_DIR, `actual_${name}`));
    return {
        match,
        message: `${(diff.badShare * 100).toFixed(3)}% of the pixels differ from ${reference} by more than ${tolerance} (mean ${diff.mean.toFixed(2)})` +
            (match ? "" : `; this frame is in ${path.join(OUT_DIR, `actual_${name}`)}`),
    };
}

// One headless browser for the tests of a file: started before the first, closed after the last.
// The returned object's browser field holds it.
export function browserForTests(extraArgs = []) {
    const holder = { browser: null };
    before(async () => {
        holder.browser = await launch(extraArgs);
    });
    after(async () => {
        await shutdown(holder.browser);
    });
    return holder;
}
