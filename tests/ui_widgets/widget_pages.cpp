// The pages of the reference frames, written as layout sections so that each widget is read
// through the same keywords as the game's screens.

#include <cstdio>
#include <string>

#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "tests/ui_widgets/widget_sheet.h"

using namespace Vantor3D;

namespace
{

// Builds four fixed pages of widgets for the reference frames. Each builder sets the window's
// size, collects layout text in one string and hands it to ReadWidgets in a single call. The
// contact sheet then adds widgets made in code and looks others up by id to give them states and
// values. Settle comes last, so that transitions have run before the page is used. This counter
// numbers the captions; builders that use Label set it back to zero first, which gives a page the
// same ids whatever was built before it.
int g_numLabel = 0;

// A host-rendered caption; parent links it to a widget whose look it follows.
std::string Label(float x, float y, int w, int h, const char* text, int size, bool centre,
                  const char* colour = "0.68 0.76 0.92", const char* parent = nullptr, const char* font = "Helvetica")
{
    // The remainder keeps the number to three digits, so an id is always four characters, such as
    // L007, and fits the buffer. After 1000 captions without a reset the ids would repeat.
    char id[8];
    snprintf(id, sizeof(id), "L%03d", g_numLabel++ % 1000);
    char head[512];
    // The optional parts are passed as empty strings when unused, so the format always gets its
    // full set of arguments. With parent "b1" the three last pieces join to *NODE_PARENT 'b1'.
    snprintf(head, sizeof(head),
             "*WIDGET_TEXT_DC '%s' { *TM_XY %g %g *TM_WH %d %d *TXT_FONT \"%s\" %d *TXT_COLOR %s %s%s%s%s "
             "*TXT_PRINT \"",
             id, x, y, w, h, font, size, colour, centre ? "*TXT_ALIGN_CENTER " : "", parent ? "*NODE_PARENT '" : "",
             parent ? parent : "", parent ? "'" : "");
    // The caption is joined on outside the fixed buffer, so its length is not limited by the 512
    // bytes.
    return std::string(head) + text + "\" }\n";
}

std::string Button(const char* id, float x, float y, const char* image, const char* extra = "")
{
    // The whole section must fit in 511 characters. A longer one would be cut by snprintf and lose
    // its closing brace, so extra has to stay short.
    char text[512];
    snprintf(text, sizeof(text),
             "*WIDGET_BUTTON '%s' { *TM_XY %g %g *TM_WH 100 40 *IMG_STANDARD \"%s\" { *TM_XY 0 0 } %s }\n", id, x, y,
             image, extra);
    return text;
}

void Settle(CWinUI& window)
{
    // One step of 1.0 for each widget carries the transitions started during setup forward, so the
    // page does not depend on real time.
    for (CWidget* widget : window.m_vWidget)
    {
        widget->Update(1.0);
    }
}

CWidget* Find(CWinUI& window, const char* id)
{
    // Callers use the result without checking it, so the id has to belong to a widget already in
    // the window.
    return window.FindWidget(CWidget::MakeIdFromText(id));
}

// A plain widget with the default draw in the skin's colours.
CWidget* AddPlain(CWinUI& window, CWidget* widget, float x, float y, int w, int h, uint32_t bits)
{
    widget->m_fX = x;
    widget->m_fY = y;
    widget->m_nW = w;
    widget->m_nH = h;
    widget->SetDefaultDraw(bits, 2.0f, 3.0f, 4.0f);
    // The colours belong to the shape that CreateRect returns, so they can only be set after this
    // call.
    CShape* rect = widget->CreateRect(16, 10.0f);
    rect->m_colorFill = ColorRGBA(58, 170, 196, 255);
    rect->m_colorLine = ColorRGBA(214, 244, 255, 255);
    // Added at the end of the list, behind the widgets read from the layout. The pointer is
    // returned so that the caller can go on to set a state.
    window.m_vWidget.push_back(widget);
    return widget;
}

} // namespace

