// The ".ui2" reader: every section and keyword, the reader's edge cases, and broken files that
// still load the rest with a complaint naming the file and the line.

#include <GLES2/gl2.h>
#include <dirent.h>

#include <cstring>
#include <string>

#include "engine/graphics/texture.h"
#include "engine/ui/anim_set.h"
#include "engine/io/directory.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/layout_ui2.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"
#include "tests/ui_windows/window_fixture.h"

namespace winui_test
{
namespace
{

using namespace Vantor3D;

// The tests reach the reader in two ways: fixture files go through the window's constructor, and
// short strings go through ParseText from memory. Afterwards they inspect the window's widget
// list, its own fields and the log lines held by the test resource. Many of them load the same
// keywords.ui2, so a change to that fixture can break several at once, including the expected
// widget order and a reported line number. LayoutTest prepares the engine and a dummy current
// directory around each of its tests, while the last test calls the helper functions with no
// engine at all.
const std::string kFixtures = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/ui_windows/";

// Widgets store their id as a number, so lookups and comparisons convert the quoted layout text
// the same way first.
uint32_t Id(const char* text)
{
    return CWidget::MakeIdFromText(text);
}

// Parses text as a layout without a file.
int ParseText(CWinUI& window, const std::string& text)
{
    CIOmemory stream;
    // The size leaves out the string's final zero, so the reader has to stop at the end of the
    // data and not at a terminator. The truncated inputs further down depend on this.
    stream.LoadData(reinterpret_cast<const unsigned char*>(text.data()), (unsigned)text.size());
    // The tests expect -1 when the text is refused as a layout, and otherwise the number of
    // widgets read.
    return window.LoadFile_ui2(stream);
}

class LayoutTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates m_pRes, whose m_vLog the two log helpers below
        // read.
        WindowTest::SetUp();
        // A recognisable folder that no fixture lives in. A load that changed the current
        // directory and did not restore it shows up as a different string afterwards.
        CDirectory::m_strPathCurrent = "/somewhere/else";
    }
    void TearDown() override
    {
        // The path is static and would otherwise carry over into the next test.
        CDirectory::m_strPathCurrent.clear();
        WindowTest::TearDown();
    }
    // Log lines that contain part.
    int CountLog(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : m_pRes->m_vLog)
        {
            // The comparison adds 0 or 1, so a line counts once even if it contains the text
            // twice.
            n += line.find(part) != std::string::npos;
        }
        return n;
    }
    std::string AllLog() const
    {
        std::string all;
        for (const std::string& line : m_pRes->m_vLog)
        {
            all += line + "\n";
        }
        return all;
    }
};

TEST_F(LayoutTest, RejectsWhatIsNotALayoutAndLeavesAWorkingEmptyWindow)
{
    // The format keyword has to be the very first token and in upper case. The third case has a
    // valid header on its second line and is still refused, because a comment comes before it.
    struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"other keyword first", "*WIN_UI \"x\" { }"},
        {"comment first", "// a comment\n*UI2_FORMAT 1\n*WIDGET_PICTURE 'a' { }"},
        {"lower case", "*ui2_format 1"},
    };
    for (const auto& c : cases)
    {
        CWinUI w;
        EXPECT_EQ(ParseText(w, c.text), -1) << c.name;
        EXPECT_TRUE(w.m_vWidget.empty()) << c.name;
    }
    CWinUI nullName(nullptr);
    EXPECT_EQ(nullName.LoadFile(nullptr), -1);
    // A constructor returns no code, so a failed load shows only as an empty widget list and a log
    // line. The window object itself must stay usable, which the hit test at the end checks.
    CWinUI missing((kFixtures + "no_such_layout.ui2").c_str());
    EXPECT_TRUE(missing.m_vWidget.empty());
    EXPECT_TRUE(m_pRes->HasLog("no_such_layout.ui2: the layout cannot be read"));
    EXPECT_EQ(missing.FindWidgetAtPos(10, 10), nullptr);
}

