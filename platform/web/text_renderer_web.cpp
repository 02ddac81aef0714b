// Text to an RGBA bitmap with the browser's canvas text: the browser picks the fonts, CJK and
// every other script included, so no font travels with the page. The layout rules are the
// desktop renderer's: the bitmap is as large as the text, lines wrap at the box's width, the
// font shrinks until the text fits, and the shadow and outline get room around the glyphs.

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/host/text_renderer.h"

namespace
{

// Read field by field from the page script; every field is four bytes.
struct SWebTextParams
{
    // The order is a contract with web_render_text, which reads the fields by word index, from
    // size at 0 to outlineColor at 17. Adding or moving a field means changing the indices there
    // too.
    float size;
    float boxWidth;
    float boxHeight;
    float shadowX;
    float shadowY;
    float shadowBlur;
    float shadowOpacity;
    float outlineWidth;
    int bold;
    int italic;
    // 0 is left, 1 is centre and 2 is right.
    int align;
    int wrap;
    int shrink;
    int shadow;
    int outline;
    uint32_t color;
    uint32_t shadowColor;
    uint32_t outlineColor;
};

uint32_t PackRGBA(const uint8_t rgba[4])
{
    // Red goes in the lowest byte, where css() in the script expects it: 255, 128, 0, 255 packs to
    // 0xFF0080FF.
    return (uint32_t)rgba[0] | ((uint32_t)rgba[1] << 8) | ((uint32_t)rgba[2] << 16) | ((uint32_t)rgba[3] << 24);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

// Lays the text out and draws it on a scratch canvas; returns straight RGBA rows (malloc'd, the
// caller frees them) and writes the size, or returns 0 when nothing could be drawn.
// clang-format off
EM_JS(uint8_t*, web_render_text, (const char* textPtr, const char* familyPtr, const void* p, int* outW, int* outH), {
    var text = UTF8ToString(textPtr);
    var family = UTF8ToString(familyPtr);
    var f = p >> 2;
    var size = HEAPF32[f], boxW = HEAPF32[f + 1], boxH = HEAPF32[f + 2];
    var shX = HEAPF32[f + 3], shY = HEAPF32[f + 4], shBlur = HEAPF32[f + 5], shOpacity = HEAPF32[f + 6];
    var outlineW = HEAPF32[f + 7];
    var bold = HEAP32[f + 8], italic = HEAP32[f + 9], align = HEAP32[f + 10], wrap = HEAP32[f + 11];
    var shrink = HEAP32[f + 12], shadow = HEAP32[f + 13], outline = HEAP32[f + 14];
    function css(c, opacity) {
        // CSS wants alpha from 0 to 1, so the byte is divided by 255 and then scaled by the
        // opacity: 128 at opacity 0.5 gives about 0.25.
        return "rgba(" + (c & 255) + "," + ((c >>> 8) & 255) + "," + ((c >>> 16) & 255) + "," +
               (((c >>> 24) & 255) / 255 * opacity) + ")";
    }
    var color = css(HEAPU32[f + 15], 1), shadowColor = css(HEAPU32[f + 16], shOpacity), outlineColor = css(HEAPU32[f + 17], 1);
    if (!Module.textCanvas) {
        Module.textCanvas = document.createElement("canvas");
        // Each bitmap is read back with getImageData, and this hint lets the browser keep the
        // canvas where reading is cheap.
        Module.textContext = Module.textCanvas.getContext("2d", {willReadFrequently: true});
    }
    var canvas = Module.textCanvas, ctx = Module.textContext;
    function font(px) {
        return (italic ? "italic " : "") + (bold ? "bold " : "") + Math.max(1, px) + "px " + family;
    }
    // Breaks may fall at spaces and next to any CJK character, as word-and-character wrapping does.
    function breakable(ch) {
        var c = ch.codePointAt(0);
        return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
               (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
    }
    function layout(px) {
        // measureText uses the context's current font, so it has to be set before anything is
        // measured.
        ctx.font = font(px);
        var probe = ctx.measureText("Mg");
        // Fallback for browsers that do not report the font's box: at 20 px the ascent is 18.6 and
        // the descent 4.8, a line height of 23.4.
        var ascent = probe.fontBoundingBoxAscent || px * 0.93;
        var descent = probe.fontBoundingBoxDescent || px * 0.24;
        var lines = [];
        text.split("\n").forEach(function(paragraph) {
            if (!wrap || boxW <= 0) { lines.push(paragraph); return; }
            // Array.from splits by code point, so a surrogate pair is not cut in half. lastBreak
            // is an index into line, with -1 for no break yet.
            var chars = Array.from(paragraph), line = "", lastBreak = -1;
            for (var i = 0; i < chars.length; ++i) {
                var ch = chars[i];
                var next = line + ch;
                // A space may hang over the edge without starting a new line, and an empty line
                // takes any character, so a box narrower than one glyph still gets one character
                // per line.
                if (line.length > 0 && ctx.measureText(next).width > boxW && ch !== " ") {
                    // With room for four characters, "ab cd" overflows at d with lastBreak 3: "ab"
                    // is pushed without its space and the next line begins as "cd".
                    if (lastBreak > 0) {
                        lines.push(line.substring(0, lastBreak).replace(/ +$/, ""));
                        line = line.substring(lastBreak).replace(/^ +/, "") + ch;
                    } else {
                        // A word with no break inside it is cut where it overflows.
                        lines.push(line);
                        line = ch;
                    }
                    // The old index belonged to the line just pushed; the checks below may set a
                    // new one for the current character.
                    lastBreak = -1;
                } else {
                    line = next;
                }
                if (ch === " ") lastBreak = line.length;
                else if (breakable(ch)) lastBreak = line.length;
            }
            // Pushed even when empty, so a blank line in the text keeps its height.
            lines.push(line);
        });
        var width = 0;
        var widths = lines.map(function(l) { var w = ctx.measureText(l).width; width = Math.max(width, w); return w; });
        var lineH = ascent + descent;
        return {px: px, lines: lines, widths: widths, width: Math.ceil(width), height: Math.ceil(lineH * lines.length),
                ascent: ascent, lineH: lineH};
    }
    var lay = layout(size);
    if (shrink && boxW > 0) {
        // Text width grows roughly in step with font size, so one estimate gets close: 40 px text
        // 200 wide in a box of 100 is laid out again at 20 px. The loop below corrects what is
        // left.
        if (!wrap && lay.width > boxW && lay.width > 0) {
            lay = layout(Math.max(1, size * boxW / lay.width));
        }
        while (lay.px > 1) {
            // Wrapped text is judged by its height alone and unwrapped text by its width alone.
            var fitsW = wrap ? true : lay.width <= boxW;
            var fitsH = !wrap || boxH <= 0 || lay.height <= boxH;
            if (fitsW && fitsH) break;
            // Each round takes off 5 percent and a quarter pixel, so 20 px becomes 18.75. At 1 px
            // the loop ends whether the text fits or not.
            lay = layout(Math.max(1, lay.px * 0.95 - 0.25));
        }
    }
    var pad = Math.ceil((outline ? outlineW : 0) + (shadow ? shBlur : 0));
    var shDx = shadow ? Math.ceil(Math.abs(shX)) : 0, shDy = shadow ? Math.ceil(Math.abs(shY)) : 0;
    var textW = lay.width;
    if (wrap && boxW > 0) textW = Math.max(textW, Math.ceil(boxW));
    var w = Math.max(1, textW + 2 * pad + shDx), h = Math.max(1, lay.height + 2 * pad + shDy);
    if (w * h > 4096 * 4096) return 0;
    canvas.width = w;
    canvas.height = h;
    ctx.clearRect(0, 0, w, h);
    ctx.font = font(lay.px);
    ctx.textBaseline = "alphabetic";
    ctx.textAlign = "left";
    var ox = pad + (shadow && shX < 0 ? shDx : 0), oy = pad + (shadow && shY < 0 ? shDy : 0);
    function each(draw) {
        lay.lines.forEach(function(l, i) {
            var x = ox;
            // Lines are aligned within textW, which for wrapped text is at least the box's width,
            // not just that of the longest line.
            if (align === 1) x += (textW - lay.widths[i]) / 2;
            else if (align === 2) x += textW - lay.widths[i];
            // The text baseline is alphabetic, so y is the top of the line plus the ascent.
            draw(l, x, oy + i * lay.lineH + lay.ascent);
        });
    }
    if (shadow) {
        // Restoring afterwards keeps the blur filter off the outline and the glyphs drawn next.
        ctx.save();
        ctx.fillStyle = shadowColor;
        if (shBlur > 0) ctx.filter = "blur(" + (shBlur / 2) + "px)";
        each(function(l, x, y) { ctx.fillText(l, x + shX, y + shY); });
        ctx.restore();
    }
    if (outline) {
        ctx.save();
        ctx.strokeStyle = outlineColor;
        // A stroke lies half inside the glyph's edge, so twice the width leaves outlineW outside;
        // the fill drawn last covers the inner half.
        ctx.lineWidth = 2 * outlineW;
        ctx.lineJoin = "round";
        each(function(l, x, y) { ctx.strokeText(l, x, y); });
        ctx.restore();
    }
    ctx.fillStyle = color;
    each(function(l, x, y) { ctx.fillText(l, x, y); });
    var pixels = ctx.getImageData(0, 0, w, h).data;
    var out = _malloc(pixels.length);
    if (!out) return 0;
    HEAPU8.set(pixels, out);
    HEAP32[outW >> 2] = w;
    HEAP32[outH >> 2] = h;
    return out;
});
// clang-format on

namespace Host
{

std::string MapFontFamily(const std::string& fontName, bool& bold, bool& italic)
{
    std::string lower = fontName;
    for (char& c : lower)
    {
        c = (char)std::tolower((unsigned char)c);
    }
    // Style words are looked for anywhere in the name, so "Courier-BoldOblique" sets both flags
    // while the family is chosen by its beginning.
    bold = lower.find("bold") != std::string::npos;
    italic = lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
    // CSS family lists: the phone font first, then what desktops and Linux have, then the
    // generic family, behind which the browser finds CJK and other scripts.
    if (lower.empty() || StartsWith(lower, "helvetica") || StartsWith(lower, "arial") ||
        StartsWith(lower, "verdana"))
    {
        return "Helvetica, Arial, \"DejaVu Sans\", sans-serif";
    }
    if (StartsWith(lower, "palatino") || StartsWith(lower, "book antiqua"))
    {
        return "Palatino, \"Palatino Linotype\", \"Book Antiqua\", P052, serif";
    }
    if (StartsWith(lower, "times"))
    {
        return "\"Times New Roman\", Times, \"Nimbus Roman\", serif";
    }
    if (StartsWith(lower, "courier"))
    {
        return "\"Courier New\", Courier, \"Nimbus Mono PS\", monospace";
    }
    if (StartsWith(lower, "georgia"))
    {
        return "Georgia, \"DejaVu Serif\", serif";
    }
    // Anything else by its family part, quoted so that no name can break the font string.
    const size_t dash = fontName.find('-');
    // "Name-Bold" becomes "Name"; the weight has already been taken from the full name.
    std::string family = dash == std::string::npos ? fontName : fontName.substr(0, dash);
    family.erase(std::remove_if(family.begin(), family.end(), [](char c) { return c == '"' || c == '\\' || c == ';'; }),
                 family.end());
    return "\"" + family + "\", sans-serif";
}

bool RenderTextToBitmap(const std::string& text, const TextDefinition& def, TextBitmap& out)
{
    // Cleared first, so a failed call leaves an empty bitmap rather than the previous one.
    out = TextBitmap();
    if (text.empty())
    {
        return false;
    }
    bool bold = false;
    bool italic = false;
    const std::string family = MapFontFamily(def.fontName, bold, italic);
    SWebTextParams p;
    // Written so that a NaN size also becomes 1.
    p.size = def.fontSize > 1.0f ? def.fontSize : 1.0f;
    p.boxWidth = (float)def.boxWidth;
    p.boxHeight = (float)def.boxHeight;
    p.shadowX = def.shadowX;
    p.shadowY = def.shadowY;
    p.shadowBlur = def.shadowBlur;
    p.shadowOpacity = def.shadowOpacity;
    p.outlineWidth = def.outlineWidth;
    p.bold = bold ? 1 : 0;
    p.italic = italic ? 1 : 0;
    p.align = def.alignH == TextAlignH::CENTER ? 1 : def.alignH == TextAlignH::RIGHT ? 2 : 0;
    p.wrap = def.wrap ? 1 : 0;
    p.shrink = def.overflow == TextOverflow::SHRINK ? 1 : 0;
    p.shadow = def.shadow ? 1 : 0;
    p.outline = def.outline ? 1 : 0;
    p.color = PackRGBA(def.color);
    p.shadowColor = PackRGBA(def.shadowColor);
    p.outlineColor = PackRGBA(def.outlineColor);
    int w = 0;
    int h = 0;
    uint8_t* pixels = web_render_text(text.c_str(), family.c_str(), &p, &w, &h);
    if (!pixels)
    {
        return false;
    }
    out.width = w;
    out.height = h;
    // Four bytes per pixel, multiplied as size_t. The script's buffer comes from malloc and is
    // freed once copied.
    out.pixels.assign(pixels, pixels + (size_t)w * h * 4);
    std::free(pixels);
    return true;
}

} // namespace Host