// The order matters: the text is read first, then the plain widgets are added, and only then are
// states set, because Find needs the widgets to exist.
void BuildContactSheet(CWinUI& window)
{
    window.m_nW = 640;
    window.m_nH = 480;
    g_numLabel = 0;
    std::string page;
    page += Label(20, 8, 400, 30, "Widget contact sheet", 22, false, "1 0.86 0.55", nullptr, "Helvetica-Bold");

    // Buttons in each state; each label follows its button's look.
    const char* states[] = {"standard", "over", "down", "disabled", "down image"};
    // Columns are 120 apart, so the fifth button runs from 500 to 600 inside the 640-wide window.
    // It is the only one with an image of its own for the pressed state.
    for (int i = 0; i < 5; ++i)
    {
        const float x = 20.0f + 120.0f * (float)i;
        char id[8];
        snprintf(id, sizeof(id), "b%d", i);
        // Widgets earlier in a layout are in front: the caption before its button.
        page += Label(x, 42, 100, 18, states[i], 12, true);
        page += Label(x, 62, 100, 40, "Throw", 17, true, "1 1 1", id, "Helvetica-Bold");
        page += Button(id, x, 62, i == 4 ? "skin/button_blue.png" : "skin/button.png",
                       i == 4 ? "*IMG_MOUSEDOWN \"skin/button_down.png\" { *TM_XY 0 0 }" : "");
    }

    // Check boxes and the default draw.
    const char* boxes[] = {"off", "on", "dim", "tint"};
    // Boxes 40 wide stand 58 apart. A caption as wide as the spacing starts (58 - 40) / 2 = 9 to
    // the left, which centres it over its box. The fourth box gets no check image, so its checked
    // state has to show without a mark.
    for (int i = 0; i < 4; ++i)
    {
        const float x = 20.0f + 58.0f * (float)i;
        char id[8];
        snprintf(id, sizeof(id), "c%d", i);
        page += Label(x - 9, 118, 58, 18, boxes[i], 11, true);
        char text[512];
        snprintf(text, sizeof(text),
                 "*WIDGET_CHECKBOX '%s' { *TM_XY %g 138 *TM_WH 40 40 *IMG_STANDARD \"skin/box.png\" { *TM_XY 0 0 } "
                 "%s }\n",
                 id, x, i < 3 ? "*IMG_CHECK \"skin/tick.png\" { *TM_XY 0 0 }" : "");
        page += text;
    }
    const char* draws[] = {"fill", "outline", "shadow", "pressed"};
    // Only the captions are written here. The widgets below them are added in code after the text
    // is read, at the same x values: 262, 354, 446 and 538.
    for (int i = 0; i < 4; ++i)
    {
        page += Label(262.0f + 92.0f * (float)i, 118, 80, 18, draws[i], 12, true);
    }

    // Sliders, bars and pies.
    page += Label(20, 196, 200, 18, "slider: 0 of 6, 3 of 6 held", 12, false);
    // The button nested in each slider is its thumb. At 28 wide on a track of 200 it can travel
    // 172 units, the figure used further down to find the held thumb.
    for (int i = 0; i < 2; ++i)
    {
        char text[640];
        snprintf(text, sizeof(text),
                 "*WIDGET_SLIDER 's%d' { *TM_XY 20 %d *TM_WH 200 28 *NUM_DATA 6 "
                 "*IMG_STANDARD \"skin/track.png\" { *TM_XY 0 6 *PIVOT 0 0 } "
                 "*WIDGET_BUTTON 't%d' { *TM_WH 28 28 *IMG_STANDARD \"skin/thumb.png\" { *TM_XY 0 0 } } }\n",
                 i, 216 + 40 * i, i);
        page += text;
    }
    page += Label(250, 196, 200, 18, "bars: left 2/3, right 0.4, plain", 12, false);
    // Each track picture follows its bar in the text, which places it behind. The first bar is
    // never given a value and so keeps the starting two thirds.
    page += "*WIDGET_PROGRESS 'p0' { *TM_XY 250 222 *IMG_STANDARD \"skin/bar.png\" { } }\n"
            "*WIDGET_PICTURE 'bk0' { *TM_XY 250 222 *IMG_STANDARD \"skin/track.png\" { } }\n"
            "*WIDGET_PROGRESS 'p1' { *TM_XY 250 262 *PROGRESS_TO 0 *IMG_STANDARD \"skin/bar.png\" { } }\n"
            "*WIDGET_PICTURE 'bk1' { *TM_XY 250 262 *IMG_STANDARD \"skin/track.png\" { } }\n"
            "*WIDGET_PROGRESS 'p2' { *TM_XY 250 290 *TM_WH 200 6 }\n";
    page += Label(470, 196, 160, 18, "pies: 0.3 cw, 0.75 ccw", 12, false);
    page += "*WIDGET_PROGRESS 'q0' { *TM_XY 478 218 *PROGRESS_TO 4 *IMG_STANDARD \"skin/pie.png\" { } }\n"
            "*WIDGET_PROGRESS 'q1' { *TM_XY 556 218 *PROGRESS_TO 5 *IMG_STANDARD \"skin/pie.png\" { } }\n";

    // Frame, bitmap-font text, sprite cells and keys.
    page += Label(20, 310, 150, 18, "nine-slice frame", 12, false);
    page += Label(20, 364, 150, 30, "Score", 18, true, "1 0.86 0.55", nullptr, "Helvetica-Bold");
    // Comes after the "Score" caption so that the panel lies behind the text.
    page += "*WIDGET_FRAME 'f0' { *TM_XY 20 330 *TM_WH 150 96 *IMG_STANDARD \"skin/panel.png\" { } *SPRITE 0 0 3 3 }\n";
    page += Label(190, 310, 190, 18, "bitmap font: outline, shadow", 12, false);
    // The font sheet has 16 by 6 = 96 cells and starts at the space, code 32, so it reaches up to
    // code 127.
    page += "*WIDGET_ASCII 'a0' { *TM_XY 190 336 *TM_WH 16 24 *COMMENT \"SCORE 1234\" *ASCII_ORIGIN ' ' "
            "*TXT_COLOR 1 0.85 0.4 *TXT_COLOR_BK 0.35 0.12 0 *TXT_OUTLINE 1 1 "
            "*IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n"
            "*WIDGET_ASCII 'a1' { *TM_XY 190 372 *TM_WH 16 24 *COMMENT \"x4 Bonus!\" *ASCII_ORIGIN ' ' "
            "*TXT_COLOR 0.55 1 0.6 *TXT_COLOR_BK 0.05 0.4 0.15 *TXT_SHADOW 1 ( 2 2 ) "
            "*IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n";
    page += Label(400, 310, 230, 18, "sprite cells 1 to 6", 12, false);
    // The cell is given as column and row of a 4 by 2 sheet: f = 5 becomes column 1, row 1. Six of
    // the eight cells are shown.
    for (int f = 0; f < 6; ++f)
    {
        char text[256];
        snprintf(text, sizeof(text),
                 "*WIDGET_PICTURE 'd%d' { *TM_XY %d 330 *TM_WH 32 32 *IMG_STANDARD \"skin/dice.png\" { *TM_XY 0 0 "
                 "*PIVOT 16 16 } *SPRITE %d %d 4 2 }\n",
                 f, 400 + 38 * f, f % 4, f / 4);
        page += text;
    }
    page += Label(400, 372, 230, 18, "keys: turn 30, scale 1.4, red, alpha 0.5", 11, false);
    const char* keys[] = {"*ROT 30", "*SCALE 1.4 1.4", "*RGB 1 0.45 0.45", "*ALPHA 0.5"};
    // A pivot of 16 16 is the middle of a 32-unit picture. Turned by 30 degrees it is about 44
    // wide, and scaled by 1.4 about 45, so a spacing of 56 keeps neighbours apart.
    for (int k = 0; k < 4; ++k)
    {
        char text[320];
        snprintf(text, sizeof(text),
                 "*WIDGET_PICTURE 'k%d' { *TM_XY %d 400 *TM_WH 32 32 *IMG_STANDARD \"skin/dice.png\" { *TM_XY 0 0 "
                 "*PIVOT 16 16 *KEY { %s } } *SPRITE %d 0 4 2 }\n",
                 k, 404 + 56 * k, keys[k], k % 4);
        page += text;
    }
    page += Label(190, 410, 190, 18, "shapes: rounded, marker, fan", 12, false);
    ReadWidgets(window, page);

    // Default draws: fill; fill and outline; with drop shadow; a pressed default-draw button.
    AddPlain(window, new CWidget(&window), 262, 138, 80, 40, CWidget::FLAG_DRAW_FILL);
    AddPlain(window, new CWidget(&window), 354, 138, 80, 40, CWidget::FLAG_DRAW_FILL | CWidget::FLAG_DRAW_OUTLINE);
    AddPlain(window, new CWidget(&window), 446, 138, 80, 40, CWidget::FLAG_DRAW_MASK);
    AddPlain(window, new CWidgetButton(&window), 538, 138, 80, 40, CWidget::FLAG_DRAW_MASK)->SetState(WIDGET_STATE_DOWN);

    // The captions name these buttons as parents, so they follow the states set here. The first
    // button is left alone as the standard look.
    Find(window, "b1")->SetState(WIDGET_STATE_OVER);
    Find(window, "b2")->SetState(WIDGET_STATE_DOWN);
    Find(window, "b3")->SetEnable(false);
    Find(window, "b4")->SetState(WIDGET_STATE_DOWN);
    Find(window, "c1")->SetChecked(true);
    Find(window, "c2")->SetChecked(true);
    Find(window, "c2")->SetEnable(false);
    Find(window, "c3")->SetChecked(true);
    // The casts here and below are unchecked, so each id must name a widget of exactly that kind.
    static_cast<CWidgetSlider*>(Find(window, "s1"))->SetSliderXY(3, 0);
    // Held on the thumb, which index 3 puts at 20 + 172 * 3 / 5.
    Find(window, "s1")->OnMouseDown(20 + 103 + 14, 256 + 14);
    // Durations of 0 set the values at once, so they do not rely on Settle.
    static_cast<CWidgetProgress*>(Find(window, "p1"))->SetProgress(0.4f, 0.0f);
    static_cast<CWidgetProgress*>(Find(window, "p2"))->SetProgress(0.85f, 0.0f);
    static_cast<CWidgetProgress*>(Find(window, "q0"))->SetProgress(0.3f, 0.0f);
    static_cast<CWidgetProgress*>(Find(window, "q1"))->SetProgress(0.75f, 0.0f);
    Settle(window);
}