TEST_F(LayoutTest, EverySectionMakesItsKindInFileOrderFrontFirst)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    // Listed in file order, which is also the order of m_vWidget: index 0 is the frontmost widget.
    const struct
    {
        const char* id;
        ENUM_WIDGET_STYLE style;
    } expected[] = {
        {"pic1", WIDGET_STYLE_PICTURE},  {"pic2", WIDGET_STYLE_PICTURE}, {"sprt", WIDGET_STYLE_PICTURE},
        {"btn1", WIDGET_STYLE_BUTTON},   {"chk1", WIDGET_STYLE_CHECKBOX}, {"sld1", WIDGET_STYLE_SLIDER},
        {"sld2", WIDGET_STYLE_SLIDER},   {"asc1", WIDGET_STYLE_ASCII},   {"asc2", WIDGET_STYLE_ASCII},
        {"frm1", WIDGET_STYLE_FRAME},    {"pgs1", WIDGET_STYLE_PROGRESS}, {"txt1", WIDGET_STYLE_TEXT},
        {"kid1", WIDGET_STYLE_PICTURE},  {"late", WIDGET_STYLE_PICTURE},
    };
    // This must stop the test on a mismatch, since the loop runs over the window's list and would
    // index past the end of expected if the window held more widgets.
    ASSERT_EQ(w.m_vWidget.size(), sizeof(expected) / sizeof(expected[0])) << AllLog();
    for (size_t i = 0; i < w.m_vWidget.size(); ++i)
    {
        EXPECT_EQ(w.m_vWidget[i]->m_id, Id(expected[i].id)) << i;
        EXPECT_EQ(w.m_vWidget[i]->m_style, expected[i].style) << expected[i].id;
        EXPECT_EQ(w.m_vWidget[i]->m_pBelongUI, &w) << expected[i].id;
    }
    // The commented-out button inside the block comment was not read.
    EXPECT_EQ(w.FindWidget(Id("nope")), nullptr);
    // Indices start at 0: 'pic1', 'pic2' and 'sprt' come before the button.
    EXPECT_EQ(w.FindIndexWidget(Id("btn1")), 3);
    // The one complaint is the unknown keyword in 'btn1'.
    EXPECT_EQ(CountLog("keywords.ui2:"), 1) << AllLog();
    EXPECT_EQ(CountLog("keywords.ui2:43: keyword *UNKNOWN_KEYWORD is not one of widget 'btn1'"), 1) << AllLog();
    // The reader put the current directory back.
    EXPECT_EQ(CDirectory::m_strPathCurrent, "/somewhere/else");
}

TEST_F(LayoutTest, TheWindowSectionSetsTheWindowItself)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    EXPECT_STREQ(w.m_szName, "keyword window");
    EXPECT_FLOAT_EQ(w.m_fX, 12.0f);
    EXPECT_FLOAT_EQ(w.m_fY, 34.0f);
    // Loading sets the base position to the same values as the current one.
    EXPECT_FLOAT_EQ(w.m_fBaseX, 12.0f);
    EXPECT_FLOAT_EQ(w.m_fBaseY, 34.0f);
    EXPECT_EQ(w.m_nW, 400);
    EXPECT_EQ(w.m_nH, 300);
    EXPECT_EQ(w.m_idParent, Id("none"));
    EXPECT_EQ(w.m_idSound, Id("snd1"));
    EXPECT_EQ(w.m_strText, "the window's comment");
    // The layout's screen size, 640 x 480, is kept apart from the window's own 400 x 300.
    EXPECT_EQ(w.m_nLayoutW, 640);
    EXPECT_EQ(w.m_nLayoutH, 480);
    // The pivot is half the window's size: 400 / 2 = 200 and 300 / 2 = 150.
    EXPECT_FLOAT_EQ(w.m_fPivotX, 200.0f);
    EXPECT_FLOAT_EQ(w.m_fPivotY, 150.0f);
    EXPECT_EQ(w.m_style, WIDGET_STYLE_WINDOW);
}

