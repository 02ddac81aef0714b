// The parts of the GL view every host shares: context attributes, the last error, a view of
// sizes only, reading the framebuffer back and writing it as PNG.

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <cstring>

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

bool SavePNG(const std::string& path, const uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0)
    {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr) != 0;
}

} // namespace Host
