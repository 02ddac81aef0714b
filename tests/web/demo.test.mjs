// The effects demo in the browser: the render engine's lit, shadow-map and cascade passes on
// WebGL, each mode reached by a tap, with no GL error on the way.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { browserForTests, openGame, waitForFrames, waitForLog, logLines, screenshot } from "./browser.mjs";
import { decodePng, pixelAt } from "./png.mjs";

const shared = browserForTests();

// Distinct colours in a coarse grid over the frame: a blank or single-colour frame has one or two.
function colourCount(image) {
    const seen = new Set();
    for (let y = 0; y < image.height; y += 8) {
        for (let x = 0; x < image.width; x += 8) {
            const [r, g, b] = pixelAt(image, x, y);
            seen.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        }
    }
    return seen.size;
}

test("every mode of the effects demo draws a full scene in WebGL", async () => {
    const { page, log } = await openGame(shared.browser, { query: "verbose&demo=effects", waitFrames: 20 });
    await waitForLog(log, /--- effects demo ready \(540x960\)/);
    const modes = [];
    for (let i = 0; i < 3; ++i) {
        const frames = await page.evaluate(() => window.dicebowl.frames);
        await waitForFrames(page, frames + 10);
        const shot = decodePng(fs.readFileSync(await screenshot(page, `demo_effects_${i}.png`)));
        modes.push({ colours: colourCount(shot), sky: pixelAt(shot, 270, 150), ground: pixelAt(shot, 270, 900) });
        await page.mouse.click(270, 480);
    }
    const names = logLines(log, /^effects demo: /);
    assert.deepEqual(names.slice(0, 3), ["effects demo: no shadow", "effects demo: shadow map", "effects demo: cascaded shadow maps"]);
    for (const [i, m] of modes.entries()) {
        assert.ok(m.colours > 40, `mode ${i}: only ${m.colours} colours`);
        // A blue sky above, a lit ground below: the passes drew, not just the clear.
        assert.ok(m.sky[2] > m.sky[0] + 40, `mode ${i}: sky ${m.sky}`);
        assert.ok(m.ground[0] + m.ground[1] + m.ground[2] > 150, `mode ${i}: ground ${m.ground}`);
    }
    assert.deepEqual(logLines(log, /glGetError|cannot|failed|pageerror/i), []);
    await page.close();
});