TEST_F(LayoutTest, ImageOffsetsAndPivotsFollowTheBlockRules)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    CWidgetPicture* moved = w.FindWidgetPicture(Id("pic1"));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->m_pImage, nullptr) << AllLog();
    // The widget moved to (100, 100) after its image was read at (10, 10) + (10, 20).
    EXPECT_FLOAT_EQ(moved->m_fX, 100.0f);
    // 10 + 10 = 20 across and 10 + 20 = 30 down. The position is fixed when the image block is
    // read, so the order of the position keyword and the image block matters in a layout.
    EXPECT_FLOAT_EQ(moved->m_pImage->m_fPosX, 20.0f);
    EXPECT_FLOAT_EQ(moved->m_pImage->m_fPosY, 30.0f);
    // "*TM_XY" without "*PIVOT" on a 64 x 32 texture centres the pivot.
    EXPECT_FLOAT_EQ(moved->m_pImage->m_fPivotX, 32.0f);
    EXPECT_FLOAT_EQ(moved->m_pImage->m_fPivotY, 16.0f);

    CWidgetPicture* pivoted = w.FindWidgetPicture(Id("pic2"));
    ASSERT_NE(pivoted, nullptr);
    ASSERT_NE(pivoted->m_pImage, nullptr);
    EXPECT_FLOAT_EQ(pivoted->m_pImage->m_fPivotX, 8.0f);
    EXPECT_FLOAT_EQ(pivoted->m_pImage->m_fPosX, -8.0f);
    EXPECT_FLOAT_EQ(pivoted->m_pImage->m_fPosY, -8.0f);
}

TEST_F(LayoutTest, SpriteSelectsTheCellByRowAndColumn)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    CWidgetPicture* sprite = w.FindWidgetPicture(Id("sprt"));
    ASSERT_NE(sprite, nullptr);
    // Four columns and two rows; the texture coordinates below are fractions of these counts.
    EXPECT_EQ(sprite->m_numSpriteX, 4);
    EXPECT_EQ(sprite->m_numSpriteY, 2);
    ASSERT_NE(sprite->m_pRect, nullptr);
    // Cell 6 of 4 x 2 is column 2 of row 1: its top-left corner is the middle of the sheet.
    EXPECT_FLOAT_EQ(sprite->m_pRect->m_pUV[0].x, 0.5f);
    // Column 2 of 4 and row 1 of 2 both give 0.5. Swapping row and column would give 0.25 and 1.0
    // instead, so the pair catches that mistake.
    EXPECT_FLOAT_EQ(sprite->m_pRect->m_pUV[0].y, 0.5f);
}

TEST_F(LayoutTest, ButtonsCheckBoxesAndSlidersReadTheirOwnKeywords)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    CWidgetButton* button = w.FindWidgetButton(Id("btn1"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->m_pImage, nullptr);
    EXPECT_NE(button->m_pImageOver, nullptr);
    EXPECT_NE(button->m_pImageDown, nullptr);
    EXPECT_NE(button->m_pImageDisable, nullptr);
    EXPECT_EQ(button->m_idSound, Id("clik"));
    // The parent is kept as an id, here that of another widget in the same file.
    EXPECT_EQ(button->m_idParent, Id("pic2"));
    EXPECT_TRUE(button->IsTouchable());

    CWidgetCheckbox* check = w.FindWidgetCheckBox(Id("chk1"));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(check->m_pImageCheck, nullptr);
    // The check mark hangs on the box's own image, not on the image of some other widget.
    EXPECT_EQ(check->m_pImageCheck->m_pParent, check->GetImage());

    CWidgetSlider* five = w.FindWidgetSlider(Id("sld1"));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->m_numX, 5);
    EXPECT_EQ(five->m_numY, 1);
    // The thumb is a button held inside the slider and has its own id and size, separate from
    // those of the slider.
    EXPECT_EQ(five->m_button.m_id, Id("thmb"));
    EXPECT_EQ(five->m_button.m_nW, 20);
    // The reader places the thumb at position 0.
    EXPECT_EQ(five->m_indexX, 0);
    EXPECT_FLOAT_EQ(five->m_button.m_fX, 20.0f);
    CWidgetSlider* nine = w.FindWidgetSlider(Id("sld2"));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->m_numX, 9);

    CWidgetProgress* pie = w.FindWidgetProgress(Id("pgs1"));
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->m_dirProgress, 4);
    EXPECT_NE(w.FindWidgetFrame(Id("frm1")), nullptr);
}