// The first frame has the sheet's own size and shows it unstretched. In the others only the parts
// between the corners grow: 232 by 64 leaves a middle of 200 by 32, and 296 by 98 one of 264 by
// 66. Each caption has the same rectangle as its frame and is written before it, so it is centred
// and in front.
void BuildNineSlice(CWinUI& window)
{
    window.m_nW = 320;
    window.m_nH = 200;
    g_numLabel = 0;
    std::string page;
    // Three sizes from the same 48-pixel sheet: the corners keep their 16 pixels.
    page += Label(76, 12, 232, 64, "232 x 64", 16, true, "0.8 0.88 1");
    page += Label(12, 90, 296, 98, "296 x 98", 18, true, "0.8 0.88 1");
    page += "*WIDGET_FRAME 'f0' { *TM_XY 12 12 *TM_WH 48 48 *IMG_STANDARD \"skin/panel.png\" { } *SPRITE 0 0 3 3 }\n"
            "*WIDGET_FRAME 'f1' { *TM_XY 76 12 *TM_WH 232 64 *IMG_STANDARD \"skin/panel.png\" { } *SPRITE 0 0 3 3 }\n"
            "*WIDGET_FRAME 'f2' { *TM_XY 12 90 *TM_WH 296 98 *IMG_STANDARD \"skin/panel.png\" { } *SPRITE 0 0 3 3 }\n";
    ReadWidgets(window, page);
    Settle(window);
}

