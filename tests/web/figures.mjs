// Figures of the browser build, printed as a table (not a test: it takes about a minute).
//   node tests/web/figures.mjs [build folder]
// FIGURES_DEMO=effects measures the effects demo on both sides; FIGURES_ROLL=1 the dice screen
// while a throw of four dice tumbles (the desktop plays the same taps from an input script,
// offscreen and unpaced, so its wall time per frame is its drawing time).
// Sizes of what the page downloads (raw and gzip), the time from navigation to the first
// frame (median of fresh loads), and the frame cost in headless Chromium against the desktop
// program on the same machine: CPU time per frame of all the browser's processes (the GPU
// process runs SwiftShader) and of the desktop process (Mesa's llvmpipe runs in it), with the
// wall time per frame beside it. Both draw the same frames at 540 x 960, paced at 60 a second.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { execFileSync } from "node:child_process";

if (process.argv[2]) process.env.V3D_BINARY_DIR = path.resolve(process.argv[2]);
const browserLib = await import("./browser.mjs");
const { WEB_DIR, BINARY_DIR, launch, shutdown, openGame, waitForFrames, missingPrerequisite } = browserLib;
const missing = missingPrerequisite();
if (missing) {
    console.log(`figures skipped: ${missing}`);
    process.exit(77);
}
const demo = process.env.FIGURES_DEMO || "";
if (demo && !/^[a-z0-9_]+$/.test(demo)) {
    console.error("figures: FIGURES_DEMO is a demo name such as effects");
    process.exit(2);
}
const roll = process.env.FIGURES_ROLL === "1";
const query = demo ? `demo=${demo}` : "";
// Main screen "Normal Dice", then a fling up the table (540 x 960 page points).
const NORMAL = [270, 476];
const FLING = [[270, 780], [270, 740], [272, 660], [275, 560], [276, 500]];
const seconds = Number(process.env.FIGURES_SECONDS || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

console.log("| file | bytes | gzip -9 |");
console.log("|---|---:|---:|");
for (const ext of ["wasm", "js", "data", "html"]) {
    const file = path.join(WEB_DIR, `dicebowl.${ext}`);
    const raw = fs.readFileSync(file);
    console.log(`| dicebowl.${ext} | ${raw.length} | ${zlib.gzipSync(raw, { level: 9 }).length} |`);
}

// CPU seconds (user + system) of a process and all its descendants, from /proc.
function treeCpu(rootPid) {
    const tick = 100;
    const children = new Map();
    for (const entry of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            const ppid = Number(fields[1]);
            if (!children.has(ppid)) children.set(ppid, []);
            children.get(ppid).push({ pid: Number(entry), cpu: (Number(fields[11]) + Number(fields[12])) / tick });
        } catch {
            // The process ended while the table was read.
        }
    }
    let total = 0;
    const walk = (pid) => {
        for (const child of children.get(pid) || []) {
            total += child.cpu;
            walk(child.pid);
        }
    };
    const self = fs.readFileSync(`/proc/${rootPid}/stat`, "utf8");
    const own = self.slice(self.lastIndexOf(")") + 2).split(" ");
    total += (Number(own[11]) + Number(own[12])) / tick;
    walk(rootPid);
    return total;
}

const firstFrames = [];
let browserCpuPerFrame = 0;
let browserWallPerFrame = 0;
for (let i = 0; i < 5; ++i) {
    const browser = await launch();
    const { page } = await openGame(browser, { query, waitFrames: 1 });
    firstFrames.push(await page.evaluate(() => window.dicebowl.firstFrameMs));
    if (i === 0) {
        await waitForFrames(page, 60);
        if (roll) {
            await page.mouse.click(...NORMAL, { delay: 40 });
            await sleep(1200);
            await page.mouse.move(...FLING[0]);
            await page.mouse.down();
            for (const p of FLING.slice(1)) {
                await sleep(30);
                await page.mouse.move(...p);
            }
            await page.mouse.up();
            await sleep(1000);
        }
        const pid = browser.process().pid;
        const f0 = await page.evaluate(() => window.dicebowl.frames);
        const c0 = treeCpu(pid);
        const t0 = Date.now();
        await sleep(seconds * 1000);
        const c1 = treeCpu(pid);
        const f1 = await page.evaluate(() => window.dicebowl.frames);
        const frames = f1 - f0;
        browserCpuPerFrame = ((c1 - c0) * 1000) / frames;
        browserWallPerFrame = (Date.now() - t0) / frames;
    }
    await shutdown(browser);
}
firstFrames.sort((a, b) => a - b);