TEST_F(LayoutTest, TextModeKeywordsOnAsciiAndTextWidgets)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    CWidgetAscii* ascii = w.FindWidgetAscii(Id("asc1"));
    ASSERT_NE(ascii, nullptr);
    EXPECT_EQ(ascii->m_strText, "HI 42");
    EXPECT_EQ(ascii->GetAsciiOrigin(), ' ');
    // The mode is a set of bits, so several can be on together: this widget has both MODE_CENTER
    // and MODE_RIGHT, and neither clears the other.
    const uint32_t mode = ascii->m_modeText.m_nMode;
    EXPECT_TRUE(mode & SModeText::MODE_CENTER);
    EXPECT_TRUE(mode & SModeText::MODE_RIGHT);
    EXPECT_TRUE(mode & SModeText::MODE_SHADOW);
    EXPECT_FALSE(mode & SModeText::MODE_OUTLINE);
    EXPECT_FLOAT_EQ(ascii->m_modeText.m_fShadowX, 2.0f);
    EXPECT_FLOAT_EQ(ascii->m_modeText.m_fShadowY, -2.0f);
    EXPECT_FLOAT_EQ(ascii->m_modeText.m_color.g, 0.5f);
    EXPECT_FLOAT_EQ(ascii->m_modeText.m_color.a, 1.0f);
    EXPECT_FLOAT_EQ(ascii->m_modeText.m_color2.b, 0.3f);

    CWidgetAscii* outlined = w.FindWidgetAscii(Id("asc2"));
    ASSERT_NE(outlined, nullptr);
    EXPECT_TRUE(outlined->m_modeText.m_nMode & SModeText::MODE_OUTLINE);
    // Outline and shadow are separate bits; asking for one must not switch on the other.
    EXPECT_FALSE(outlined->m_modeText.m_nMode & SModeText::MODE_SHADOW);
    EXPECT_FLOAT_EQ(outlined->m_modeText.m_fShadowX, 1.0f);

    CWidgetText* text = w.FindWidgetText(Id("txt1"));
    ASSERT_NE(text, nullptr);
    // The two escaped bytes are the UTF-8 form of one accented letter and must pass through
    // unchanged. The hex escape ends before the "l", which is not a hex digit.
    EXPECT_STREQ(text->m_szText, "H\xC3\xA9llo, world");
    const SFont& font = text->GetFont();
    EXPECT_EQ(font.m_numLine, 2);
    EXPECT_TRUE(font.m_nMode & SModeText::MODE_SHRINK);
    EXPECT_TRUE(font.m_nMode & SModeText::MODE_CENTER);
    EXPECT_STREQ(font.m_strFont, "Sans");
    EXPECT_FLOAT_EQ(font.m_fSize, 22.0f);
    EXPECT_FALSE(text->IsTouchable());
}

TEST_F(LayoutTest, WidgetsWithoutAnImageDrawTheDefaultOutlineAndFill)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    const uint32_t drawBits = CWidget::FLAG_DRAW_OUTLINE | CWidget::FLAG_DRAW_FILL;
    // The mask drops unrelated bits such as the touchable flag, and comparing for equality
    // requires both drawing bits, not just one of them.
    EXPECT_EQ(w.FindWidget(Id("frm1"))->m_flag & CWidget::FLAG_DRAW_MASK, drawBits);
    EXPECT_EQ(w.FindWidget(Id("asc1"))->m_flag & CWidget::FLAG_DRAW_MASK, drawBits);
    EXPECT_EQ(w.FindWidget(Id("pic1"))->m_flag & CWidget::FLAG_DRAW_MASK, 0u);
}