// No captions are used here, so the label counter is left as it is. Six cells of 16 units make
// "Centre" 96 wide, from 112 to 208, and the seven of "Right 3" reach from 200 to 312.
void BuildAsciiText(CWinUI& window)
{
    window.m_nW = 320;
    window.m_nH = 160;
    std::string page;
    // Left from x 8, centred on 160, right-aligned to 312; then outline and shadow.
    page += "*WIDGET_ASCII 'l' { *TM_XY 8 8 *TM_WH 16 24 *COMMENT \"Left 12\" *ASCII_ORIGIN ' ' "
            "*IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n"
            "*WIDGET_ASCII 'c' { *TM_XY 160 40 *TM_WH 16 24 *COMMENT \"Centre\" *ASCII_ORIGIN ' ' *TXT_ALIGN_CENTER "
            "*TXT_COLOR 0.5 0.85 1 *IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n"
            "*WIDGET_ASCII 'r' { *TM_XY 312 72 *TM_WH 16 24 *COMMENT \"Right 3\" *ASCII_ORIGIN ' ' *TXT_ALIGN_RIGHT "
            "*TXT_COLOR 1 0.6 0.5 *IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n"
            "*WIDGET_ASCII 'o' { *TM_XY 8 116 *TM_WH 16 24 *COMMENT \"Outline\" *ASCII_ORIGIN ' ' *TXT_OUTLINE 2 2 "
            "*TXT_COLOR 1 0.9 0.45 *TXT_COLOR_BK 0.45 0.15 0 *IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n"
            "*WIDGET_ASCII 's' { *TM_XY 180 116 *TM_WH 16 24 *COMMENT \"Shadow\" *ASCII_ORIGIN ' ' *TXT_SHADOW 1 ( 3 3 ) "
            "*TXT_COLOR_BK 0.85 0.2 0.35 *IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n";
    ReadWidgets(window, page);
    Settle(window);
}