// The desktop program: the CPU of a long run less that of a short one is the CPU of the frames
// in between, without the start-up.
function desktopCpu(frames) {
    const program = path.join(BINARY_DIR, "dicebowl");
    let extra = demo ? `--demo ${demo}` : "";
    if (roll) {
        // The same taps at the same frames: Normal Dice at 60, the fling from frame 132 on.
        const script = path.join(BINARY_DIR, "tests", "web", "figures-roll.txt");
        fs.mkdirSync(path.dirname(script), { recursive: true });
        const lines = ["dicebowl-input 1", `60 down 0 ${NORMAL.join(" ")}`, `63 up 0 ${NORMAL.join(" ")}`,
            `132 down 0 ${FLING[0].join(" ")}`, ...FLING.slice(1, -1).map((p, k) => `${134 + 2 * k} move 0 ${p.join(" ")}`),
            `${134 + 2 * (FLING.length - 2)} up 0 ${FLING[FLING.length - 1].join(" ")}`];
        fs.writeFileSync(script, lines.join("\n") + "\n");
        extra = `--input "${script}"`;
    }
    const out = execFileSync("bash", ["-c", `"$0" --headless --frames ${frames} --size 540x960 --resources "$1" ${extra} >/dev/null 2>&1; times`,
        program, path.join(BINARY_DIR, "res")], { env: { ...process.env, MESA_GLES_VERSION_OVERRIDE: "2.0", SDL_AUDIODRIVER: "dummy", XDG_DATA_HOME: path.join(BINARY_DIR, "tests", "web", "figures-home") } }).toString();
    const line = out.trim().split("\n")[1];
    const [user, sys] = line.split(/\s+/).map((t) => {
        const m = /(\d+)m([\d.]+)s/.exec(t);
        return Number(m[1]) * 60 + Number(m[2]);
    });
    return user + sys;
}
const shortFrames = roll ? 200 : 60;
const longFrames = shortFrames + seconds * 60;
const t0 = Date.now();
const longCpu = desktopCpu(longFrames);
const longWall = Date.now() - t0;
const t1 = Date.now();
const shortCpu = desktopCpu(shortFrames);
const shortWall = Date.now() - t1;
const desktopCpuPerFrame = ((longCpu - shortCpu) * 1000) / (longFrames - shortFrames);
const desktopWallPerFrame = (longWall - shortWall) / (longFrames - shortFrames);

console.log("");
console.log(`program: ${demo ? "the " + demo + " demo" : roll ? "the dice screen while four dice roll" : "the game's main screen"}`);
console.log(`navigation to first frame: median ${firstFrames[2].toFixed(0)} ms (of 5 loads: ${firstFrames.map((t) => t.toFixed(0)).join(", ")})`);
console.log("");
console.log("| per frame | headless Chromium | desktop program | ratio |");
console.log("|---|---:|---:|---:|");
console.log(`| CPU ms | ${browserCpuPerFrame.toFixed(2)} | ${desktopCpuPerFrame.toFixed(2)} | ${(browserCpuPerFrame / desktopCpuPerFrame).toFixed(2)} |`);
console.log(`| wall ms | ${browserWallPerFrame.toFixed(2)} | ${desktopWallPerFrame.toFixed(2)} | ${(browserWallPerFrame / desktopWallPerFrame).toFixed(2)} |`);
