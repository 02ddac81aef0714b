/*
 * Draws a string into a new RGBA bitmap sized to hold it. The font name is mapped to a family, the
 * text is laid out on a throwaway surface to learn its size, and in shrink mode it is laid out
 * again at smaller sizes. The last layout is then drawn on a surface padded for its effects, from
 * back to front: blurred shadow, outline, fill. Finally the pixels are converted and copied out.
 * The layout and surfaces are created and released within one call.
 */
#include "platform/host/text_renderer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace Host
{

namespace
{

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
    {
        c = (char)std::tolower((unsigned char)c);
    }
    return out;
}

// compare clips its range to the string, so a name shorter than the prefix is a mismatch and not
// an error.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Builds a new layout for one font size. The caller owns it and must unref it, as the shrink
// search does before each new try.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextDefinition& def, float size)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    bool bold = false;
    bool italic = false;
    const std::string family = MapFontFamily(def.fontName, bold, italic);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, not points, so 16 means 16 pixels, given in steps of
    // 1/PANGO_SCALE. The floor of 1 keeps a zero or negative size from reaching Pango.
    pango_font_description_set_absolute_size(font, std::max(1.0f, size) * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (def.wrap && def.boxWidth > 0)
    {
        pango_layout_set_width(layout, def.boxWidth * PANGO_SCALE);
        // Breaks fall between words, and inside a word only when it does not fit on a line by
        // itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    switch (def.alignH)
    {
    case TextAlignH::LEFT:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignH::CENTER:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignH::RIGHT:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    }
    pango_layout_set_text(layout, text.c_str(), (int)text.size());
    return layout;
}

// A box blur of the given radius over an 8-bit mask, rows then columns.
void BoxBlur(unsigned char* data, int w, int h, int stride, int radius)
{
    if (radius <= 0 || w <= 0 || h <= 0)
    {
        return;
    }
    // Results collect in a side buffer because later pixels still need their unblurred neighbours.
    // It is sized for the longer side so that both passes can share it.
    std::vector<unsigned char> line((size_t)std::max(w, h));
    const int span = 2 * radius + 1;
    for (int y = 0; y < h; ++y)
    {
        unsigned char* row = data + (size_t)y * stride;
        for (int x = 0; x < w; ++x)
        {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
            {
                const int xx = x + k;
                // Pixels beyond the edge count as 0 while the divisor stays the full span, so
                // coverage fades at the borders. With radius 1, a lone 255 becomes 85 in three
                // pixels of its row, and the column pass turns that into 28 in nine pixels.
                sum += (xx >= 0 && xx < w) ? row[xx] : 0;
            }
            line[x] = (unsigned char)(sum / span);
        }
        std::copy(line.begin(), line.begin() + w, row);
    }
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
        {
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
            {
                const int yy = y + k;
                sum += (yy >= 0 && yy < h) ? data[(size_t)yy * stride + x] : 0;
            }
            line[y] = (unsigned char)(sum / span);
        }
        for (int y = 0; y < h; ++y)
        {
            data[(size_t)y * stride + x] = line[y];
        }
    }
}

// Opacity scales only the alpha: 255 with opacity 0.5 gives 0.5. Cairo takes colour components
// that are not premultiplied here.
void SetSource(cairo_t* cr, const uint8_t rgba[4], float opacity)
{
    cairo_set_source_rgba(cr, rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, rgba[3] / 255.0 * opacity);
}

} // namespace

std::string MapFontFamily(const std::string& fontName, bool& bold, bool& italic)
{
    const std::string lower = Lower(fontName);
    // Both flags are overwritten before any return, so they hold for every mapping:
    // "Arial-BoldItalic" gives DejaVu Sans with both set.
    bold = lower.find("bold") != std::string::npos;
    italic = lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
    if (lower.empty() || StartsWith(lower, "helvetica") || StartsWith(lower, "arial") ||
        StartsWith(lower, "verdana"))
    {
        return "DejaVu Sans";
    }
    if (StartsWith(lower, "palatino") || StartsWith(lower, "book antiqua"))
    {
        return "P052";
    }
    if (StartsWith(lower, "times"))
    {
        return "Nimbus Roman";
    }
    if (StartsWith(lower, "courier"))
    {
        return "Nimbus Mono PS";
    }
    if (StartsWith(lower, "georgia"))
    {
        return "DejaVu Serif";
    }
    // Anything else by its family part; fontconfig substitutes what it does not have.
    const size_t dash = fontName.find('-');
    // The name keeps its own spelling, not the lower-cased copy, and loses its style suffix:
    // "Name-Bold" becomes "Name", with the weight carried by the flag.
    return dash == std::string::npos ? fontName : fontName.substr(0, dash);
}

