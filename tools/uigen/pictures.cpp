/*
 * Paints the game's buttons, check boxes, title, panels and bands, each into a PNG in the given
 * directory. MakeScreenPictures runs the painters one after another and reports whether all
 * succeeded. Each painter makes its own canvas, draws from back to front and saves, so no drawing
 * state passes from one picture to the next. The round buttons and check boxes share one body, and
 * small icon functions draw on top of it in the coordinates of a 128-pixel canvas.
 */
#include "tools/uigen/pictures.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "tools/uigen/paint.h"

namespace UiGen
{

namespace
{

// Side of the round pictures. Several icons use plain coordinates that assume 128, so they would
// not follow a change here.
const int kRound = 128;
// Blue bodies mark the help and share buttons, set apart from the red ones.
const SRgb kBlueTop = {0.2, 0.42, 0.78};
const SRgb kBlueBottom = {0.06, 0.16, 0.42};
// Greyish body for the unchecked state of the check boxes.
const SRgb kMuteTop = {0.38, 0.34, 0.33};
const SRgb kMuteBottom = {0.16, 0.14, 0.14};

// Leaves a margin of 10 for the shadow: with spread 7 it reaches down to 10 + 108 + 7 + 2.45 =
// 127.45, just within the canvas.
void RoundBody(cairo_t* cr, const SRgb& top, const SRgb& bottom)
{
    const double d = 108;
    const double o = (kRound - d) / 2;
    SoftShadow(cr, o, o, d, d, d / 2, 7, 0.55);
    // Raised by 2, which puts the centre of the button at (64, 62). The icons are laid out around
    // that height.
    LacquerBody(cr, o, o - 2, d, d, d / 2, top, bottom);
}

// Icons are drawn in ivory with a thin dark edge so they read on red and on grey.
void InkIcon(cairo_t* cr)
{
    // Expects the icon's outline as the current path and uses it twice, for fill and edge.
    // Afterwards the path is empty and the line width is 1.5, so a caller that strokes next must
    // set its own.
    cairo_set_source_rgb(cr, kIvory.r, kIvory.g, kIvory.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.2, 0.02, 0.02, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void PlusMinus(cairo_t* cr, bool plus)
{
    const double c = kRound / 2.0;
    // Follows the body's 2-pixel lift.
    const double cy = c - 2;
    // Half the length of a bar; with half the thickness below, a bar measures 60 x 16.
    const double l = 30;
    const double t = 8;
    if (plus)
    {
        // One outline, so the edge does not cross the middle.
        const double pts[12][2] = {{-t, -l}, {t, -l}, {t, -t}, {l, -t}, {l, t}, {t, t},
                                   {t, l},   {-t, l}, {-t, t}, {-l, t}, {-l, -t}, {-t, -t}};
        // Offsets from the centre, clockwise from the upper left corner of the top arm.
        cairo_move_to(cr, c + pts[0][0], cy + pts[0][1]);
        for (int i = 1; i < 12; ++i)
        {
            cairo_line_to(cr, c + pts[i][0], cy + pts[i][1]);
        }
        cairo_close_path(cr);
        // Rounds the corners of the edge that InkIcon strokes, not those of the fill.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    else
    {
        RoundedRect(cr, c - l, cy - t, 2 * l, 2 * t, t * 0.6);
    }
    InkIcon(cr);
}

void Arrow(cairo_t* cr)
{
    const double c = kRound / 2.0;
    // Starts at the tip, (34, 62), and goes clockwise. The head spans y = 36 to 88 and the shaft
    // 51 to 73, both centred on 62.
    cairo_move_to(cr, c - 30, c - 2);
    cairo_line_to(cr, c - 4, c - 28);
    cairo_line_to(cr, c - 4, c - 13);
    cairo_line_to(cr, c + 28, c - 13);
    cairo_line_to(cr, c + 28, c + 9);
    cairo_line_to(cr, c - 4, c + 9);
    cairo_line_to(cr, c - 4, c + 24);
    cairo_close_path(cr);
    InkIcon(cr);
}

// Text, so it goes through DrawText and has no dark edge like the other icons.
void Question(cairo_t* cr)
{
    STextStyle style;
    style.family = "P052";
    style.bold = true;
    style.size = 76;
    style.align = 1;
    // Centring needs the full canvas width as its box.
    style.width = kRound;
    style.color = kIvory;
    DrawText(cr, "?", 0, 10, style);
}

void Share(cairo_t* cr)
{
    // The left knob comes first, then the two on the right. The line below runs from one right
    // knob through the left one to the other.
    const double pts[3][2] = {{40, 62}, {84, 38}, {84, 86}};
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgb(cr, kIvory.r, kIvory.g, kIvory.b);
    cairo_move_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    cairo_stroke(cr);
    // Knobs are painted after the lines to cover their ends. Each is filled on its own, since arcs
    // gathered in one path would be joined by lines.
    for (const auto& p : pts)
    {
        cairo_arc(cr, p[0], p[1], 12, 0, 2 * M_PI);
        InkIcon(cr);
    }
}

// Keeps to x = 30 to 66, leaving the right side for the waves or the cross.
void Speaker(cairo_t* cr)
{
    cairo_move_to(cr, 30, 50);
    cairo_line_to(cr, 46, 50);
    cairo_line_to(cr, 66, 32);
    cairo_line_to(cr, 66, 92);
    cairo_line_to(cr, 46, 74);
    cairo_line_to(cr, 30, 74);
    cairo_close_path(cr);
    InkIcon(cr);
}

void Waves(cairo_t* cr)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, kGold.r, kGold.g, kGold.b);
    for (int i = 0; i < 2; ++i)
    {
        // Radii 14 and 27 around the middle of the speaker's front edge. Each arc opens 56.25
        // degrees up and down and is stroked separately so the two are not linked.
        const double r = 14 + i * 13;
        cairo_arc(cr, 66, 62, r, -M_PI / 3.2, M_PI / 3.2);
        cairo_stroke(cr);
    }
}

void Cross(cairo_t* cr)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgb(cr, 0.95, 0.35, 0.3);
    cairo_move_to(cr, 76, 50);
    cairo_line_to(cr, 98, 74);
    // Begins a second, separate line, so one stroke paints both bars. They cross at (87, 62).
    cairo_move_to(cr, 98, 50);
    cairo_line_to(cr, 76, 74);
    cairo_stroke(cr);
}

// Only the bullets take the given colour; the bars stay ivory in both states of the check box.
void ListIcon(cairo_t* cr, const SRgb& dot)
{
    for (int i = 0; i < 3; ++i)
    {
        // Rows at y = 40, 62 and 84, so the middle one is level with the button's centre.
        const double y = 40 + i * 22;
        RoundedRect(cr, 34, y - 8, 16, 16, 4);
        cairo_set_source_rgb(cr, dot.r, dot.g, dot.b);
        cairo_fill(cr);
        RoundedRect(cr, 56, y - 5, 38, 10, 5);
        InkIcon(cr);
    }
}

// The icon is a plain function pointer, so a lambda passed here cannot capture anything.
bool Round(const std::string& out, const std::string& name, const SRgb& top, const SRgb& bottom,
           void (*icon)(cairo_t*))
{
    CCanvas canvas(kRound, kRound);
    RoundBody(canvas.cr(), top, bottom);
    icon(canvas.cr());
    return canvas.Save(out + "/" + name);
}

bool Colour(const std::string& out)
{
    CCanvas canvas(kRound, kRound);
    cairo_t* cr = canvas.cr();
    RoundBody(cr, kLacquer, kLacquerDark);
    // An ivory die and a blue one, overlapping.
    DieFace(cr, 28, 26, 44, 5);
    // The blue die is drawn by hand because DieFace has fixed ivory colours. It covers the lower
    // right corner of the first die, which ends at (72, 70).
    cairo_save(cr);
    RoundedRect(cr, 56, 52, 44, 44, 8);
    cairo_set_source_rgb(cr, 0.12, 0.28, 0.62);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A quarter, a half and three quarters along the 44-pixel side. This diagonal falls to the
    // right, whereas the three in DieFace rises.
    const double pips[3][2] = {{67, 63}, {78, 74}, {89, 85}};
    for (const auto& p : pips)
    {
        cairo_arc(cr, p[0], p[1], 4.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return canvas.Save(out + "/btn_clr.png");
}

// Both states have the same size and the same speaker position, so switching pictures changes only
// the colour and the mark beside it.
bool Sound(const std::string& out)
{
    CCanvas off(kRound, kRound);
    RoundBody(off.cr(), kMuteTop, kMuteBottom);
    Speaker(off.cr());
    Cross(off.cr());
    CCanvas on(kRound, kRound);
    RoundBody(on.cr(), kLacquer, kLacquerDark);
    Speaker(on.cr());
    Waves(on.cr());
    // If the first save fails, the second is not tried; either failure gives false.
    return off.Save(out + "/chk_snd.png") && on.Save(out + "/chk_snd_on.png");
}

// Two states like those of Sound, told apart by the body and the colour of the bullets.
bool History(const std::string& out)
{
    CCanvas off(kRound, kRound);
    RoundBody(off.cr(), kMuteTop, kMuteBottom);
    ListIcon(off.cr(), {0.6, 0.55, 0.5});
    CCanvas on(kRound, kRound);
    RoundBody(on.cr(), kLacquer, kLacquerDark);
    ListIcon(on.cr(), kGold);
    return off.Save(out + "/chk_hist.png") && on.Save(out + "/chk_hist_on.png");
}

bool PlayButton(const std::string& out)
{
    CCanvas canvas(560, 150);
    cairo_t* cr = canvas.cr();
    // Radius 59 is half of 118, so both ends are semicircles. The shadow ends at y = 143.5 of the
    // 150 available.
    SoftShadow(cr, 14, 12, 532, 118, 59, 10, 0.6);
    LacquerBody(cr, 14, 8, 532, 118, 59, kLacquer, kLacquerDark);
    // A die on the left end of the pill, where the caption does not reach.
    DieFace(cr, 40, 31, 72, 5);
    return canvas.Save(out + "/btn_play.png");
}

bool Logo(const std::string& out)
{
    CCanvas canvas(720, 330);
    cairo_t* cr = canvas.cr();
    // Two tumbling dice behind the title.
    cairo_save(cr);
    // With the origin at the die's centre, the turn leaves it in place; drawing from -60 with side
    // 120 centres the face on that origin. A negative angle tips it to the left, the positive one
    // below to the right.
    cairo_translate(cr, 200, 86);
    cairo_rotate(cr, -0.28);
    DieFace(cr, -60, -60, 120, 6);
    // Undoes both move and turn, so the next die is placed from the canvas corner again.
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 530, 80);
    cairo_rotate(cr, 0.22);
    DieFace(cr, -52, -52, 104, 4);
    cairo_restore(cr);

    // Built by hand because DrawText can paint only in one flat colour, while the title needs its
    // letter outlines as a path.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("P052 Bold");
    pango_font_description_set_absolute_size(font, 118 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, "Dice Bowl", -1);
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // Centres by the measured width: a title 560 wide would start at x = 80.
    const double x = (720 - w) / 2.0;
    const double y = 168;
    // Dark outline, then a gold gradient fill.
    cairo_move_to(cr, x, y + 6);
    pango_cairo_layout_path(cr, layout);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Half of the 10 lies outside the letters. The gold fill after it covers the inner half, so an
    // outline of 5 remains.
    cairo_set_line_width(cr, 10);
    SetColor(cr, kLacquerDark);
    // Keeps the letters as the path for the gradient fill.
    cairo_stroke_preserve(cr);
    // Starts and ends 20 pixels inside the layout's box, because the letters do not fill its whole
    // height and would otherwise miss the ends of the gradient.
    FillLinear(cr, 0, y + 20, 0, y + h - 20, {{0.0, {1.0, 0.93, 0.66}, 1.0},
                                              {0.55, kGold, 1.0},
                                              {1.0, {0.78, 0.52, 0.18}, 1.0}});
    g_object_unref(layout);
    return canvas.Save(out + "/logo.png");
}

// The given alpha applies to the dark fill alone; the two gold lines have their own opacities.
// Outside the rounded shape the picture stays transparent.
bool Panel(const std::string& out, const std::string& name, int w, int h, double alpha)
{
    CCanvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 6, 6, w - 12, h - 12, 36);
    FillLinear(cr, 0, 0, 0, h, {{0.0, {0.16, 0.07, 0.05}, alpha}, {1.0, {0.08, 0.03, 0.03}, alpha}}, true);
    cairo_set_line_width(cr, 3);
    SetColor(cr, kGold, 0.75);
    cairo_stroke(cr);
    // A fainter second line, 8 pixels inside the first.
    RoundedRect(cr, 14, 14, w - 28, h - 28, 30);
    cairo_set_line_width(cr, 1.2);
    SetColor(cr, kGold, 0.35);
    cairo_stroke(cr);
    return canvas.Save(out + "/" + name);
}

bool Bar(const std::string& out)
{
    CCanvas canvas(800, 200);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, 800, 200);
    // Starts fully transparent so the bar has no visible upper edge, and reaches 0.55 opacity at
    // 0.35 x 200 = 70 pixels down.
    FillLinear(cr, 0, 0, 0, 200, {{0.0, {0.1, 0.04, 0.03}, 0.0},
                                  {0.35, {0.1, 0.04, 0.03}, 0.55},
                                  {1.0, {0.06, 0.02, 0.02}, 0.8}});
    cairo_rectangle(cr, 40, 56, 720, 2);
    // Runs sideways, so the thin line fades out towards both ends.
    FillLinear(cr, 40, 0, 760, 0, {{0.0, kGold, 0.0}, {0.5, kGold, 0.8}, {1.0, kGold, 0.0}});
    return canvas.Save(out + "/bar.png");
}

bool Row(const std::string& out)
{
    CCanvas canvas(300, 56);
    cairo_t* cr = canvas.cr();
    // Radius 26 is half the height of 52, giving round ends.
    RoundedRect(cr, 2, 2, 296, 52, 26);
    // Denser on the left, at 0.72, than on the right, at 0.35.
    FillLinear(cr, 0, 0, 300, 0, {{0.0, {0.1, 0.03, 0.02}, 0.72}, {1.0, {0.1, 0.03, 0.02}, 0.35}}, true);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, kGold, 0.5);
    cairo_stroke(cr);
    return canvas.Save(out + "/row.png");
}

