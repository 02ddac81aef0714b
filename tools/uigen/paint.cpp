/*
 * Draws the shapes, gradients, dice and text the picture makers are composed of, all through a
 * Cairo context that the caller passes in. CCanvas owns the image and its context from
 * construction to destruction, and Save turns the result into a file. RoundedRect only lays a
 * path, which a fill, stroke or clip must then use; the shadow, lacquer and die painters are built
 * on it. The context is the shared state: helpers leave their colour and line width set in it, so
 * a caller sets its own before each stroke or fill.
 */
#include "tools/uigen/paint.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>

namespace UiGen
{

// Components run from 0 to 1, as Cairo takes them. The extern declarations in the header give
// these constants external linkage, so all users share this one definition.
const SRgb kLacquer = {0.72, 0.11, 0.12};
const SRgb kLacquerDark = {0.42, 0.04, 0.06};
const SRgb kGold = {0.95, 0.76, 0.36};
const SRgb kGoldDark = {0.62, 0.43, 0.14};
const SRgb kIvory = {0.98, 0.95, 0.87};
const SRgb kInk = {0.12, 0.09, 0.08};

// Cairo reports a failed creation through an error object and not a null pointer, so a canvas that
// could not be made shows up as a failed Save. A new surface is fully transparent.
CCanvas::CCanvas(int width, int height) : m_nWidth(width), m_nHeight(height)
{
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_BEST);
}