bool RenderTextToBitmap(const std::string& text, const TextDefinition& def, TextBitmap& out)
{
    // Cleared first, so a false return leaves an empty bitmap and no pixels from an earlier call.
    out = TextBitmap();
    if (text.empty())
    {
        return false;
    }
    // A scratch surface to measure on.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    float size = def.fontSize;
    PangoLayout* layout = MakeLayout(measure, text, def, size);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    if (def.overflow == TextOverflow::SHRINK && def.boxWidth > 0)
    {
        // One line's width scales with the font size, so the first guess is nearly right and
        // only a step or two of the search below follow it.
        if (!def.wrap && logical.width > def.boxWidth && logical.width > 0)
        {
            size = std::max(1.0f, size * (float)def.boxWidth / (float)logical.width);
            g_object_unref(layout);
            layout = MakeLayout(measure, text, def, size);
            pango_layout_get_pixel_extents(layout, &ink, &logical);
        }
        // Then small steps down, so the result is a large size that fits.
        while (size > 1.0f)
        {
            // The layout itself holds wrapped text to the width, so only its height is tested;
            // unwrapped text is tested by width alone. A boxHeight of 0 or less sets no limit.
            const bool fitsW = def.wrap ? true : logical.width <= def.boxWidth;
            const bool fitsH = !def.wrap || def.boxHeight <= 0 || logical.height <= def.boxHeight;
            if (fitsW && fitsH)
            {
                break;
            }
            // Each step takes off 5% and a quarter pixel more, so 20 becomes 18.75. The floor of 1
            // ends the loop even if the text still does not fit.
            size = std::max(1.0f, size * 0.95f - 0.25f);
            g_object_unref(layout);
            layout = MakeLayout(measure, text, def, size);
            pango_layout_get_pixel_extents(layout, &ink, &logical);
        }
    }
    // Room around the glyphs for the outline and the shadow.
    const int pad = (int)std::ceil((def.outline ? def.outlineWidth : 0.0f) + (def.shadow ? def.shadowBlur : 0.0f));
    // The bitmap grows by the offset's size whatever its sign; the sign picks the side further
    // down. With shadowX at -3 the text moves 3 pixels right, and its shadow lands back where the
    // text would have started.
    const int shadowDx = def.shadow ? (int)std::ceil(std::fabs(def.shadowX)) : 0;
    const int shadowDy = def.shadow ? (int)std::ceil(std::fabs(def.shadowY)) : 0;
    int textW = logical.width;
    if (def.wrap && def.boxWidth > 0)
    {
        // Alignment within a wrapped paragraph is relative to the wrap width.
        textW = std::max(textW, def.boxWidth);
    }
    const int w = std::max(1, textW + 2 * pad + shadowDx);
    const int h = std::max(1, logical.height + 2 * pad + shadowDy);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through the surface's status, not a null pointer, for instance when a
    // side is too large. The failed surface may still be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        g_object_unref(layout);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The layout was made for the measuring context, destroyed above, so it is matched to this
    // context before it is drawn.
    pango_cairo_update_layout(cr, layout);
    // The text sits so that a shadow towards negative x or y still fits.
    const double ox = pad + (def.shadow && def.shadowX < 0 ? shadowDx : 0) - logical.x;
    const double oy = pad + (def.shadow && def.shadowY < 0 ? shadowDy : 0) - logical.y;
    if (def.shadow)
    {
        // The shadow is the text's coverage, blurred, then painted in the shadow colour.
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* mcr = cairo_create(mask);
        cairo_move_to(mcr, ox + def.shadowX, oy + def.shadowY);
        pango_cairo_show_layout(mcr, layout);
        cairo_destroy(mcr);
        // Drawing must be flushed before the bytes are touched directly, and the surface marked
        // dirty afterwards, or Cairo may work from stale contents.
        cairo_surface_flush(mask);
        BoxBlur(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask),
                (int)std::ceil(def.shadowBlur));
        cairo_surface_mark_dirty(mask);
        SetSource(cr, def.shadowColor, def.shadowOpacity);
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_surface_destroy(mask);
    }
    if (def.outline)
    {
        cairo_save(cr);
        cairo_move_to(cr, ox, oy);
        pango_cairo_layout_path(cr, layout);
        SetSource(cr, def.outlineColor, 1.0f);
        // Half of a stroke lies inside the glyph and is painted over by the fill.
        cairo_set_line_width(cr, 2.0 * def.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_move_to(cr, ox, oy);
    SetSource(cr, def.color, 1.0f);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);

    out.width = w;
    out.height = h;
    out.pixels.resize((size_t)w * h * 4);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
    {
        // Source rows are found by the stride Cairo chose, while output rows are packed at w * 4
        // bytes.
        const uint32_t* row = (const uint32_t*)(src + (size_t)y * stride);
        uint8_t* dst = &out.pixels[(size_t)y * w * 4];
        for (int x = 0; x < w; ++x)
        {
            // Cairo keeps premultiplied ARGB in native words; hand out straight RGBA.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF;
            uint32_t g = (p >> 8) & 0xFF;
            uint32_t b = p & 0xFF;
            // Alpha 0 would divide by zero, and alpha 255 needs no change. Otherwise adding a / 2
            // rounds to nearest: a stored red of 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            if (a > 0 && a < 255)
            {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            dst[x * 4 + 0] = (uint8_t)r;
            dst[x * 4 + 1] = (uint8_t)g;
            dst[x * 4 + 2] = (uint8_t)b;
            dst[x * 4 + 3] = (uint8_t)a;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    return true;
}

} // namespace Host