void BuildHostText(CWinUI& window)
{
    window.m_nW = 360;
    window.m_nH = 200;
    g_numLabel = 0;
    std::string page;
    page += Label(20, 16, 320, 36, "Throw the dice!", 24, false, "1 0.86 0.55", nullptr, "Helvetica-Bold");
    page += Label(20, 56, 320, 36, "Four of a kind", 22, true, "1 1 1");
    // The text is written as escaped UTF-8 bytes, so it does not depend on the encoding the
    // compiler assumes for this source.
    page += Label(20, 100, 320, 40, "\xE6\x93\xB2\xE9\xAA\xB0\xE5\xAD\x90", 28, false, "0.6 0.9 1");
    page += Label(20, 146, 320, 40, "\xE5\x9B\x9B\xE9\xA1\x86\xE9\xAA\xB0\xE5\xAD\x90 \xE4\xB8\x80\xE8\x89\xB2", 26, true,
                  "1 0.7 0.6");
    // Written last so that the panel lies behind all four captions. Its 348 by 188 leaves a margin
    // of 6 on every side of the window.
    page += "*WIDGET_FRAME 'bg' { *TM_XY 6 6 *TM_WH 348 188 *IMG_STANDARD \"skin/panel.png\" { } *SPRITE 0 0 3 3 }\n";
    ReadWidgets(window, page);
    Settle(window);
}