TEST_F(LayoutTest, ParentsAreLinkedAfterTheWholeFileEvenWhenTheParentComesLater)
{
    CRecordingWindow w((kFixtures + "keywords.ui2").c_str());
    CWidget* kid = w.FindWidget(Id("kid1"));
    CWidget* late = w.FindWidget(Id("late"));
    // Stops the test before the next line reads m_pParent through a null image.
    ASSERT_NE(kid->GetImage(), nullptr);
    // 'kid1' is second to last in the list and 'late' is last, so the parent did not exist yet
    // when the child was read. The link can only be made once every widget is present.
    EXPECT_EQ(kid->GetImage()->m_pParent, late->GetImage());
}

TEST_F(LayoutTest, ImageNamesAreRelativeToTheLayoutsFolder)
{
    // Drops the trailing slash of kFixtures, so the path has the same form as the one set in
    // SetUp. The bare file name below is then found in this folder.
    CDirectory::m_strPathCurrent = kFixtures.substr(0, kFixtures.size() - 1);
    CRecordingWindow w("keywords.ui2");
    EXPECT_EQ(w.m_vWidget.size(), 14u);
    ASSERT_NE(w.FindImageInWidget(Id("pic1")), nullptr);
    // The width comes from the texture, so it shows that the picture was really found and loaded,
    // not just named.
    EXPECT_EQ(w.FindImageInWidget(Id("pic1"))->m_pTexture->m_nWidth, 64);
}

