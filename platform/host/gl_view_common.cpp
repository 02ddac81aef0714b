// The parts of the GL view every host shares: context attributes, the last error, a view of
// sizes only, reading the framebuffer back and writing it as PNG.

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/gl_view.h"

namespace Host
{

namespace
{

GLContextAttrs g_contextAttrs;
std::string g_strLastError;
bool g_bLastErrorIsSize = false;

} // namespace

void GLView::SetGLContextAttrs(const GLContextAttrs& attrs)
{
    g_contextAttrs = attrs;
}

GLContextAttrs GLView::GetGLContextAttrs()
{
    return g_contextAttrs;
}

const std::string& GLView::LastError()
{
    return g_strLastError;
}

void GLView::SetLastError(const std::string& error, bool isSize)
{
    g_strLastError = error;
    g_bLastErrorIsSize = isSize;
}

bool GLView::LastErrorIsSize()
{
    return g_bLastErrorIsSize;
}

std::string GLView::CheckDrawableSize(int width, int height, int maxViewportWidth, int maxViewportHeight,
                                      int maxRenderbufferSize)
{
    // Both limits bound what can be drawn: the viewport, and the render targets the passes make
    // at the drawable's size.
    int maxW = maxViewportWidth;
    int maxH = maxViewportHeight;
    if (maxRenderbufferSize > 0)
    {
        maxW = maxW > 0 && maxW < maxRenderbufferSize ? maxW : maxRenderbufferSize;
        maxH = maxH > 0 && maxH < maxRenderbufferSize ? maxH : maxRenderbufferSize;
    }
    if (maxW <= 0 || maxH <= 0 || (width <= maxW && height <= maxH))
    {
        return std::string();
    }
    char text[200];
    std::snprintf(text, sizeof(text),
                  "a window of %dx%d pixels is more than this GL can draw (at most %dx%d): give a smaller --size",
                  width, height, maxW, maxH);
    return text;
}

GLView::GLView(Size frameSize, float scaleX, float scaleY)
    : m_frameSize(frameSize), m_fScaleX(scaleX), m_fScaleY(scaleY),
      m_nFramebufferWidth((int)(frameSize.width * scaleX)), m_nFramebufferHeight((int)(frameSize.height * scaleY))
{
}

std::vector<uint8_t> GLView::ReadPixels() const
{
    const int w = m_nFramebufferWidth;
    const int h = m_nFramebufferHeight;
    std::vector<uint8_t> pixels;
    if (!m_context || w <= 0 || h <= 0)
    {
        return pixels;
    }
    const size_t row = (size_t)w * 4;
    std::vector<uint8_t> bottomUp(row * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    pixels.resize(bottomUp.size());
    for (int y = 0; y < h; ++y)
    {
        std::memcpy(&pixels[(size_t)y * row], &bottomUp[(size_t)(h - 1 - y) * row], row);
    }
    return pixels;
}

namespace
{

// libpng reports errors by longjmp; this keeps the jump inside a function that owns nothing
// that needs a destructor. rows are RGBA; rgb is a row buffer of width * 3 bytes when opaque.
bool WritePNGRows(FILE* file, const uint8_t* const* rows, int width, int height, bool opaque, std::vector<uint8_t>& rgb)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // A screenshot is written once and looked at: the fastest zlib level with one cheap
    // filter is several times faster than libpng's defaults and the file is still small.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = rows[y];
        if (opaque)
        {
            const uint8_t* in = row;
            for (int x = 0; x < width; ++x, in += 4)
            {
                rgb[size_t(x) * 3 + 0] = in[0];
                rgb[size_t(x) * 3 + 1] = in[1];
                rgb[size_t(x) * 3 + 2] = in[2];
            }
            row = rgb.data();
        }
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool SavePNG(const std::string& path, const uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0)
    {
        return false;
    }
    const size_t stride = size_t(width) * 4;
    // Fully opaque frames (every screenshot) go out as RGB: a quarter less to compress.
    bool opaque = true;
    for (size_t i = 3; i < stride * size_t(height) && opaque; i += 4)
    {
        opaque = rgba[i] == 255;
    }
    std::vector<const uint8_t*> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        rows[size_t(y)] = rgba + stride * size_t(y);
    }
    std::vector<uint8_t> rgb(opaque ? size_t(width) * 3 : 0);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        return false;
    }
    const bool written = WritePNGRows(file, rows.data(), width, height, opaque, rgb);
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
    {
        remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace Host