// The band behind the leaning-die hint, so the line reads on the light and dark grain alike.
bool HintBand(const std::string& out)
{
    CCanvas canvas(720, 64);
    cairo_t* cr = canvas.cr();
    RoundedRect(cr, 2, 4, 716, 56, 28);
    // Opacity climbs over the first 15 percent, or 108 pixels, holds until 612 and falls again, so
    // the band has no hard ends.
    FillLinear(cr, 0, 0, 720, 0, {{0.0, {0.1, 0.03, 0.02}, 0.0},
                                  {0.15, {0.1, 0.03, 0.02}, 0.7},
                                  {0.85, {0.1, 0.03, 0.02}, 0.7},
                                  {1.0, {0.1, 0.03, 0.02}, 0.0}});
    return canvas.Save(out + "/hint.png");
}

// The hidden "p_FB" label: only its size matters to the program (faces are cut from the dice
// texture with it), so it is the dice texture's size; a person opening it sees the face cells.
bool FaceSheet(const std::string& out)
{
    CCanvas canvas(512, 256);
    cairo_t* cr = canvas.cr();
    // Upper left corners of 128-pixel cells, indexed by the face number itself; entry 0 only fills
    // the unused place. Two of the eight cells stay empty.
    const int cells[7][2] = {{0, 0}, {0, 0}, {0, 128}, {128, 128}, {384, 128}, {256, 128}, {256, 0}};
    for (int face = 1; face <= 6; ++face)
    {
        // A margin of 14 on each side centres the 100-pixel die in its cell: face 4 goes to (398,
        // 142).
        DieFace(cr, cells[face][0] + 14, cells[face][1] + 14, 100, face);
    }
    return canvas.Save(out + "/p_FB.png");
}

} // namespace