TEST_F(LayoutTest, ImageBlocksBlendAddSetAKeyAndPlayAClipOfTheActiveSet)
{
    // Declared before the window, so it is destroyed after it: the image playing the clip keeps a
    // pointer to this set.
    CAnimSet2D set;
    ASSERT_TRUE(set.LoadFile_a2d((std::string(V3D_SOURCE_DIR) + "/tests/fixtures/ui_images/slide.a2d.txt").c_str(),
                                 nullptr));
    // The active set is a static pointer and now points at a local object, so it has to be put
    // back before the test can end.
    CAnimSet2D::m_pActiveAnim = &set;
    // The text comes from memory and the current directory is the dummy one, so the images are
    // named by their path from the source folder.
    const std::string image = kFixtures + "img/panel64x32.png";
    CWinUI w;
    const int n = ParseText(
        w, "*UI2_FORMAT 1\n"
           "*WIDGET_PICTURE 'add' { *TM_WH 64 32 *IMG_STANDARD \"" + image +
               "\" { *BLEND_ADD *KEY { *RGB 1 0 0 *ALPHA 0.5 } } }\n"
               "*WIDGET_PICTURE 'clip' { *TM_WH 64 32 *IMG_STANDARD \"" + image + "\" { *ANIM_NAME \"fade\" } }\n"
               "*WIDGET_PICTURE 'none' { *TM_WH 64 32 *IMG_STANDARD \"" + image +
               "\" { *ANIM_NAME \"no such clip\" } }\n"
               "*WIDGET_CHECKBOX 'chk' { *TM_WH 24 24 *IMG_CHECK \"" + image + "\" { } }\n");
    // Restored before the assertion below, because a failing ASSERT returns at once and would
    // leave the pointer aimed at a destroyed set.
    CAnimSet2D::m_pActiveAnim = &g_animSet2D;
    ASSERT_EQ(n, 4);
    const CBodyImage* added = w.FindImageInWidget(Id("add"));
    ASSERT_NE(added, nullptr);
    // A destination factor of one keeps what is already drawn and adds the image to it.
    EXPECT_EQ(added->m_blendDst, (GLenum)GL_ONE);
    // The separate *RGB and *ALPHA keywords end up in one colour.
    EXPECT_EQ(added->m_key.m_color, Color4f(1.0f, 0.0f, 0.0f, 0.5f));

    CBodyImage* playing = w.FindImageInWidget(Id("clip"));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->m_pClipSet, &set);
    // Ten frames a second: a quarter second in, the key is halfway from frame 2 to frame 3.
    w.Update(0.25);
    EXPECT_NEAR(playing->m_key.m_xy.x, 25.0f, 1e-3);
    // An unknown clip name costs only the animation: the image exists, and its widget is among the
    // four counted above.
    EXPECT_EQ(w.FindImageInWidget(Id("none"))->m_pClipSet, nullptr);

    // A check mark starts with no colour until the box is checked.
    const CWidgetCheckbox* check = w.FindWidgetCheckBox(Id("chk"));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(check->m_pImageCheck, nullptr);
    EXPECT_EQ(check->m_pImageCheck->m_key.m_color, Color4f(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(LayoutTest, LongTextsAreCutToTheirBuffersAndFontKeywordsMayComeBeforeTheSize)
{
    // Both texts are longer than the limits checked below, 400 against 259 and 100 against 31.
    const std::string longText(400, 'x');
    const std::string longFont(100, 'f');
    CWinUI w;
    ParseText(w, "*UI2_FORMAT 1\n"
                 "*WIDGET_TEXT_DC 'long' { *TM_WH 100 40 *TXT_PRINT \"" + longText + "\" *TXT_FONT \"" + longFont +
                     "\" 12 }\n"
                     "*WIDGET_ASCII 'asc' { *TM_WH 8 8 *COMMENT \"" + longText + "\" }\n"
                     "*WIDGET_TEXT_DC 'erly' { *TXT_FONT \"Serif\" 30 *NUM_LINE 3 *TXT_ALIGN_RIGHT *TM_WH 100 40 }\n");
    // All three widgets must be there: cutting a long string must not leave its remainder behind
    // to be read as keywords.
    ASSERT_EQ(w.m_vWidget.size(), 3u);
    const CWidgetText* cut = w.FindWidgetText(Id("long"));
    ASSERT_NE(cut, nullptr);
    // Only an upper bound is checked, so the exact cut point is left open; the next line makes
    // sure the text was shortened and not dropped.
    EXPECT_LE(std::strlen(cut->m_szText), 259u);
    EXPECT_GT(std::strlen(cut->m_szText), 0u);
    EXPECT_LE(std::strlen(cut->GetFont().m_strFont), 31u);
    EXPECT_LE(w.FindWidget(Id("asc"))->m_strText.size(), 259u);
    // This widget names its font, line count and alignment before its size, so reading the size
    // must not reset them.
    const SFont& early = w.FindWidgetText(Id("erly"))->GetFont();
    EXPECT_STREQ(early.m_strFont, "Serif");
    EXPECT_FLOAT_EQ(early.m_fSize, 30.0f);
    EXPECT_EQ(early.m_numLine, 3);
    EXPECT_TRUE(early.m_nMode & SModeText::MODE_RIGHT);
}

TEST_F(LayoutTest, KeywordsOutsideTheirKindAreSkippedWithTheirArguments)
{
    CWinUI w;
    const int n = ParseText(w, "*UI2_FORMAT 1\n"
                               "*WIDGET_TEXT_DC 'txt' { *SPRITE 1 1 2 2 *TM_XY 5 6 }\n"
                               "*WIDGET_PICTURE 'pic' { *TXT_PRINT \"not mine\" *TM_XY 7 8 }\n");
    EXPECT_EQ(n, 2);
    // The stray arguments were read as tokens of their own and dropped.
    EXPECT_FLOAT_EQ(w.FindWidget(Id("txt"))->m_fX, 5.0f);
    // 8 is the second number after *TM_XY, so the skipped text before it has not shifted the
    // arguments.
    EXPECT_FLOAT_EQ(w.FindWidget(Id("pic"))->m_fY, 8.0f);
    EXPECT_EQ(CountLog("keyword *SPRITE is not one of widget 'txt'"), 1);
    EXPECT_EQ(CountLog("keyword *TXT_PRINT is not one of widget 'pic'"), 1);
}

// ---- broken files -------------------------------------------------------------------------

TEST_F(LayoutTest, ABrokenFileLoadsTheRestAndNamesFileAndLineForEachFault)
{
    const std::string path = kFixtures + "bad.ui2";
    // The duplicate id warning goes to standard output, not to the log. Capture starts before the
    // constructor because loading happens there, and ends right after it so that test messages
    // still get printed.
    testing::internal::CaptureStdout();
    CRecordingWindow w(path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();

    // Every widget section counts, the unknown one excepted.
    std::string ids;
    for (const CWidget* widget : w.m_vWidget)
    {
        ids += CRecordingWindow::IdOf(widget) + " ";
    }
    // Each id is followed by a space, hence the one at the end. 'an_i' is the id of 35 bytes
    // reduced to its first four.
    EXPECT_EQ(ids, "ok_1 ok_2 ok_2 an_i last ");
    EXPECT_FLOAT_EQ(w.FindWidget(Id("last"))->m_fX, 250.0f);
    // The second 'ok_2' was added all the same; lookups find the first.
    EXPECT_FLOAT_EQ(w.FindWidget(Id("ok_2"))->m_fX, 70.0f);
    EXPECT_EQ(w.FindWidget(Id("ok_2"))->m_style, WIDGET_STYLE_BUTTON);
    // 31 characters plus the final zero. The name is compared in full on the next line to show
    // that the beginning is what is kept.
    EXPECT_EQ(std::strlen(w.m_szName), 31u);
    EXPECT_EQ(std::string(w.m_szName), "A_window_name_that_goes_on_and_");

    const struct
    {
        const char* what;
        int line;
    } faults[] = {
        {"window name of 300 bytes cut to 31", 2},
        {"unknown section *WIDGET_SHAPE", 5},
        {"widget 'ok_1' has no '}'", 11},
        {"image \"img/no_such_image.png\" of widget 'ok_2' cannot be loaded", 14},
        {"widget id 'ok_2' is used twice; lookups find the first", 16},
        {"widget id of 35 bytes: only its first four count", 20},
    };
    for (const auto& f : faults)
    {
        // Builds "path:line: message". The match is by substring, so a logged line may carry more
        // text after the expected part.
        const std::string expected = path + ":" + std::to_string(f.line) + ": " + f.what;
        EXPECT_EQ(CountLog(expected), 1) << expected << "\n" << AllLog();
    }
    // With each listed fault found exactly once above, an equal total means that the reader
    // complained about nothing else.
    EXPECT_EQ(CountLog("bad.ui2:"), (int)(sizeof(faults) / sizeof(faults[0]))) << AllLog();
    EXPECT_NE(out.find("\t*** Warning Load UI2: UID(ok_2) already exsited!\n"), std::string::npos) << out;
}

TEST_F(LayoutTest, ATruncatedFileEndsCleanly)
{
    CWinUI w;
    // Each text stops at a different depth: inside a coordinate pair, a quoted id, a section
    // without an id, a quoted name, a nested colour, and the header itself.
    const char* cuts[] = {
        "*UI2_FORMAT 1 *WIDGET_BUTTON 'a' { *TM_XY 1",
        "*UI2_FORMAT 1 *WIDGET_BUTTON 'a",
        "*UI2_FORMAT 1 *WIDGET_BUTTON",
        "*UI2_FORMAT 1 *WIN_UI \"nam",
        "*UI2_FORMAT 1 *WIDGET_PICTURE 'a' { *IMG_STANDARD \"img/x.png\" { *KEY { *RGB 1",
        "*UI2_FORMAT",
    };
    for (const char* text : cuts)
    {
        CWinUI one;
        // Running out of input is not a refusal. Even the last case, a header with no version
        // number after it, must not give -1.
        EXPECT_GE(ParseText(one, text), 0) << text;
    }
}

TEST_F(LayoutTest, WildPositionsFromAFileStillHitTestAndRoute)
{
    CRecordingWindow w;
    // -4e38 lies beyond the float range of about 3.4e38, while 5.3e27 fits a float but no integer.
    // 2147483647 is the largest 32-bit int, so adding any positive offset to such a width in int
    // would overflow. The last widget adds infinities and negative sizes.
    ParseText(w, "*UI2_FORMAT 1\n"
                 "*WIN_UI \"huge\" { *TM_XY 5333333333333333333333333333 -4e38 *TM_WH 2000000000 5 }\n"
                 "*WIDGET_BUTTON 'big' { *TM_XY -3e38 nan *TM_WH 2147483647 2147483647 }\n"
                 "*WIDGET_PICTURE 'inf' { *TM_XY inf -inf *TM_WH -5 -5 }\n");
    ASSERT_EQ(w.m_vWidget.size(), 2u);
    // Nothing lies at ordinary points; the conversions saturate instead of overflowing (the
    // sanitiser build checks that part).
    const float points[][2] = {{10.0f, 10.0f}, {-1e9f, 1e9f}, {3e38f, -3e38f}, {0.0f, 0.0f}};
    for (const auto& p : points)
    {
        EXPECT_EQ(w.FindWidgetAtPos(p[0], p[1]), nullptr) << p[0] << ", " << p[1];
    }
    // The same lookup is repeated with a clipping rectangle set, so that the scissor is part of
    // the hit test too.
    w.SetScissor(0, 0, 800, 600, true);
    EXPECT_EQ(w.FindWidgetAtPos(1.0f, 1.0f), nullptr);
    // Touches are handed to the windows on the stack, so the window has to be opened before the
    // finger goes down.
    w.PopupUI(true, false, false);
    Down(100, 100);
    Move(300, 500);
    Up(300, 500);
    Frame(1.0);
    // The whole gesture and the second after it produce a single report: no command from the huge
    // button, and no second "outside" from the move or the release.
    EXPECT_EQ(w.Heard(), "outside");
}

TEST_F(LayoutTest, TheFuzzersRegressionInputsLoadAndHitTest)
{
    DIR* dir = opendir((kFixtures + "fuzz").c_str());
    ASSERT_NE(dir, nullptr);
    int files = 0;
    while (const dirent* entry = readdir(dir))
    {
        // Skips the "." and ".." entries that readdir returns, and hidden files with them.
        if (entry->d_name[0] == '.')
        {
            continue;
        }
        CRecordingWindow w((kFixtures + "fuzz/" + entry->d_name).c_str());
        for (const CWidget* widget : w.m_vWidget)
        {
            EXPECT_EQ(widget->m_pBelongUI, &w) << entry->d_name;
        }
        // Looks for the final zero within the array's own size; strlen would run past the end if
        // it were missing.
        EXPECT_NE(std::memchr(w.m_szName, 0, sizeof(w.m_szName)), nullptr);
        w.OnSize();
        // The result is ignored, because the contents of these files are arbitrary. What counts is
        // that lookup, resize and update all complete.
        w.FindWidgetAtPos(10.0f, 10.0f);
        w.FindWidgetAtPos(-1e9f, 1e9f);
        w.Update(0.25);
        ++files;
    }
    closedir(dir);
    // Without this, an empty folder would pass without testing anything.
    EXPECT_GE(files, 1);
}

TEST(LayoutHelpers, SectionKeywordsAndLineNumbers)
{
    EXPECT_EQ(LayoutSectionStyle("*WIDGET_TEXT_DC"), (uint32_t)WIDGET_STYLE_TEXT);
    EXPECT_EQ(LayoutSectionStyle("*WIDGET_SLIDER"), (uint32_t)WIDGET_STYLE_SLIDER);
    // The window section has no widget style and gives 0, so 0 alone does not mean that a word is
    // no section. IsLayoutSection tells the two apart.
    EXPECT_EQ(LayoutSectionStyle("*WIN_UI"), 0u);
    EXPECT_TRUE(IsLayoutSection("*WIN_UI"));
    EXPECT_FALSE(IsLayoutSection("*TM_XY"));
    EXPECT_FALSE(IsLayoutSection(nullptr));
    CIOmemory stream;
    const char text[] = "a\nb\n\nc d";
    stream.LoadData(reinterpret_cast<const unsigned char*>(text), sizeof(text) - 1);
    char token[16];
    int lines[4];
    for (int& line : lines)
    {
        stream.FileScan_str(token, (int)sizeof(token));
        // Asked right after each token, the line is the one the token stands on: after "a" it is
        // still 1, so the line break that follows has not been counted yet.
        line = LayoutLineOf(stream);
    }
    EXPECT_EQ(lines[0], 1);
    EXPECT_EQ(lines[1], 2);
    EXPECT_EQ(lines[2], 4);
    EXPECT_EQ(lines[3], 4);
}

} // namespace
} // namespace winui_test
