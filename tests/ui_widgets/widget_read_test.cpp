// Layout keywords as each kind reads them: the arguments consumed, the fields set, unknown
// keywords left to the caller, and bad values turned into a log line and a sane default.

#include <cstring>

#include "engine/graphics/texture_dc.h"
#include "engine/ui/shape.h"
#include "tests/ui_widgets/widget_fixture.h"

using namespace Vantor3D;

namespace
{

// Reads one keyword from text: whether it was taken, and the token after its arguments.
template <typename T>
bool ReadOne(T& widget, const std::string& text, std::string* rest = nullptr)
{
    CIOmemory stream;
    // The extra word is a sentinel: if ReadData takes exactly its own arguments, the next token is
    // NEXT. One argument too few would leave a number or a brace there, one too many would swallow
    // it.
    SetText(stream, text + " NEXT");
    const std::string keyword = NextToken(stream);
    const bool taken = widget.ReadData(stream, keyword.c_str());
    if (rest)
    {
        *rest = taken ? NextToken(stream) : keyword;
    }
    return taken;
}

} // namespace

TEST_F(WidgetTest, CommonKeywordsSetTheBaseFields)
{
    CWidgetButton w;
    std::string rest;
    EXPECT_TRUE(ReadOne(w, "*TM_XY 12.5 -4", &rest));
    EXPECT_EQ(rest, "NEXT");
    EXPECT_FLOAT_EQ(w.m_fX, 12.5f);
    EXPECT_FLOAT_EQ(w.m_fY, -4.0f);
    EXPECT_TRUE(ReadOne(w, "*TM_WH 120 48"));
    EXPECT_EQ(w.m_nW, 120);
    EXPECT_EQ(w.m_nH, 48);
    EXPECT_TRUE(ReadOne(w, "*NODE_PARENT 'pa'"));
    // An id packs four characters and a shorter one is filled with zeros.
    EXPECT_EQ(w.m_idParent, MakeFourCC('p', 'a', 0, 0));
    EXPECT_TRUE(ReadOne(w, "*ID_SOUND 'clicky'"));
    // A longer id keeps its first four characters, so 'clicky' is stored as 'clic'.
    EXPECT_EQ(w.m_idSound, MakeFourCC('c', 'l', 'i', 'c'));
    EXPECT_TRUE(ReadOne(w, "*COMMENT \"Play again\""));
    EXPECT_EQ(w.m_strText, "Play again");
    // An over-long text is cut to the buffer, never written past it.
    EXPECT_TRUE(ReadOne(w, "*COMMENT \"" + std::string(400, 'x') + "\"", &rest));
    EXPECT_EQ(w.m_strText.size(), 259u);
    // The 141 characters that did not fit have to be consumed as well; left in the stream, they
    // would be read as the next keyword.
    EXPECT_EQ(rest, "NEXT");
}

