/*
 * Paints a small skin of textures in memory, sets up a headless engine to draw with them, and
 * turns drawn windows into images compared with references. Shapes are painted as float pixels on
 * a canvas, multiplied by alpha on upload and registered in the texture cache under the names
 * layouts ask for. The stage constructor installs global services and the engine before the skin
 * is made, and the destructor restores them. A caller fills a window through ReadWidgets, calls
 * Begin, draws the window and then reads or compares the frame.
 */
#include "tests/ui_widgets/widget_sheet.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

#include "app/host/resource_host.h"
#include "engine/core/app_engine.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "platform/host/text_renderer.h"

using namespace Vantor3D;

namespace
{

struct SRGBA
{
    float r, g, b, a;
};

SRGBA Hex(uint32_t rgb, float a = 1.0f)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// t is not clamped, so callers keep it within 0 to 1; alpha is interpolated along with the colour.
SRGBA Mix(const SRGBA& a, const SRGBA& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy).
float RoundBoxDistance(float px, float py, float cx, float cy, float hx, float hy, float r)
{
    // Negative inside, 0 on the edge, positive outside. For the 100 x 40 button, with half sizes
    // 49 and 19 and radius 13, the centre gives q = (-36, -6) and a distance of 0 - 6 - 13 = -19,
    // the way to the nearest edge.
    const float qx = std::fabs(px - cx) - hx + r;
    const float qy = std::fabs(py - cy) - hy + r;
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    // Projects the point onto the line and clamps to the ends, which gives strokes round caps. The
    // two ends must differ, because their squared distance is the divisor.
    const float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    const float ex = px - (ax + t * dx);
    const float ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// A straight-alpha float canvas, painted with anti-aliased shapes and uploaded premultiplied.
class CCanvas
{
public:
    CCanvas(int w, int h) : m_nW(w), m_nH(h), m_v((size_t)w * h) {}

    // Source over, with coverage.
    void Blend(int x, int y, const SRGBA& c, float coverage)
    {
        if (x < 0 || y < 0 || x >= m_nW || y >= m_nH || coverage <= 0.0f)
        {
            return;
        }
        SRGBA& d = m_v[(size_t)y * m_nW + x];
        const float a = c.a * Clamp01(coverage);
        const float out = a + d.a * (1.0f - a);
        if (out <= 0.0f)
        {
            return;
        }
        // Straight alpha needs the weighted sum divided by the new alpha. White at half coverage
        // over opaque black gives a = 0.5, out = 1 and 0.5 in each channel. d.a is written last
        // because these three lines still need the old value.
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
        d.a = out;
    }

    // A rounded box from (x0, y0) to (x1, y1): vertical gradient, a border of width bw, and a
    // soft highlight over its upper part when gloss > 0.
    void RoundBox(float x0, float y0, float x1, float y1, float r, SRGBA top, SRGBA bottom, float bw, SRGBA border,
                  float gloss = 0.0f)
    {
        const float cx = (x0 + x1) / 2;
        const float cy = (y0 + y1) / 2;
        const float hx = (x1 - x0) / 2;
        const float hy = (y1 - y0) / 2;
        for (int y = 0; y < m_nH; ++y)
        {
            for (int x = 0; x < m_nW; ++x)
            {
                const float px = x + 0.5f;
                const float py = y + 0.5f;
                const float d = RoundBoxDistance(px, py, cx, cy, hx, hy, r);
                // The edge is softened over one pixel: a pixel centre half a pixel inside is fully
                // covered, one on the edge half, and one half a pixel outside not at all.
                const float cover = Clamp01(0.5f - d);
                if (cover <= 0.0f)
                {
                    continue;
                }
                const float t = Clamp01((py - y0) / (y1 - y0));
                SRGBA c = Mix(top, bottom, t);
                if (gloss > 0.0f && t < 0.5f)
                {
                    // The highlight fades to nothing at half height: a gloss of 0.45 is down to
                    // 0.225 at t = 0.25. White takes the alpha of c so that transparency does not
                    // change, and the border is mixed in afterwards and stays unlit.
                    c = Mix(c, Hex(0xFFFFFF, c.a), gloss * (1.0f - t * 2.0f));
                }
                if (bw > 0.0f)
                {
                    // Inside the border band the border colour, blended across one pixel.
                    const float band = Clamp01(d + bw + 0.5f);
                    c = Mix(c, border, band);
                }
                Blend(x, y, c, cover);
            }
        }
    }

    // A disc with a radial gradient from a light spot up and left of the centre.
    void Disc(float cx, float cy, float r, SRGBA inner, SRGBA outer, float bw, SRGBA border)
    {
        for (int y = 0; y < m_nH; ++y)
        {
            for (int x = 0; x < m_nW; ++x)
            {
                const float px = x + 0.5f;
                const float py = y + 0.5f;
                const float d = std::hypot(px - cx, py - cy) - r;
                const float cover = Clamp01(0.5f - d);
                if (cover <= 0.0f)
                {
                    continue;
                }
                // The opposite rim is about 1.495 r away from the light spot. Divided by 1.6 r
                // that is 0.93, so the gradient comes close to the outer colour without reaching
                // it.
                const float spot = std::hypot(px - (cx - r * 0.35f), py - (cy - r * 0.35f)) / (r * 1.6f);
                SRGBA c = Mix(inner, outer, Clamp01(spot));
                // Without this test a width of 0 would still tint the half-covered rim pixels with
                // the border colour, which is black for the dice pips.
                if (bw > 0.0f)
                {
                    c = Mix(c, border, Clamp01(d + bw + 0.5f));
                }
                Blend(x, y, c, cover);
            }
        }
    }

    void Stroke(const std::vector<float>& points, float width, SRGBA c)
    {
        for (int y = 0; y < m_nH; ++y)
        {
            for (int x = 0; x < m_nW; ++x)
            {
                // The nearest segment decides and the pixel is blended once; painting segment by
                // segment would darken the joints of a translucent stroke such as the tick's
                // shadow. With fewer than two points d stays huge and nothing is drawn.
                float d = 1e9f;
                // The list holds x, y pairs, so six numbers give i = 0 and 2, two joined segments.
                // Adding 3 on the left keeps the unsigned size from wrapping for an empty list.
                for (size_t i = 0; i + 3 < points.size(); i += 2)
                {
                    d = std::min(d, SegmentDistance(x + 0.5f, y + 0.5f, points[i], points[i + 1], points[i + 2],
                                                    points[i + 3]));
                }
                Blend(x, y, c, Clamp01(width / 2 - d + 0.5f));
            }
        }
    }

    // Straight RGBA bytes placed at (x, y).
    void Stamp(const uint8_t* rgba, int w, int h, int x, int y)
    {
        for (int j = 0; j < h; ++j)
        {
            for (int i = 0; i < w; ++i)
            {
                const uint8_t* p = rgba + ((size_t)j * w + i) * 4;
                Blend(x + i, y + j, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, 1.0f);
            }
        }
    }

    CTexture* Upload(const char* name) const
    {
        TextureDescription desc;
        desc.InitBuffer(m_nW, m_nH, PF_RGBA);
        for (size_t i = 0; i < m_v.size(); ++i)
        {
            const SRGBA& c = m_v[i];
            // Multiplied by alpha to match the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending set in
            // Begin: full red at alpha 0.6 is stored as 153.
            desc.buffer[i * 4 + 0] = (uint8_t)std::lround(Clamp01(c.r * c.a) * 255.0f);
            desc.buffer[i * 4 + 1] = (uint8_t)std::lround(Clamp01(c.g * c.a) * 255.0f);
            desc.buffer[i * 4 + 2] = (uint8_t)std::lround(Clamp01(c.b * c.a) * 255.0f);
            desc.buffer[i * 4 + 3] = (uint8_t)std::lround(Clamp01(c.a) * 255.0f);
        }
        CTexture* texture = new CTexture();
        texture->GenTexture(desc, false, true);
        desc.DeInitBuffer();
        // The key comes from the cache's own function, so that a later LoadTexture of the same
        // name finds this texture. The cache list keeps the pointer, and callers must not delete
        // it.
        texture->m_strName = CCache::GetCacheKey(name, nullptr);
        CCache::m_vCacheTexture.push_back(texture);
        return texture;
    }

private:
    int m_nW;
    int m_nH;
    std::vector<SRGBA> m_v;
};

void MakeDice()
{
    // Six faces in a 4 x 2 sheet of 32-pixel cells; one and four have red pips, as on the dice
    // of the four-dice game.
    CCanvas sheet(128, 64);
    // Positions within a cell: 0 is the centre, 1 to 4 the corners, 5 and 6 the middle of the left
    // and right sides. Entry f of faces lists the f + 1 positions that face shows.
    const float pip[7][2] = {{16, 16}, {8.5f, 8.5f}, {23.5f, 23.5f}, {23.5f, 8.5f}, {8.5f, 23.5f}, {8.5f, 16}, {23.5f, 16}};
    const std::vector<std::vector<int>> faces = {{0}, {1, 2}, {1, 0, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 0}, {1, 2, 3, 4, 5, 6}};
    for (int f = 0; f < 6; ++f)
    {
        const float ox = (float)(f % 4) * 32;
        const float oy = (float)(f / 4) * 32;
        sheet.RoundBox(ox + 1, oy + 1, ox + 31, oy + 31, 6, Hex(0xFFFDF4), Hex(0xE4DDCB), 1.2f, Hex(0xA89F8A));
        const bool red = f == 0 || f == 3;
        const float r = f == 0 ? 5.5f : 3.3f;
        for (int p : faces[f])
        {
            sheet.Disc(ox + pip[p][0], oy + pip[p][1], r, red ? Hex(0xF0504A) : Hex(0x4A4A5A),
                       red ? Hex(0xB0101C) : Hex(0x14141E), 0, Hex(0));
        }
    }
    sheet.Upload("skin/dice.png");
}

void MakeFont()
{
    // ASCII 32 to 127 in 16 columns of 16 x 24 cells, white, from the host's text renderer.
    const int cw = 16;
    const int ch = 24;
    CCanvas sheet(cw * 16, ch * 6);
    Host::TextDefinition def;
    def.fontName = "Helvetica-Bold";
    def.fontSize = 17.0f;
    for (int c = 32; c < 128; ++c)
    {
        const char text[2] = {(char)c, 0};
        Host::TextBitmap bitmap;
        // Skipped characters leave an empty cell, so the others keep their place in the grid.
        if (c == 32 || c == 127 || !Host::RenderTextToBitmap(text, def, bitmap))
        {
            continue;
        }
        const int cell = c - 32;
        const int x = (cell % 16) * cw + (cw - bitmap.width) / 2;
        const int y = (cell / 16) * ch + (ch - bitmap.height) / 2;
        // Clip to the cell so a wide glyph does not spill into its neighbour.
        const int x0 = std::max(x, (cell % 16) * cw);
        // Pixels cut from the left when the glyph is wider than the cell: at width 20, x lies 2
        // before the cell, skip is 2 and w is min(18, 16) = 16.
        const int skip = x0 - x;
        const int w = std::min(bitmap.width - skip, (cell % 16) * cw + cw - x0);
        for (int j = 0; j < bitmap.height; ++j)
        {
            const int py = y + j;
            if (py < (cell / 16) * ch || py >= (cell / 16 + 1) * ch)
            {
                continue;
            }
            // One row per call, because Stamp steps by the width it is given while the bitmap's
            // rows are bitmap.width pixels long.
            sheet.Stamp(bitmap.pixels.data() + ((size_t)j * bitmap.width + skip) * 4, w, 1, x0, py);
        }
    }
    sheet.Upload("skin/font.png");
}

} // namespace

void MakeSkinTextures()
{
    const SRGBA ink = Hex(0x5A2A08);
    {
        CCanvas c(100, 40);
        c.RoundBox(1, 1, 99, 39, 13, Hex(0xFFC862), Hex(0xE2701A), 2.0f, ink, 0.45f);
        c.Upload("skin/button.png");
    }
    {
        CCanvas c(100, 40);
        c.RoundBox(1, 1, 99, 39, 13, Hex(0xB85A14), Hex(0xF2A444), 2.0f, ink, 0.0f);
        c.Upload("skin/button_down.png");
    }
    {
        CCanvas c(100, 40);
        c.RoundBox(1, 1, 99, 39, 13, Hex(0x8CE0FF), Hex(0x2C7FD0), 2.0f, Hex(0x0E2E5A), 0.45f);
        c.Upload("skin/button_blue.png");
    }
    {
        CCanvas c(40, 40);
        c.RoundBox(2, 2, 38, 38, 9, Hex(0x2C3956), Hex(0x1A2236), 2.0f, Hex(0x9FB6E6), 0.15f);
        c.Upload("skin/box.png");
    }
    {
        CCanvas c(40, 40);
        c.Stroke({9, 21, 17, 29, 32, 11}, 8.0f, Hex(0x0E3A18, 0.6f));
        c.Stroke({9, 20, 17, 28, 32, 10}, 5.5f, Hex(0x7CFC8A));
        c.Upload("skin/tick.png");
    }
    {
        CCanvas c(200, 16);
        // Radius 7.5 is half the box height of 15, which makes the ends semicircles. The bar below
        // uses the same box and so covers the track exactly.
        c.RoundBox(0.5f, 0.5f, 199.5f, 15.5f, 7.5f, Hex(0x070A12), Hex(0x273250), 1.0f, Hex(0x56688F));
        c.Upload("skin/track.png");
    }
    {
        CCanvas c(28, 28);
        c.Disc(14, 14, 13, Hex(0xFFFFFF), Hex(0xAEBBD6), 1.5f, Hex(0x3E4E70));
        c.Upload("skin/thumb.png");
    }
    {
        CCanvas c(200, 16);
        c.RoundBox(0.5f, 0.5f, 199.5f, 15.5f, 7.5f, Hex(0xB4F58A), Hex(0x2A9A40), 1.0f, Hex(0x1C5A26), 0.5f);
        c.Upload("skin/bar.png");
    }
    {
        CCanvas c(64, 64);
        c.Disc(32, 32, 31, Hex(0xFFEBA0), Hex(0xD0801A), 2.0f, Hex(0x6A3A08));
        c.Upload("skin/pie.png");
    }
    {
        // One rounded panel over the whole 3 x 3 sheet: corners in the corner cells, edges in
        // the edge cells, the flat middle in the centre cell.
        CCanvas c(48, 48);
        c.RoundBox(1, 1, 47, 47, 13, Hex(0x2A3A60, 0.94f), Hex(0x141C30, 0.94f), 3.0f, Hex(0x7FA2E8));
        c.Upload("skin/panel.png");
    }
    {
        CCanvas c(4, 4);
        c.RoundBox(0, 0, 4, 4, 0, Hex(0xFFFFFF), Hex(0xFFFFFF), 0, Hex(0));
        c.Upload("skin/white.png");
    }
    {
        // The backdrop: deep blue, lighter at the top, stretched over the frame.
        CCanvas c(4, 256);
        c.RoundBox(0, 0, 4, 256, 0, Hex(0x2C3A5C), Hex(0x0C1020), 0, Hex(0));
        c.Upload("skin/backdrop.png");
    }
    MakeDice();
    MakeFont();
}

// The stage

CWidgetStage::CWidgetStage(int width, int height) : m_gl(width, height), m_nWidth(width), m_nHeight(height)
{
    // Without a context no global is touched; m_bReady stays false and the destructor returns
    // early.
    if (!m_gl.ok())
    {
        return;
    }
    // The host first: it installs its own file reader, which the resource root's then covers.
    m_pHost.reset(new ResourceHost());
    m_pReader.reset(new CResourceRootReader());
    m_pPrevHost = CAppEngine::m_pResource;
    CAppEngine::m_pResource = m_pHost.get();
    CRenderEngineGL::m_flagGL = 0;
    CTexture::InitDefaultWhite();
    m_pEngine = static_cast<CRenderEngineES2*>(CreateRenderEngineES2());
    GLint frame = 0;
    GLint render = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &render);
    m_pEngine->SetFBO_OS((unsigned)frame, (unsigned)render, width, height, 3);
    m_pPrevEngine = CAppEngine::m_pRenderEngine;
    CAppEngine::m_pRenderEngine = m_pEngine;
    CWidget::InitDefaultStateKey(true, 0.92f);
    MakeSkinTextures();
    m_bReady = true;
}

