#pragma once
// Text to an RGBA bitmap with Pango and Cairo. Font names of the phone world map to installed
// families ("Helvetica" to a sans, "Palatino-Bold" to a Palatino-like serif in bold); CJK and
// other scripts fall back through fontconfig.

#include <cstdint>
#include <string>
#include <vector>

namespace Host
{

enum class TextAlignH
{
    LEFT,
    CENTER,
    RIGHT,
};

enum class TextOverflow
{
    // The bitmap is as large as the text; the caller cuts it to its box.
    CLAMP,
    // The font shrinks until the text fits the box's width (and height when wrapping).
    SHRINK,
};

struct TextDefinition
{
    std::string fontName = "Helvetica";
    // Pixels.
    float fontSize = 16.0f;
    // Straight RGBA 0..255.
    uint8_t color[4] = {255, 255, 255, 255};
    TextAlignH alignH = TextAlignH::LEFT;
    // The box; lines wrap at its width when wrap is set.
    int boxWidth = 0;
    int boxHeight = 0;
    bool wrap = false;
    TextOverflow overflow = TextOverflow::CLAMP;

    bool shadow = false;
    // Shadow offset in bitmap pixels, x right and y down.
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    float shadowBlur = 0.0f;
    float shadowOpacity = 1.0f;
    uint8_t shadowColor[4] = {0, 0, 0, 255};

    bool outline = false;
    float outlineWidth = 1.0f;
    uint8_t outlineColor[4] = {0, 0, 0, 255};
};

struct TextBitmap
{
    int width = 0;
    int height = 0;
    // Straight (not premultiplied) RGBA, rows from the top.
    std::vector<uint8_t> pixels;
};

// The family and weight a font name maps to ("Palatino-Bold" -> "P052", bold).
std::string MapFontFamily(const std::string& fontName, bool& bold, bool& italic);

// Renders text; false for empty text or when nothing could be drawn.
bool RenderTextToBitmap(const std::string& text, const TextDefinition& def, TextBitmap& out);

} // namespace Host