TEST_F(WidgetTest, KeywordsOfOtherKindsAreLeftUntouched)
{
    // Each row gives one keyword and, per widget kind, whether its ReadData should take it.
    // *SPRITE is shared by six of the kinds, while *IMG_CHECK belongs to the checkbox alone.
    struct
    {
        const char* keyword;
        bool picture;
        bool button;
        bool checkbox;
        bool slider;
        bool text;
        bool ascii;
        bool progress;
    } cases[] = {
        {"*SPRITE 0 0 1 1", true, true, true, true, false, true, true},
        {"*IMG_MOUSEDOWN \"none.png\" { }", false, true, true, false, false, false, false},
        {"*IMG_CHECK \"none.png\" { }", false, false, true, false, false, false, false},
        {"*NUM_DATA 4", false, false, false, true, false, false, false},
        {"*TXT_PRINT \"hi\"", false, false, false, false, true, false, false},
        {"*TXT_FONT \"Helvetica\" 20", false, false, false, false, true, false, false},
        {"*TXT_ALIGN_CENTER", false, false, false, false, true, true, false},
        {"*ASCII_ORIGIN ' '", false, false, false, false, false, true, false},
        {"*PROGRESS_TO 4", false, false, false, false, false, false, true},
        {"*NOT_A_KEYWORD 1 2", false, false, false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        CWidgetPicture picture;
        CWidgetButton button;
        CWidgetCheckbox checkbox;
        CWidgetSlider slider;
        CWidgetText text;
        CWidgetAscii ascii;
        CWidgetProgress progress;
        std::string rest;
        // The keyword without its arguments. *TXT_ALIGN_CENTER has no space, so find gives npos
        // and substr returns the whole string.
        const std::string first = std::string(c.keyword).substr(0, std::string(c.keyword).find(' '));
        auto check = [&](auto& widget, bool expected) {
            EXPECT_EQ(ReadOne(widget, c.keyword, &rest), expected);
            // A refused keyword is handed back with nothing consumed.
            if (!expected)
            {
                EXPECT_EQ(rest, first);
            }
            else
            {
                // Taken also covers a picture that cannot be loaded: this test puts no none.png in
                // the cache, yet the keyword and its empty block are still consumed.
                EXPECT_EQ(rest, "NEXT");
            }
        };
        check(picture, c.picture);
        check(button, c.button);
        check(checkbox, c.checkbox);
        check(slider, c.slider);
        check(text, c.text);
        check(ascii, c.ascii);
        check(progress, c.progress);
    }
}

TEST_F(WidgetTest, ImageKeywordsLoadThroughTheCacheAndMissingOnesAreLoggedAndSkipped)
{
    CTexture* tex = CacheFakeTexture("btn.png", 64, 32);
    CWidgetCheckbox box;
    box.m_id = MakeFourCC('b', 'o', 'x', '1');
    std::string rest;
    ReadOne(box, "*TM_XY 100 50");
    EXPECT_TRUE(ReadOne(box, "*IMG_STANDARD \"btn.png\" { *TM_XY 10 20 }", &rest));
    EXPECT_EQ(rest, "NEXT");
    ASSERT_NE(box.m_pImage, nullptr);
    EXPECT_EQ(box.m_pImage->m_pTexture, tex);
    // Offset without pivot: the pivot is the texture's centre; the offset is added to the
    // widget's position as read so far.
    EXPECT_FLOAT_EQ(box.m_pImage->m_fPivotX, 32);
    EXPECT_FLOAT_EQ(box.m_pImage->m_fPivotY, 16);
    // The widget sits at 100, 50 and the block offsets by 10, 20, which gives 110, 70. This is why
    // the widget's own *TM_XY is read first above.
    EXPECT_FLOAT_EQ(box.m_pImage->m_fPosX, 110);
    EXPECT_FLOAT_EQ(box.m_pImage->m_fPosY, 70);

    for (const char* key : {"*IMG_MOUSEOVER", "*IMG_MOUSEDOWN", "*IMG_DISABLE", "*IMG_CHECK"})
    {
        // With a pivot of 8 and no *TM_XY in the block, the image lands 8 to the left of the
        // widget and 8 above it, so the pressed image is expected at 92 across.
        EXPECT_TRUE(ReadOne(box, std::string(key) + " \"btn.png\" { *PIVOT 8 8 }"));
    }
    ASSERT_NE(box.m_pImageOver, nullptr);
    ASSERT_NE(box.m_pImageDown, nullptr);
    ASSERT_NE(box.m_pImageDisable, nullptr);
    ASSERT_NE(box.m_pImageCheck, nullptr);
    // Pivot without offset: the offset is -pivot.
    EXPECT_FLOAT_EQ(box.m_pImageDown->m_fPosX, 100 - 8);
    EXPECT_FLOAT_EQ(box.m_pImageCheck->m_key.m_color.a, 0.0f) << "the mark starts hidden";
    EXPECT_EQ(box.m_pImageCheck->m_pParent, box.m_pImage);

    // A missing texture: a log line, no image, and the block (nested key included) skipped
    // so the widget's own closing brace is still there.
    CBodyImage* kept = box.m_pImageOver;
    // The skip has to count braces: *KEY opens a second level, so the first closing brace only
    // ends the key and the second ends the image block. The third stands for the widget's own and
    // must remain.
    EXPECT_TRUE(ReadOne(box, "*IMG_MOUSEOVER \"gone.png\" { *KEY { *RGB 1 0 0 } *TM_XY 1 1 } }", &rest));
    EXPECT_EQ(rest, "}");
    EXPECT_EQ(box.m_pImageOver, kept);
    EXPECT_TRUE(m_res->HasLog("gone.png")) << "the missing file is named";
}

TEST_F(WidgetTest, SpriteKeywordSelectsTheCellAndBadSheetsFallBackToOneCell)
{
    CacheFakeTexture("sheet.png", 128, 64);
    CWidgetPicture picture;
    ReadOne(picture, "*TM_WH 32 32");
    ReadOne(picture, "*IMG_STANDARD \"sheet.png\" { }");
    // The arguments are column, row, columns and rows. Column 2 of 4 starts at u = 2 / 4 and row 1
    // of 2 at v = 1 / 2, hence 0.5 for both.
    EXPECT_TRUE(ReadOne(picture, "*SPRITE 2 1 4 2"));
    EXPECT_EQ(picture.m_numSpriteX, 4);
    EXPECT_EQ(picture.m_numSpriteY, 2);
    ASSERT_NE(picture.m_pRect, nullptr);
    // Cell 6: column 2 of row 1.
    EXPECT_FLOAT_EQ(picture.m_pRect->m_pUV[0].x, 0.5f);
    EXPECT_FLOAT_EQ(picture.m_pRect->m_pUV[0].y, 0.5f);

    // A bad sheet size falls back to 1 x 1, whereas a cell outside a valid sheet keeps the sheet's
    // columns and rows. The large rows probe overflow: 100000 x 100000 cells and row 2147483647
    // times 4096 columns both exceed a 32-bit int, so a plain int product cannot be used for the
    // bounds check.
    struct
    {
        const char* text;
        int columns;
        int rows;
        const char* log;
    } bad[] = {
        {"*SPRITE 0 0 0 2", 1, 1, "sprite sheet size"},
        {"*SPRITE 0 0 -3 -3", 1, 1, "sprite sheet size"},
        {"*SPRITE 0 0 100000 100000", 1, 1, "sprite sheet size"},
        {"*SPRITE 9 9 2 2", 2, 2, "outside the sheet"},
        {"*SPRITE 2147483647 2147483647 4096 4096", 4096, 4096, "outside the sheet"},
    };
    for (const auto& b : bad)
    {
        SCOPED_TRACE(b.text);
        // Cleared per row, because rows in succession expect the same message and an old line
        // would satisfy the later ones.
        m_res->m_vLog.clear();
        EXPECT_TRUE(ReadOne(picture, b.text));
        EXPECT_EQ(picture.m_numSpriteX, b.columns);
        EXPECT_EQ(picture.m_numSpriteY, b.rows);
        EXPECT_TRUE(m_res->HasLog(b.log));
    }
}

TEST_F(WidgetTest, TextModeKeywordsOnAsciiWidgets)
{
    // Expected state after all keywords of a row: mode bits, red of the text colour, red of the
    // second colour and the shadow offset. Alignment bits add up, 0x2 and then 0x4 giving 0x6.
    // Shadow and outline share the offset and exclude each other, so whichever comes last sets
    // both its bit and the offset.
    struct
    {
        const char* text;
        uint32_t mode;
        float r;
        float back;
        float ox;
        float oy;
    } cases[] = {
        {"*TXT_ALIGN_CENTER", 0x2, 1, 0.25f, 0, 0},
        {"*TXT_ALIGN_CENTER *TXT_ALIGN_RIGHT", 0x6, 1, 0.25f, 0, 0},
        {"*TXT_COLOR 0.5 0.25 0", 0, 0.5f, 0.25f, 0, 0},
        {"*TXT_COLOR_BK 0.75 0 0", 0, 1, 0.75f, 0, 0},
        {"*TXT_SHADOW 1 ( 2 -2 )", 0x1000, 1, 0.25f, 2, -2},
        {"*TXT_OUTLINE 1 1", 0x2000, 1, 0.25f, 1, 1},
        {"*TXT_SHADOW 1 ( 2 -2 ) *TXT_OUTLINE 1 1", 0x2000, 1, 0.25f, 1, 1},
        {"*TXT_OUTLINE 3 3 *TXT_SHADOW 0 ( 4 5 )", 0x1000, 1, 0.25f, 4, 5},
        {"*TXT_EXTEND", 0, 1, 0.25f, 0, 0},
        {"*ASCII_ORIGIN ' '", 0x200000, 1, 0.25f, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CWidgetAscii ascii;
        CIOmemory stream;
        SetText(stream, c.text);
        // No sentinel here: the loop reads keywords until NextToken returns an empty string at the
        // end of the stream, so one row can apply several to the same widget.
        for (std::string k = NextToken(stream); !k.empty(); k = NextToken(stream))
        {
            EXPECT_TRUE(ascii.ReadData(stream, k.c_str())) << k;
        }
        EXPECT_EQ(ascii.m_modeText.m_nMode, c.mode);
        EXPECT_FLOAT_EQ(ascii.m_modeText.m_color.r, c.r);
        EXPECT_FLOAT_EQ(ascii.m_modeText.m_color.a, 1.0f) << "alpha kept";
        EXPECT_FLOAT_EQ(ascii.m_modeText.m_color2.r, c.back);
        EXPECT_FLOAT_EQ(ascii.m_modeText.m_fShadowX, c.ox);
        EXPECT_FLOAT_EQ(ascii.m_modeText.m_fShadowY, c.oy);
    }
}

TEST_F(WidgetTest, ProgressDirectionsOutsideTheSixFallBackToALeftBar)
{
    struct
    {
        const char* text;
        int dir;
        bool logged;
    } cases[] = {{"*PROGRESS_TO 0", 0, false}, {"*PROGRESS_TO 5", 5, false}, {"*PROGRESS_TO 6", 1, true},
                 {"*PROGRESS_TO -1", 1, true}, {"*PROGRESS_TO 3", 3, false}};
    for (const auto& c : cases)
    {
        m_res->m_vLog.clear();
        CWidgetProgress progress;
        // Starts at 2, a value no row expects, so a keyword that was taken without writing the
        // field would be caught.
        progress.m_dirProgress = 2;
        EXPECT_TRUE(ReadOne(progress, c.text));
        EXPECT_EQ(progress.m_dirProgress, c.dir) << c.text;
        EXPECT_EQ(m_res->HasLog("progress direction"), c.logged) << c.text;
    }
}

TEST_F(WidgetTest, SliderKeywordsAndItsThumbBlock)
{
    CacheFakeTexture("thumb.png", 24, 24);
    CWidgetSlider slider;
    std::string rest;
    EXPECT_TRUE(ReadOne(slider, "*TM_XY 40 10"));
    EXPECT_TRUE(ReadOne(slider, "*NUM_DATA 11"));
    EXPECT_EQ(slider.m_numX, 11);
    // *NUM_DATA and the first number of *NUM_XY write the same field, so the later keyword wins
    // and 11 becomes 3.
    EXPECT_TRUE(ReadOne(slider, "*NUM_XY 3 4"));
    EXPECT_EQ(slider.m_numX, 3);
    EXPECT_EQ(slider.m_numY, 4);
    // No positions at all is a layout mistake: one position, and a line in the log.
    EXPECT_TRUE(ReadOne(slider, "*NUM_XY 0 -2"));
    EXPECT_EQ(slider.m_numX, 1);
    EXPECT_EQ(slider.m_numY, 1);
    EXPECT_TRUE(m_res->HasLog("slider positions"));
    EXPECT_TRUE(ReadOne(slider, "*NUM_XY 3 4"));
    // The thumb is a whole button section nested in the slider and read into m_button. The text
    // also carries a line comment, ended by the newline; without that newline the image and the
    // closing braces would belong to the comment.
    EXPECT_TRUE(ReadOne(slider,
                        "*WIDGET_BUTTON 'thmb' { *TM_XY 40 10 *TM_WH 24 24 // the knob\n"
                        " *IMG_STANDARD \"thumb.png\" { } }",
                        &rest));
    EXPECT_EQ(rest, "NEXT");
    EXPECT_EQ(slider.m_button.m_id, MakeFourCC('t', 'h', 'm', 'b'));
    EXPECT_EQ(slider.m_button.m_nW, 24);
    ASSERT_NE(slider.m_button.m_pImage, nullptr);
    EXPECT_EQ(slider.GetImage(), slider.m_button.m_pImage) << "the slider's image is its thumb";
}

TEST_F(WidgetTest, TextKeywordsReachTheFontEvenBeforeTheSize)
{
    CWidgetText text;
    EXPECT_STREQ(text.m_szText, "UTF8-code");
    // Font keywords before "*TM_WH" are kept and carried to the texture made by the size.
    EXPECT_TRUE(ReadOne(text, "*TXT_FONT \"Palatino-Bold\" 28"));
    EXPECT_TRUE(ReadOne(text, "*NUM_LINE 3"));
    EXPECT_TRUE(ReadOne(text, "*TXT_ALIGN_RIGHT"));
    EXPECT_TRUE(ReadOne(text, "*TXT_SIZE_FIT_WIDTH"));
    EXPECT_EQ(text.m_pTexText, nullptr);
    EXPECT_TRUE(ReadOne(text, "*TM_XY 30 40"));
    EXPECT_TRUE(ReadOne(text, "*TM_WH 0 20")) << "no texture for an empty box";
    EXPECT_EQ(text.m_pTexText, nullptr);
    const SFont& font = text.GetFont();
    EXPECT_STREQ(font.m_strFont, "Palatino-Bold");
    EXPECT_FLOAT_EQ(font.m_fSize, 28);
    EXPECT_EQ(font.m_numLine, 3);
    EXPECT_EQ(font.m_nMode, (uint32_t)(SModeText::MODE_RIGHT | SModeText::MODE_SHRINK));
    // A font name longer than its 31 bytes is cut; a size of 0 is refused with a log line.
    EXPECT_TRUE(ReadOne(text, "*TXT_FONT \"" + std::string(50, 'F') + "\" 0"));
    // Name and size are handled separately: the 50 characters are cut and stored, although the
    // size beside them is refused and stays 28.
    EXPECT_EQ(strlen(text.GetFont().m_strFont), 31u);
    EXPECT_FLOAT_EQ(text.GetFont().m_fSize, 28);
    EXPECT_TRUE(m_res->HasLog("font size"));

    // UTF-8 is cut at a character boundary: 200 two-byte characters do not fit in 259 bytes.
    std::string wide;
    for (int i = 0; i < 200; ++i)
    {
        wide += "\xC3\xA9";
    }
    EXPECT_TRUE(ReadOne(text, "*TXT_PRINT \"" + wide + "\""));
    // The 259 available bytes would split the 130th character, so 129 whole ones remain, 129 x 2 =
    // 258 bytes, and the last byte is the second half of a pair.
    EXPECT_EQ(strlen(text.m_szText), 258u);
    // The cast matters where char is signed: the byte would otherwise compare as a negative
    // number.
    EXPECT_EQ((unsigned char)text.m_szText[257], 0xA9);
    // Picture keywords do not apply to text.
    EXPECT_FALSE(ReadOne(text, "*IMG_STANDARD \"x.png\" { }"));
}

TEST_F(WidgetTest, ReplacedOrDetachedImagesLeaveNoChildPointingAtThem)
{
    CacheFakeTexture("box.png", 40, 40);
    CCommandWindow window;
    CWidgetCheckbox* box = window.Add(new CWidgetCheckbox(&window));
    CWidgetPicture* label = window.Add(new CWidgetPicture(&window));
    box->m_id = MakeFourCC('b', 'o', 'x', 0);
    ReadOne(*box, "*IMG_STANDARD \"box.png\" { }");
    ReadOne(*box, "*IMG_CHECK \"box.png\" { }");
    ReadOne(*label, "*IMG_STANDARD \"box.png\" { }");
    ASSERT_EQ(label->SetParent("box"), 1);
    // A second standard image replaces the first: the mark and the label follow the new one.
    ReadOne(*box, "*IMG_STANDARD \"box.png\" { *TM_XY 2 2 }");
    // Both links are compared with box->m_pImage read afresh, since the first image has been
    // replaced; a link still holding the old pointer would fail here.
    EXPECT_EQ(box->m_pImageCheck->m_pParent, box->m_pImage);
    EXPECT_EQ(label->m_pImage->m_pParent, box->m_pImage);
    // A window deleting the box lets its children go first.
    ASSERT_TRUE(window.DeleteWidget(box->m_id));
    // The box pointer is not used after the deletion; only the label, which is still in the
    // window, is looked at.
    EXPECT_EQ(label->m_pImage->m_pParent, nullptr);
}
