#pragma once
// Small drawing helpers over Cairo and Pango for the game's screen pictures: rounded shapes,
// lacquer and gold fills, soft shadows, die faces and text in any of the game's languages.

#include <cairo.h>

#include <initializer_list>
#include <string>

namespace UiGen
{

struct SRgb
{
    double r;
    double g;
    double b;
};

// The palette of the screens: red lacquer, gold trim, ivory, ink.
extern const SRgb kLacquer;
extern const SRgb kLacquerDark;
extern const SRgb kGold;
extern const SRgb kGoldDark;
extern const SRgb kIvory;
extern const SRgb kInk;

// A transparent ARGB picture with its drawing context; written as PNG by Save.
class CCanvas
{
public:
    CCanvas(int width, int height);
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // False with a message on stderr when the file cannot be written.
    bool Save(const std::string& path) const;

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    int m_nWidth;
    int m_nHeight;
};

void SetColor(cairo_t* cr, const SRgb& c, double alpha = 1.0);

// A colour stop of a gradient: where along it (0 to 1), the colour and its opacity.
struct SStop
{
    double at;
    SRgb color;
    double alpha;
};
// Fills the current path with the linear gradient from (x0, y0) to (x1, y1) through the stops;
// with keep the path stays for a stroke after.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<SStop> stops,
                bool keep = false);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A soft shadow under a rounded rectangle: several widening, fading outlines.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha);
// A glossy lacquer body with a gold rim: the look of every button.
void LacquerBody(cairo_t* cr, double x, double y, double w, double h, double r, const SRgb& top, const SRgb& bottom);
// One die face (ivory, black pips, the one and the four red) in a square of side size.
void DieFace(cairo_t* cr, double x, double y, double size, int face);

struct STextStyle
{
    std::string family = "DejaVu Sans";
    double size = 28.0;
    bool bold = false;
    SRgb color = {0.1, 0.1, 0.1};
    // 0 left, 1 centre, 2 right; width 0 means no wrapping.
    int align = 0;
    double width = 0.0;
    double lineSpacing = 1.0;
};

// Draws text with its top-left corner at (x, y); returns the height it took.
double DrawText(cairo_t* cr, const std::string& text, double x, double y, const STextStyle& style);

} // namespace UiGen
