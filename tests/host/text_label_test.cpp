// Text labels: the host's Pango bitmap placed into a box by alignment, cut or centred.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/host/resource_host.h"
#include "engine/core/font.h"
#include "platform/host/text_renderer.h"
#include "tests/support/gl_context.h"
#include "tests/support/label_box.h"

namespace
{

// As an alpha value this is 90, below the threshold of 128 in InkBounds, so pixels the host never
// wrote don't count as ink.
const uint8_t SENTINEL = 0x5A;

// Inclusive bounds of the visible pixels, with -1 on all sides when there are none. Right minus
// left is therefore one less than the number of columns covered.
struct SInk
{
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
};

SInk InkBounds(const uint8_t* rgba, int w, int h)
{
    SInk ink;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // Only the alpha byte decides, so faint antialiased edges are ignored. In a 400-wide
            // image the pixel at x 2, y 1 has its alpha at (400 + 2) * 4 + 3 = 1611.
            if (rgba[((size_t)y * w + x) * 4 + 3] > 128)
            {
                // The minimum needs the test for -1, since min(-1, x) would stay at -1 for good.
                // The maximum can start from -1 without it.
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = ink.top < 0 ? y : std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// Renders the same text in two ways: Label goes through the host into a box, and Full asks the
// text renderer for the whole bitmap. Tests work out from the second where the pixels of the first
// should land.
class TextLabelTest : public ::testing::Test
{
protected:
    // Renders text into a box of w x h by the font's mode; the buffer starts as SENTINEL bytes.
    std::vector<uint8_t> Label(const char* text, int w, int h, uint32_t mode, int lines = 1)
    {
        std::vector<uint8_t> buffer((size_t)w * h * 4, SENTINEL);
        Vantor3D::TextureDescription desc = LabelBox(buffer.data(), w, h);
        EXPECT_EQ(m_host.OutputTextLabel(text, desc, LabelFont(mode, 24.0f, lines)), 0);
        return buffer;
    }

    // The host's own bitmap of the same text and font.
    Host::TextBitmap Full(const char* text, uint32_t mode)
    {
        Host::TextDefinition def;
        // Must equal the size Label gives its font, or the two bitmaps can't be compared.
        def.fontSize = 24.0f;
        // Centre is tested first, so it wins if a mode carries both the centre and right bits.
        def.alignH = (mode & SModeText::MODE_CENTER)  ? Host::TextAlignH::CENTER
                     : (mode & SModeText::MODE_RIGHT) ? Host::TextAlignH::RIGHT
                                                      : Host::TextAlignH::LEFT;
        Host::TextBitmap bitmap;
        EXPECT_TRUE(Host::RenderTextToBitmap(text, def, bitmap));
        return bitmap;
    }

    void Save(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h)
    {
        // Tests save the image ahead of their checks on it, so a failing case leaves a picture to
        // look at.
        WritePNG(std::string(V3D_BINARY_DIR) + "/tests/host/" + name, rgba.data(), w, h);
    }

    ResourceHost m_host;
};

TEST_F(TextLabelTest, ABoxWiderThanTheTextPlacesItLeftCentredOrRight)
{
    const int w = 400;
    const int h = 48;
    const Host::TextBitmap full = Full("Dice Bowl", 0);
    const SInk fullInk = InkBounds(full.pixels.data(), full.width, full.height);
    // Text without ink would have all bounds at -1 and a width of 0, so this stops the test before
    // the placement checks compare meaningless positions.
    ASSERT_GT(fullInk.right - fullInk.left, 60) << "the text has no ink";
    const int inkW = fullInk.right - fullInk.left;

    // Each expected left edge is the bitmap's place in the box plus the ink's offset inside the
    // bitmap. A bitmap 100 wide in the 400 box starts at 0, 150 or 300.
    struct
    {
        const char* name;
        uint32_t mode;
        int expectLeft;
    } cases[] = {
        {"left", 0, fullInk.left},
        {"centre", SModeText::MODE_CENTER, (w - full.width) / 2 + fullInk.left},
        {"right", SModeText::MODE_RIGHT, w - full.width + fullInk.left},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> label = Label("Dice Bowl", w, h, c.mode);
        Save(std::string("label_wide_") + c.name + ".png", label, w, h);
        const SInk ink = InkBounds(label.data(), w, h);
        EXPECT_NEAR(ink.left, c.expectLeft, 1) << c.name;
        EXPECT_NEAR(ink.right - ink.left, inkW, 1) << c.name;
        // Vertically centred.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (h - full.height) / 2.0 + (fullInk.top + fullInk.bottom) / 2.0, 1.0)
            << c.name;
        // Outside the text's own bitmap the box keeps what it had.
        EXPECT_EQ(label[0 + (size_t)0 * 4], c.mode ? SENTINEL : label[0]);
    }
    const std::vector<uint8_t> centred = Label("Dice Bowl", w, h, SModeText::MODE_CENTER);
    const SInk c = InkBounds(centred.data(), w, h);
    // Halving an odd remainder drops half a pixel, as (400 - 101) / 2 gives 149, so odd widths get
    // one more pixel of tolerance. The rest covers unequal margins around the ink.
    EXPECT_NEAR((c.left + c.right) / 2.0, w / 2.0, full.width % 2 + 2.0);
    const std::vector<uint8_t> right = Label("Dice Bowl", w, h, SModeText::MODE_RIGHT);
    // Checks the right edge without using the full bitmap's measurements: the last ink must lie
    // within a few pixels of the box's edge.
    EXPECT_GT(InkBounds(right.data(), w, h).right, w - 8);
}

TEST_F(TextLabelTest, ABoxSmallerThanTheTextShowsTheAlignedWindowOfIt)
{
    const char* text = "Palatino and Helvetica";
    const int w = 60;
    const int h = 16;
    for (uint32_t mode : {0u, (uint32_t)SModeText::MODE_CENTER, (uint32_t)SModeText::MODE_RIGHT})
    {
        const Host::TextBitmap full = Full(text, mode);
        // The text has to overflow the box in both directions, otherwise the source offsets below
        // would be negative or zero and no cutting would be tested.
        ASSERT_GT(full.width, w);
        ASSERT_GT(full.height, h);
        // The window's left edge within the full bitmap. For a bitmap 200 wide and a box of 60 it
        // is 70 when centred, 140 when right-aligned and 0 when left-aligned. Vertically the
        // window is centred in every mode.
        const int srcX = mode == SModeText::MODE_CENTER ? (full.width - w) / 2 : mode == SModeText::MODE_RIGHT ? full.width - w : 0;
        const int srcY = (full.height - h) / 2;
        const std::vector<uint8_t> label = Label(text, w, h, mode);
        Save("label_narrow_" + std::to_string(mode) + ".png", label, w, h);
        int inked = 0;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* d = &label[((size_t)y * w + x) * 4];
                // The row step is the full bitmap's width, not the box's, because the window is
                // read out of the larger image.
                const uint8_t* s = &full.pixels[((size_t)(y + srcY) * full.width + (x + srcX)) * 4];
                // All four bytes must match, transparent pixels included, so the host replaces the
                // sentinel inside the window instead of blending over it. The assertion ends the
                // test at the first difference rather than reporting hundreds.
                ASSERT_EQ(std::memcmp(d, s, 4), 0) << "mode " << mode << " at " << x << "," << y;
                inked += d[3] > 128;
            }
        }
        // Shows that the window compared held letters and not just empty margin.
        EXPECT_GT(inked, 20) << "mode " << mode;
    }
}

TEST_F(TextLabelTest, TheLabelsColourIsTheFontsFirstColour)
{
    // Starts with zero alpha, so pixels outside the text can't pass the opaque test below.
    std::vector<uint8_t> buffer(200 * 40 * 4, 0);
    Vantor3D::TextureDescription desc;
    desc.format = Vantor3D::PF_RGBA;
    desc.bitsPerPixel = 32;
    desc.width = 200;
    desc.height = 40;
    desc.buffer = buffer.data();
    SFont font;
    font.m_fSize = 30.0f;
    // Yellow has unequal red and blue, so swapping those two channels would turn it cyan and fail.
    font.m_color = Vantor3D::Color4f(1.0f, 1.0f, 0.0f, 1.0f);
    m_host.OutputTextLabel("HHHH", desc, font);
    int yellow = 0;
    for (size_t i = 0; i < buffer.size(); i += 4)
    {
        // Only fully opaque pixels are checked, leaving out the partly covered edges of the
        // letters.
        if (buffer[i + 3] == 255)
        {
            EXPECT_EQ(buffer[i + 0], 255);
            EXPECT_EQ(buffer[i + 1], 255);
            EXPECT_EQ(buffer[i + 2], 0);
            ++yellow;
        }
    }
    // The colour checks run only on opaque pixels, so without this count an empty label would
    // pass.
    EXPECT_GT(yellow, 50);
}

TEST_F(TextLabelTest, ShrinkMakesAOneLineTextFitTheBoxWidth)
{
    const int w = 80;
    const int h = 40;
    const std::vector<uint8_t> clamped = Label("A rather long title", w, h, 0);
    const std::vector<uint8_t> shrunk = Label("A rather long title", w, h, SModeText::MODE_SHRINK);
    Save("label_shrunk.png", shrunk, w, h);
    const SInk a = InkBounds(clamped.data(), w, h);
    const SInk b = InkBounds(shrunk.data(), w, h);
    // Clamped text runs out of the box; shrunk text ends inside it, with its last letter.
    EXPECT_GE(a.right, w - 2);
    // With no ink the right edge would be -1 and satisfy the next check, so ink is required first.
    ASSERT_GE(b.right, 0);
    EXPECT_LT(b.right, w - 1);
    // A lower ink height shows that the letters became smaller; text merely cut at the edge would
    // keep its height.
    EXPECT_LT(b.bottom - b.top, a.bottom - a.top);
}

TEST_F(TextLabelTest, MoreThanOneLineWrapsWords)
{
    const int w = 120;
    const int h = 120;
    const std::vector<uint8_t> one = Label("one two three four", w, h, 0, 1);
    const std::vector<uint8_t> wrapped = Label("one two three four", w, h, 0, 3);
    Save("label_wrapped.png", wrapped, w, h);
    const SInk a = InkBounds(one.data(), w, h);
    const SInk b = InkBounds(wrapped.data(), w, h);
    // Both labels use the same font size, so ink more than twice as tall can only come from
    // further lines.
    EXPECT_GT(b.bottom - b.top, 2 * (a.bottom - a.top));
    EXPECT_LE(b.right, w - 1);
}

TEST_F(TextLabelTest, ShadowAndOutlineUseTheSecondColour)
{
    const int w = 200;
    const int h = 50;
    // Counts nearly opaque pixels of exactly the given colour. Edge pixels where two colours mix
    // match neither, so the totals stay below the real areas.
    auto count = [&](const std::vector<uint8_t>& px, uint8_t r, uint8_t g, uint8_t b) {
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
        {
            n += px[i + 3] > 200 && px[i] == r && px[i + 1] == g && px[i + 2] == b;
        }
        return n;
    };
    std::vector<uint8_t> buffer((size_t)w * h * 4, 0);
    Vantor3D::TextureDescription desc;
    desc.format = Vantor3D::PF_RGBA;
    desc.bitsPerPixel = 32;
    desc.width = w;
    desc.height = h;
    desc.buffer = buffer.data();
    SFont font;
    font.m_fSize = 28.0f;
    // The font's first colour is left at its default, which the count of white pixels below relies
    // on, while the second colour is set to red for the outline.
    font.m_nMode = SModeText::MODE_CENTER | SModeText::MODE_OUTLINE;
    font.m_color2 = Vantor3D::Color4f(1.0f, 0.0f, 0.0f, 1.0f);
    font.m_fShadowX = 2.0f;
    m_host.OutputTextLabel("Outline", desc, font);
    Save("label_outline.png", buffer, w, h);
    EXPECT_GT(count(buffer, 255, 0, 0), 30);
    EXPECT_GT(count(buffer, 255, 255, 255), 30);

    // The host leaves pixels outside the text's bitmap as they were, so the outline picture has to
    // be wiped before the buffer is used again.
    std::fill(buffer.begin(), buffer.end(), 0);
    font.m_nMode = SModeText::MODE_CENTER | SModeText::MODE_SHADOW;
    // The same font object is reused with its size kept. Blue replaces red, so a match can only
    // come from the second colour of this rendering.
    font.m_color2 = Vantor3D::Color4f(0.0f, 0.0f, 1.0f, 1.0f);
    font.m_fShadowX = 3.0f;
    font.m_fShadowY = 3.0f;
    m_host.OutputTextLabel("Shadow", desc, font);
    Save("label_shadow.png", buffer, w, h);
    EXPECT_GT(count(buffer, 0, 0, 255), 20);
}

TEST_F(TextLabelTest, ChineseTextFindsAFallbackFont)
{
    // The default family has no glyphs for these characters, so Pango must take them from another
    // installed font. The test therefore depends on the machine having one that covers Chinese.
    const std::vector<uint8_t> label = Label("骰子", 100, 40, SModeText::MODE_CENTER);
    Save("label_cjk.png", label, 100, 40);
    const SInk ink = InkBounds(label.data(), 100, 40);
    EXPECT_GT(ink.right - ink.left, 30);
}

TEST_F(TextLabelTest, BuffersThatAreNotFourBytesAPixelAreLeftAlone)
{
    // Sized for four bytes a pixel although the first description says three, so even a wrong
    // write of full pixels would stay inside the buffer and be seen as a changed sentinel.
    std::vector<uint8_t> buffer(64 * 16 * 4, SENTINEL);
    Vantor3D::TextureDescription desc;
    desc.format = Vantor3D::PF_RGB;
    desc.bitsPerPixel = 24;
    desc.width = 64;
    desc.height = 16;
    desc.buffer = buffer.data();
    SFont font;
    EXPECT_EQ(m_host.OutputTextLabel("abc", desc, font), 0);
    // The result is 0 for a drawn label too, so only the untouched bytes show that the call did
    // nothing.
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == SENTINEL; }));
    desc.bitsPerPixel = 32;
    // A missing buffer is checked for the return value alone, since there is nothing to inspect.
    // The buffer is put back before the null and empty texts are tried.
    desc.buffer = nullptr;
    EXPECT_EQ(m_host.OutputTextLabel("abc", desc, font), 0);
    desc.buffer = buffer.data();
    EXPECT_EQ(m_host.OutputTextLabel(nullptr, desc, font), 0);
    EXPECT_EQ(m_host.OutputTextLabel("", desc, font), 0);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == SENTINEL; }));
}

// A "-Bold" ending sets the flag and is removed before the family is chosen. Known names are
// replaced, an empty name gives the default family, and a name without a replacement passes
// through, as "Noto Sans CJK TC-Bold" becomes "Noto Sans CJK TC" with bold set.
TEST(FontMapTest, PhoneFontNamesMapToInstalledFamilies)
{
    struct
    {
        const char* name;
        const char* family;
        bool bold;
    } cases[] = {
        {"Helvetica", "DejaVu Sans", false},     {"Helvetica-Bold", "DejaVu Sans", true},
        {"Palatino-Bold", "P052", true},         {"Palatino", "P052", false},
        {"Times New Roman", "Nimbus Roman", false}, {"Courier", "Nimbus Mono PS", false},
        {"", "DejaVu Sans", false},              {"Noto Sans CJK TC-Bold", "Noto Sans CJK TC", true},
    };
    for (const auto& c : cases)
    {
        // The flags are passed by reference and start false for each case, so a bold result can't
        // carry over into the next name.
        bool bold = false;
        bool italic = false;
        EXPECT_EQ(Host::MapFontFamily(c.name, bold, italic), c.family) << c.name;
        EXPECT_EQ(bold, c.bold) << c.name;
    }
}

} // namespace