CCanvas::~CCanvas()
{
    // The context holds its own reference to the surface, so both must be released before the
    // pixels are freed.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Writes beside the target and then renames, so a reader of path never meets a half-written PNG
// and an older picture survives a failed write.
bool CCanvas::Save(const std::string& path) const
{
    cairo_surface_flush(m_surface);
    const std::string temp = path + ".part";
    // The rename is tried only after the PNG was written in full.
    if (cairo_surface_write_to_png(m_surface, temp.c_str()) != CAIRO_STATUS_SUCCESS ||
        std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::fprintf(stderr, "uigen: cannot write %s\n", path.c_str());
        // Clears away the partial file after either kind of failure.
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void SetColor(cairo_t* cr, const SRgb& c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The two points are in the context's current coordinates, not relative to the path. Beyond them
// Cairo carries on the first and last stop's colour.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<SStop> stops, bool keep)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const SStop& stop : stops)
    {
        cairo_pattern_add_color_stop_rgba(gradient, stop.at, stop.color.r, stop.color.g, stop.color.b, stop.alpha);
    }
    // The context takes its own reference, so destroying the pattern at the end drops only this
    // function's share.
    cairo_set_source(cr, gradient);
    if (keep)
    {
        cairo_fill_preserve(cr);
    }
    else
    {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(gradient);
}

// Adds the outline to the current path and paints nothing.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side, where the ends become semicircles: a 38 x 10 bar
    // asked for radius 8 would get 5.
    r = std::fmin(r, std::fmin(w, h) * 0.5);
    // Without this, cairo_arc would draw a line from any current point left behind, such as the
    // one DrawText sets, to the first corner.
    cairo_new_sub_path(cr);
    // Corners go clockwise from the upper right, and cairo_arc supplies the straight sides by
    // joining each arc to the one before.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Stacks ten faint layers, widest first, so darkness builds up towards the middle. Where all
// overlap, alpha 0.55 gives 1 - 0.945^10, about 0.43, not 0.55. Callers need a margin of spread at
// the sides and 1.35 times spread below.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha)
{
    const int steps = 10;
    for (int i = steps; i >= 1; --i)
    {
        const double g = spread * i / steps;
        // The radius grows with the outline to keep its edges parallel, and the shift of 0.35
        // spread lets the shadow fall downwards.
        RoundedRect(cr, x - g, y - g + spread * 0.35, w + 2 * g, h + 2 * g, r + g);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps);
        cairo_fill(cr);
    }
}

void LacquerBody(cairo_t* cr, double x, double y, double w, double h, double r, const SRgb& top, const SRgb& bottom)
{
    // Gold rim.
    RoundedRect(cr, x, y, w, h, r);
    // Covers the full shape; the face painted over it leaves only a rim of width inset visible.
    FillLinear(cr, 0, y, 0, y + h, {{0.0, {1.0, 0.9, 0.6}, 1.0}, {0.5, kGold, 1.0}, {1.0, kGoldDark, 1.0}});

    // Lacquer face.
    const double inset = std::fmax(3.0, std::fmin(w, h) * 0.05);
    // The radius shrinks by the inset too, which keeps the rim equally wide round the corners. For
    // a body 108 across, the inset is 5.4; below 60 it stays at 3.
    RoundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, r - inset);
    FillLinear(cr, 0, y + inset, 0, y + h - inset, {{0.0, top, 1.0}, {1.0, bottom, 1.0}}, true);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke(cr);

    // Gloss on the upper half.
    cairo_save(cr);
    // Clips to the face so that the gloss cannot spill onto the gold rim.
    RoundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, r - inset);
    cairo_clip(cr);
    // Half the face's height: 48.6 for a body of 108.
    const double gh = (h - 2 * inset) * 0.5;
    RoundedRect(cr, x + inset * 2, y + inset * 1.6, w - 4 * inset, gh, r - inset * 1.5);
    FillLinear(cr, 0, y + inset, 0, y + inset + gh, {{0.0, {1, 1, 1}, 0.42}, {1.0, {1, 1, 1}, 0.03}});
    cairo_restore(cr);
}

// Every measure is a fraction of size, so a face looks alike at any scale, and a caller can turn
// it by transforming the context first.
void DieFace(cairo_t* cr, double x, double y, double size, int face)
{
    SoftShadow(cr, x, y, size, size, size * 0.18, size * 0.06, 0.35);
    RoundedRect(cr, x, y, size, size, size * 0.18);
    // The bright centre sits up and to the left of the middle, and the pips below are lit from the
    // same side.
    cairo_pattern_t* body = cairo_pattern_create_radial(x + size * 0.35, y + size * 0.3, size * 0.05, x + size * 0.5,
                                                        y + size * 0.5, size * 0.75);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 1.0, 0.99, 0.96);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 0.86, 0.82, 0.72);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, std::fmax(1.0, size * 0.02));
    cairo_set_source_rgba(cr, 0.35, 0.28, 0.2, 0.6);
    cairo_stroke(cr);

    // Pip positions as fractions of the side, the same for both axes.
    const double lo = 0.25;
    const double mid = 0.5;
    const double hi = 0.75;
    double px[6];
    double py[6];
    int n = 0;
    // Appends one pip; the arrays hold six, the most that a case below adds.
    auto add = [&](double u, double v) {
        px[n] = u;
        py[n] = v;
        ++n;
    };
    switch (face)
    {
    case 1:
        add(mid, mid);
        break;
    case 2:
        add(hi, lo);
        add(lo, hi);
        break;
    case 3:
        add(hi, lo);
        add(mid, mid);
        add(lo, hi);
        break;
    case 4:
        add(lo, lo);
        add(hi, lo);
        add(lo, hi);
        add(hi, hi);
        break;
    case 5:
        add(lo, lo);
        add(hi, lo);
        add(mid, mid);
        add(lo, hi);
        add(hi, hi);
        break;
    // Takes six, and also any value outside 1 to 5.
    default:
        add(lo, lo);
        add(hi, lo);
        add(lo, mid);
        add(hi, mid);
        add(lo, hi);
        add(hi, hi);
        break;
    }
    const bool red = face == 1 || face == 4;
    // The single pip is larger: on a 48-pixel die its radius is 8.16, against 4.56 for the others.
    const double radius = size * (face == 1 ? 0.17 : 0.095);
    for (int i = 0; i < n; ++i)
    {
        const double cx = x + px[i] * size;
        const double cy = y + py[i] * size;
        cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
        cairo_pattern_t* pip = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, radius * 0.1, cx, cy, radius);
        if (red)
        {
            cairo_pattern_add_color_stop_rgb(pip, 0.0, 0.95, 0.25, 0.22);
            cairo_pattern_add_color_stop_rgb(pip, 1.0, 0.6, 0.03, 0.05);
        }
        else
        {
            cairo_pattern_add_color_stop_rgb(pip, 0.0, 0.35, 0.3, 0.28);
            cairo_pattern_add_color_stop_rgb(pip, 1.0, 0.05, 0.04, 0.04);
        }
        cairo_set_source(cr, pip);
        cairo_fill(cr);
        cairo_pattern_destroy(pip);
    }
}

// Takes UTF-8 text and builds a new layout for each call, so no text setting carries over from one
// call to the next.
double DrawText(cairo_t* cr, const std::string& text, double x, double y, const STextStyle& style)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.family.c_str());
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size counts in pixels, not in points that depend on the screen resolution. Pango
    // wants it in units of 1/PANGO_SCALE.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout has made its own copy by now.
    pango_font_description_free(font);
    if (style.width > 0)
    {
        // Skipped for width 0, which leaves Pango's default of no wrapping.
        pango_layout_set_width(layout, (int)(style.width * PANGO_SCALE));
        // Breaks between words where it can, and inside one only when the word alone is wider than
        // the line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, style.align == 1 ? PANGO_ALIGN_CENTER
                                                        : (style.align == 2 ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT));
    pango_layout_set_line_spacing(layout, (float)style.lineSpacing);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    SetColor(cr, style.color);
    pango_cairo_show_layout(cr, layout);
    int w = 0;
    int h = 0;
    // The logical height, counting full lines and wrapped ones, not just the inked part. Callers
    // stack text by it.
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    return h;
}

} // namespace UiGen