// Returns true only when each picture was saved. The directory must exist beforehand.
bool MakeScreenPictures(const std::string& out)
{
    bool ok = true;
    // Each painter stands left of && ok, so it runs even if an earlier one failed. The lambda
    // binds the plus or minus choice, since Round accepts only a function taking the context.
    ok = Round(out, "btn_add.png", kLacquer, kLacquerDark, [](cairo_t* cr) { PlusMinus(cr, true); }) && ok;
    ok = Round(out, "btn_del.png", kLacquer, kLacquerDark, [](cairo_t* cr) { PlusMinus(cr, false); }) && ok;
    ok = Round(out, "btn_back.png", kLacquer, kLacquerDark, Arrow) && ok;
    ok = Round(out, "btn_help.png", kBlueTop, kBlueBottom, Question) && ok;
    ok = Round(out, "btn_share.png", kBlueTop, kBlueBottom, Share) && ok;
    ok = Colour(out) && ok;
    ok = Sound(out) && ok;
    ok = History(out) && ok;
    ok = PlayButton(out) && ok;
    ok = Logo(out) && ok;
    ok = Panel(out, "panel.png", 680, 560, 0.78) && ok;
    ok = Bar(out) && ok;
    ok = Row(out) && ok;
    ok = HintBand(out) && ok;
    ok = FaceSheet(out) && ok;
    return ok;
}

} // namespace UiGen
