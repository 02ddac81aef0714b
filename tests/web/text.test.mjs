// The browser host's labels: canvas text as the host's text renderer hands it to the engine
// (straight RGBA rows), in Latin, CJK and Hangul, wrapped at the box, shrunk to fit, coloured.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, shutdown, openGame } from "./browser.mjs";

let browser;
let page;
before(async () => {
    browser = await launch();
    ({ page } = await openGame(browser, { query: "" }));
});
after(async () => {
    await shutdown(browser);
});

// Calls the page's text renderer with the parameter block the host's C++ side fills in
// (platform/web/text_renderer_web.cpp, SWebTextParams: eight floats, seven ints, three colours).
async function render(text, options = {}) {
    return page.evaluate((text, o) => {
        const floats = [o.size ?? 24, o.boxWidth ?? 0, o.boxHeight ?? 0, 0, 0, 0, 1, 1];
        const ints = [0, 0, o.align ?? 0, o.wrap ? 1 : 0, o.shrink ? 1 : 0, 0, 0];
        const colour = o.color ?? 0xffffffff;
        const params = window.Module._malloc(18 * 4);
        floats.forEach((v, i) => (HEAPF32[(params >> 2) + i] = v));
        ints.forEach((v, i) => (HEAP32[(params >> 2) + 8 + i] = v));
        HEAPU32[(params >> 2) + 15] = colour;
        HEAPU32[(params >> 2) + 16] = 0xff000000;
        HEAPU32[(params >> 2) + 17] = 0xff000000;
        const size = lengthBytesUTF8(text) + 1;
        const textPtr = window.Module._malloc(size);
        stringToUTF8(text, textPtr, size);
        const family = "Helvetica, Arial, \"DejaVu Sans\", sans-serif";
        const familyPtr = window.Module._malloc(lengthBytesUTF8(family) + 1);
        stringToUTF8(family, familyPtr, lengthBytesUTF8(family) + 1);
        const out = window.Module._malloc(8);
        const pixels = web_render_text(textPtr, familyPtr, params, out, out + 4);
        const w = HEAP32[out >> 2], h = HEAP32[(out >> 2) + 1];
        let result = null;
        if (pixels) {
            let ink = 0;
            const rgba = HEAPU8.subarray(pixels, pixels + w * h * 4);
            let hash = 0, red = 0;
            for (let i = 0; i < w * h; ++i) {
                const a = rgba[i * 4 + 3];
                if (a > 128) {
                    ++ink;
                    if (rgba[i * 4] > 200 && rgba[i * 4 + 1] < 60 && rgba[i * 4 + 2] < 60) ++red;
                }
                hash = (hash * 31 + a) >>> 0;
            }
            result = { w, h, ink, red, hash };
            window.Module._free(pixels);
        }
        [params, textPtr, familyPtr, out].forEach((p) => window.Module._free(p));
        return result;
    }, text, options);
}

test("every script the game is translated into draws real glyphs", async () => {
    const samples = ["Dice Bowl", "骰子碗", "サイコロ", "주사위", "Кости", "機會命運"];
    const seen = new Set();
    for (const text of samples) {
        const r = await render(text, { size: 32 });
        assert.ok(r, `${text}: nothing drawn`);
        assert.ok(r.ink > 0.04 * r.w * r.h, `${text}: only ${r.ink} inked pixels of ${r.w}x${r.h}`);
        assert.ok(r.h >= 32 && r.h <= 64, `${text}: height ${r.h}`);
        // Missing glyphs would all be the same empty box.
        assert.ok(!seen.has(r.hash), `${text} draws the same as another sample`);
        seen.add(r.hash);
    }
    const cjk = await render("骰子", { size: 32 });
    if (process.env.WEB_TEXT_SHOW) {
        // For a look by eye: the last label drawn, on the page, as a screenshot.
        await page.evaluate(() => {
            const c = window.Module.textCanvas;
            c.style.cssText = "position:fixed;left:0;top:0;background:#444;transform:scale(3);transform-origin:0 0;z-index:9";
            document.body.appendChild(c);
        });
        await page.screenshot({ path: process.env.WEB_TEXT_SHOW, clip: { x: 0, y: 0, width: 240, height: 140 } });
    }
    assert.ok(cjk.w >= 56 && cjk.w <= 72, `two CJK characters are two ems wide, not ${cjk.w}`);
});

test("wrapping breaks at spaces, and anywhere between CJK characters", async () => {
    const cases = [
        { text: "one two three four five six", boxWidth: 80 },
        { text: "骰子骰子骰子骰子骰子骰子", boxWidth: 70 },
    ];
    for (const c of cases) {
        const single = await render(c.text, { size: 20 });
        const wrapped = await render(c.text, { size: 20, wrap: true, boxWidth: c.boxWidth });
        assert.equal(wrapped.w, c.boxWidth, `${c.text}: a wrapped label is as wide as its box`);
        assert.ok(wrapped.h >= 3 * single.h, `${c.text}: ${wrapped.h} high against ${single.h} for one line`);
    }
});

test("shrinking keeps a long label inside its box, and leaves a short one alone", async () => {
    const long = await render("A label far too long for its box", { size: 30, shrink: true, boxWidth: 120 });
    assert.ok(long.w <= 120, `shrunk to ${long.w}`);
    assert.ok(long.h < 30, `the font got smaller: ${long.h}`);
    const short = await render("Ok", { size: 30, shrink: true, boxWidth: 120 });
    const plain = await render("Ok", { size: 30 });
    assert.deepEqual([short.w, short.h], [plain.w, plain.h]);
});

test("the text's colour comes back as straight RGBA", async () => {
    const r = await render("Red", { size: 40, color: 0xff0000ff });
    assert.ok(r.ink > 0, "drawn");
    assert.ok(r.red > 0.9 * r.ink, `${r.red} of ${r.ink} opaque pixels are red`);
});