CWidgetStage::~CWidgetStage()
{
    if (!m_bReady)
    {
        return;
    }
    CWinUI::m_pDrawingUI = nullptr;
    CWidgetProgress::FreeSharedShapes();
    // GL objects go while the context still lives: m_gl is a member and is destroyed after this
    // body.
    CCache::DeleteCache(CCache::m_vCacheTexture, false);
    CWidget::InitDefaultStateKey(true, 1.0f);
    CAppEngine::m_pRenderEngine = m_pPrevEngine;
    delete m_pEngine;
    delete CTexture::m_pTexDefaultWhite;
    CTexture::m_pTexDefaultWhite = nullptr;
    CAppEngine::m_pResource = m_pPrevHost;
    // Reader before host, the reverse of their installation. Left to the members it would be the
    // other way round, since m_pHost is declared after m_pReader and would be destroyed first.
    m_pReader.reset();
    m_pHost.reset();
}

void CWidgetStage::Begin()
{
    // Bottom is the height and top is 0, so y runs downwards from the upper left corner, one unit
    // per pixel.
    m_pEngine->Pre2D(Matrix4::orthographic(0.0f, (float)m_nWidth, (float)m_nHeight, 0.0f, -1.0f, 1.0f));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The backdrop: a deep blue gradient, as behind the game's screens.
    CShape backdrop(4, GL_TRIANGLE_FAN);
    backdrop.SetRect(0, 0, (float)m_nWidth, (float)m_nHeight, 0);
    backdrop.SetRectUV(0, 0, 1, 1);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const CTexture* sky = CCache::LoadTexture("skin/backdrop.png", false, true);
    m_pEngine->DrawImage(sky, Matrix4::identity(), Color4f(1, 1, 1, 1), &backdrop);
    // Reset after the backdrop, so that Stats counts only what is drawn from here on.
    m_pEngine->ResetStats();
}

