// The widgets drawn: reference frames of the contact sheet, nine-slice frames, bitmap-font
// and host text, and the pressed look; pixel checks of what each frame must show.

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/texture.h"
#include "engine/graphics/texture_dc.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "tests/ui_widgets/widget_sheet.h"

using namespace Vantor3D;

namespace
{

struct SPixel
{
    int r, g, b, a;
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

SPixel At(const SImageRGBA& image, int x, int y)
{
    const uint8_t* p = &image.m_vPixel[((size_t)y * image.m_nWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Columns of the frame within [y0, y1) whose pixels differ from the backdrop there.
void InkColumns(const SImageRGBA& image, int y0, int y1, int& first, int& last)
{
    first = -1;
    last = -1;
    for (int x = 0; x < image.m_nWidth; ++x)
    {
        for (int y = y0; y < y1; ++y)
        {
            const SPixel p = At(image, x, y);
            const SPixel bg = At(image, image.m_nWidth - 1, y);
            if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
}

class WidgetFrames : public ::testing::Test
{
protected:
    void Stage(int w, int h)
    {
        m_pStage.reset(new CWidgetStage(w, h));
        if (!m_pStage->ok())
        {
            GTEST_SKIP() << "no headless ES 2.0 context: " << m_pStage->error();
        }
        m_window.m_nW = w;
        m_window.m_nH = h;
    }
    void TearDown() override
    {
        for (CWidget* widget : m_window.m_vWidget)
        {
            delete widget;
        }
        m_window.m_vWidget.clear();
        m_pStage.reset();
    }
    void ExpectGolden(const char* file, int tolerance = 8)
    {
        const SGoldenResult result = m_pStage->Compare(file, tolerance);
        EXPECT_TRUE(result.m_bMatch) << file << ": " << result.m_strMessage;
    }

    std::unique_ptr<CWidgetStage> m_pStage;
    CWinUI m_window;
};

} // namespace

TEST_F(WidgetFrames, ContactSheetOfEveryKindInItsStates)
{
    Stage(640, 480);
    BuildContactSheet(m_window);
    m_pStage->Begin();
    m_pStage->DrawWindow(m_window);
    // A few shapes beside the widgets: a rounded outline, a marker and a fan.
    {
        IRenderEngine* engine = m_pStage->Engine();
        const CTexture* white = CTexture::m_pTexDefaultWhite;
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        CShape rounded(16, GL_LINE_LOOP);
        rounded.SetRect(0, 0, 60, 34, 10);
        glLineWidth(2.0f);
        engine->DrawImage(white, Matrix4::translation(Vector3(190, 432, 0)), Color4f(1, 0.8f, 0.4f, 1), &rounded);
        glLineWidth(1.0f);
        CShape marker(8, GL_TRIANGLE_FAN);
        marker.SetRect(0, 0, 36, 0, 16);
        engine->DrawImage(white, Matrix4::translation(Vector3(268, 436, 0)), Color4f(0.5f, 0.9f, 1, 1), &marker);
        CShape fan(24, GL_TRIANGLE_FAN);
        fan.SetCircle(17, 17, 17);
        engine->DrawImage(white, Matrix4::translation(Vector3(330, 432, 0)), Color4f(0.55f, 0.95f, 0.55f, 1), &fan);
    }
    ExpectGolden("contact_sheet.png");

    const SImageRGBA frame = m_pStage->ReadFrame();
    // Standard, over and down buttons: over brighter than standard, down darker.
    const SPixel standard = At(frame, 20 + 50, 62 + 30);
    const SPixel over = At(frame, 140 + 50, 62 + 30);
    const SPixel down = At(frame, 260 + 50, 62 + 30);
    EXPECT_GT(over.Luma(), standard.Luma());
    EXPECT_LT(down.Luma(), standard.Luma());
    // Default draws: the fill is the shape's fill colour; the pressed default-draw button is
    // the same colour darkened by the down key; the drop shadow falls below and right.
    const SPixel fill = At(frame, 262 + 40, 138 + 20);
    const SPixel pressedFill = At(frame, 538 + 40, 138 + 20);
    EXPECT_NEAR(fill.b, 196, 6);
    EXPECT_NEAR(pressedFill.b, 98, 6);
    EXPECT_LT(At(frame, 446 + 80 + 2, 138 + 40 + 2).Luma(), At(frame, 446 + 80 + 2, 138 - 4).Luma());
    // The checked box shows its green mark; the unchecked one none.
    EXPECT_GT(At(frame, 80 + 20, 138 + 20).g, 150);
    EXPECT_LT(At(frame, 20 + 20, 138 + 20).g, 100);
}

TEST_F(WidgetFrames, NineSliceFramesKeepTheirCornersAtThreeSizes)
{
    Stage(320, 200);
    BuildNineSlice(m_window);
    m_pStage->Begin();
    m_pStage->DrawWindow(m_window);
    ExpectGolden("nine_slice.png");

    const SImageRGBA frame = m_pStage->ReadFrame();
    // The border (light blue) is 3 pixels wide at every size; the middle stays dark.
    for (const auto& box : {std::pair<int, int>{12, 12}, {76, 12}, {12, 90}})
    {
        const SPixel edge = At(frame, box.first + 24, box.second + 2);
        const SPixel inside = At(frame, box.first + 24, box.second + 10);
        EXPECT_GT(edge.b, 180) << box.first << "," << box.second;
        EXPECT_LT(inside.b, 120) << box.first << "," << box.second;
    }
    // The widest frame's right border lies at its own right edge, not the sheet's.
    EXPECT_GT(At(frame, 12 + 296 - 2, 90 + 49).b, 180);
}

TEST_F(WidgetFrames, BitmapFontTextIsPlacedByItsAlignment)
{
    Stage(320, 160);
    BuildAsciiText(m_window);
    m_pStage->Begin();
    m_pStage->DrawWindow(m_window);
    ExpectGolden("ascii_text.png");

    const SImageRGBA frame = m_pStage->ReadFrame();
    int first = 0;
    int last = 0;
    // "Left 12": from x 8, seven cells of 16.
    InkColumns(frame, 8, 32, first, last);
    EXPECT_GE(first, 8);
    EXPECT_LE(last, 8 + 7 * 16);
    // "Centre": six cells centred on 160, so from 112 to 208.
    InkColumns(frame, 40, 64, first, last);
    EXPECT_GE(first, 112);
    EXPECT_LE(last, 208);
    EXPECT_NEAR((first + last) / 2.0, 160.0, 8.0);
    // "Right 3" ends at 312.
    InkColumns(frame, 72, 96, first, last);
    EXPECT_LE(last, 312);
    EXPECT_GE(last, 312 - 16);
}

TEST_F(WidgetFrames, HostTextInLatinAndChineseAtTwoAlignments)
{
    Stage(360, 200);
    BuildHostText(m_window);
    m_pStage->Begin();
    m_pStage->DrawWindow(m_window);
    ExpectGolden("host_text.png", 24);

    const SImageRGBA frame = m_pStage->ReadFrame();
    int first = 0;
    int last = 0;
    // Left-aligned lines start at the box's left; centred ones are balanced about its middle.
    for (const auto& line : {std::pair<int, bool>{16, false}, {56, true}, {100, false}, {146, true}})
    {
        InkColumns(frame, line.first + 4, line.first + 32, first, last);
        ASSERT_GE(first, 0) << "no ink in the line at " << line.first;
        if (line.second)
        {
            EXPECT_NEAR((first + last) / 2.0, 180.0, 6.0) << line.first;
        }
        else
        {
            EXPECT_LT(first, 30) << line.first;
        }
    }
}

TEST_F(WidgetFrames, PressedLookIsDarkerOrBrighterByTheKeysColour)
{
    Stage(480, 120);
    // At rest; pressed with the down key's colour at 1, at 0.5 (darker) and at 2 (brighter).
    const float factors[4] = {0, 1.0f, 0.5f, 2.0f};
    std::string page;
    const char* captions[4] = {"at rest", "pressed x1", "pressed x0.5", "pressed x2"};
    for (int i = 0; i < 4; ++i)
    {
        char text[512];
        snprintf(text, sizeof(text),
                 "*WIDGET_TEXT_DC 'c%d' { *TM_XY %d 14 *TM_WH 110 20 *TXT_FONT \"Helvetica\" 13 *TXT_COLOR 0.7 0.78 0.92 "
                 "*TXT_ALIGN_CENTER *TXT_PRINT \"%s\" }\n"
                 "*WIDGET_BUTTON 'p%d' { *TM_XY %d 40 *TM_WH 100 40 *IMG_STANDARD \"skin/button_blue.png\" { *TM_XY 0 0 "
                 "} }\n",
                 i, 5 + 120 * i, captions[i], i, 10 + 120 * i);
        page += text;
    }
    ReadWidgets(m_window, page);
    m_pStage->Begin();
    CWinUI::m_pDrawingUI = &m_window;
    for (int i = 0; i < 4; ++i)
    {
        m_window.m_vWidget[i * 2]->Draw();
        CWidget* button = m_window.m_vWidget[i * 2 + 1];
        if (factors[i] > 0.0f)
        {
            // Each button pressed with a down key of its own colour factor.
            CWidget::m_keyStateDown.m_color = Color4f(factors[i], factors[i], factors[i], 1.0f);
            button->OnMouseDown(10 + 120 * i + 50, 60);
        }
        button->Update(1.0);
        button->Draw();
    }
    CWinUI::m_pDrawingUI = nullptr;
    ExpectGolden("pressed_look.png");

    const SImageRGBA frame = m_pStage->ReadFrame();
    // The centre row keeps its colour under a scale about the centre.
    const SPixel rest = At(frame, 10 + 50, 60);
    const SPixel pressed = At(frame, 130 + 50, 60);
    const SPixel darker = At(frame, 250 + 50, 60);
    const SPixel brighter = At(frame, 370 + 50, 60);
    EXPECT_NEAR(pressed.Luma(), rest.Luma(), 4) << "a factor of 1 keeps the colour";
    EXPECT_LT(darker.Luma(), rest.Luma() * 2 / 3);
    EXPECT_GT(brighter.Luma(), rest.Luma() + 20);
    // The press shrinks each button about its centre by 0.92: its lit span along the centre
    // row loses about 4 units a side and stays centred.
    const SPixel backdrop = At(frame, 475, 60);
    int restSpan = 0;
    for (int i = 0; i < 4; ++i)
    {
        int first = -1;
        int last = -1;
        for (int x = 10 + 120 * i - 5; x < 10 + 120 * i + 105; ++x)
        {
            if (std::abs(At(frame, x, 60).Luma() - backdrop.Luma()) > 25)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        ASSERT_GE(first, 0) << i;
        EXPECT_NEAR((first + last) / 2.0, 10 + 120 * i + 50, 1.5) << i;
        if (i == 0)
        {
            restSpan = last - first;
        }
        else if (i < 3)
        {
            EXPECT_NEAR(last - first, restSpan - 8, 2) << i;
        }
        else
        {
            // Doubled, the dark border lights up too and counts; the span still shrinks.
            EXPECT_LT(last - first, restSpan) << i;
        }
    }
}

TEST_F(WidgetFrames, TextClonesAndResizesGetTextTexturesOfTheirOwn)
{
    Stage(64, 64);
    ReadWidgets(m_window, "*WIDGET_TEXT_DC 'txt' { *TXT_FONT \"Helvetica-Bold\" 20 *TXT_COLOR 1 0.5 0 *TM_XY 4 6 "
                          "*TM_WH 120 32 *TXT_PRINT \"Hello\" }\n");
    CWidgetText* text = static_cast<CWidgetText*>(m_window.m_vWidget[0]);
    ASSERT_NE(text->m_pTexText, nullptr);
    EXPECT_EQ(text->m_pImage->m_pTexture, text->m_pTexText);
    EXPECT_FLOAT_EQ(text->m_pImage->m_fPivotX, 60);
    EXPECT_FLOAT_EQ(text->m_pImage->m_fPosY, 6);
    auto inked = [](const CTextureDC* texture) {
        int ink = 0;
        for (int i = 0; i < texture->m_desc.width * texture->m_desc.height; ++i)
        {
            ink += texture->m_desc.buffer[i * 4 + 3] > 128;
        }
        return ink;
    };
    EXPECT_GT(inked(text->m_pTexText), 40) << "the host rendered the text";

    CWidget* copy = text->CloneWidget(CWidget::MakeIdFromText("cpy"));
    CWidgetText* clone = static_cast<CWidgetText*>(copy);
    ASSERT_NE(clone->m_pTexText, nullptr);
    EXPECT_NE(clone->m_pTexText, text->m_pTexText);
    EXPECT_EQ(clone->m_pImage->m_pTexture, clone->m_pTexText);
    EXPECT_STREQ(clone->m_szText, "Hello");
    EXPECT_STREQ(clone->GetFont().m_strFont, "Helvetica-Bold");
    EXPECT_FLOAT_EQ(clone->GetFont().m_color.g, 0.5f);
    EXPECT_EQ(inked(clone->m_pTexText), inked(text->m_pTexText));
    EXPECT_EQ(text->m_pTexText->m_nRef, 1) << "the source's texture is held by its own image only";
    delete copy;

    // A second size makes a new texture with the same font; a given text is shown, not kept.
    CIOmemory stream;
    const char* more = "*TM_WH 200 40";
    stream.LoadData(reinterpret_cast<const unsigned char*>(more), (unsigned)strlen(more));
    char keyword[CIObasic::TOKEN_SIZE];
    stream.FileScan_str(keyword, sizeof(keyword));
    ASSERT_TRUE(text->ReadData(stream, keyword));
    EXPECT_EQ(text->m_pTexText->m_nWidth, 200);
    EXPECT_FLOAT_EQ(text->GetFont().m_fSize, 20);
    text->RefreshText("Other");
    EXPECT_STREQ(text->m_szText, "Hello");
    EXPECT_GT(inked(text->m_pTexText), 40);
}