void CWidgetStage::DrawWindow(const CWinUI& window)
{
    // Set only for the duration of the loop, so no pointer to a finished window is left behind.
    // Const is cast away because the global holds a non-const pointer.
    CWinUI::m_pDrawingUI = const_cast<CWinUI*>(&window);
    for (auto it = window.m_vWidget.rbegin(); it != window.m_vWidget.rend(); ++it)
    {
        if ((*it)->IsShow())
        {
            (*it)->Draw();
        }
    }
    CWinUI::m_pDrawingUI = nullptr;
}

SImageRGBA CWidgetStage::ReadFrame()
{
    TextureDescription desc;
    SImageRGBA image;
    if (m_pEngine->DumpScreenshot(desc, 0, 0, 0, 0))
    {
        image = ImageFromGLRows(desc.buffer, desc.width, desc.height);
    }
    desc.DeInitBuffer();
    return image;
}

SGoldenResult CWidgetStage::Compare(const std::string& file, int tolerance)
{
    const SImageRGBA frame = ReadFrame();
    const std::string dir = std::string(V3D_BINARY_DIR) + "/tests/ui_widgets";
    mkdir((std::string(V3D_BINARY_DIR) + "/tests").c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    // Written before the comparison, so the picture is there for a mismatch too.
    WritePNG(dir + "/" + file, frame.m_vPixel.data(), frame.m_nWidth, frame.m_nHeight);
    return CompareWithGolden(frame, "ui/widgets/" + file, tolerance);
}

// Layout sections

int ReadWidgets(CWinUI& window, const std::string& text)
{
    // Through the window's own layout reader, as the game's screens are read.
    const std::string file = "*UI2_FORMAT 1\n" + text;
    CIOmemory stream;
    stream.LoadData(reinterpret_cast<const unsigned char*>(file.data()), (unsigned)file.size());
    return window.LoadFile_ui2(stream);
}
