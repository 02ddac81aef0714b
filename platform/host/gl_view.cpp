#include "platform/host/gl_view.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host_options.h"

namespace Host
{

namespace
{

GLContextAttrs g_contextAttrs;
std::string g_strLastError;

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

GLView::GLView(Size frameSize, float scaleX, float scaleY)
    : m_frameSize(frameSize), m_fScaleX(scaleX), m_fScaleY(scaleY),
      m_nFramebufferWidth((int)(frameSize.width * scaleX)), m_nFramebufferHeight((int)(frameSize.height * scaleY))
{
}

GLView* GLView::Create(const std::string& name)
{
    const HostOptions& options = GetHostOptions();
    const GLContextAttrs& attrs = g_contextAttrs;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!offscreen)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, flags);
    if (!window)
    {
        g_strLastError = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        g_strLastError = std::string("no OpenGL ES 2.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    GLView* view = new GLView();
    view->m_pWindow = window;
    view->m_context = context;
    view->m_bOffscreen = offscreen;
    view->MakeCurrent();
    // The host's frame timer paces the frames; the swap must not block on a display refresh.
    SDL_GL_SetSwapInterval(0);
    view->RefreshSize();
    return view;
}

GLView::~GLView()
{
    if (m_context)
    {
        SDL_GL_DeleteContext((SDL_GLContext)m_context);
    }
    if (m_pWindow)
    {
        SDL_DestroyWindow(m_pWindow);
    }
}

bool GLView::RefreshSize()
{
    if (!m_pWindow)
    {
        return false;
    }
    int w = 0;
    int h = 0;
    int fw = 0;
    int fh = 0;
    SDL_GetWindowSize(m_pWindow, &w, &h);
    SDL_GL_GetDrawableSize(m_pWindow, &fw, &fh);
    if (fw <= 0 || fh <= 0)
    {
        fw = w;
        fh = h;
    }
    const bool changed = fw != m_nFramebufferWidth || fh != m_nFramebufferHeight || w != (int)m_frameSize.width ||
                         h != (int)m_frameSize.height;
    m_frameSize.width = (float)w;
    m_frameSize.height = (float)h;
    m_nFramebufferWidth = fw;
    m_nFramebufferHeight = fh;
    m_fScaleX = w > 0 ? (float)fw / (float)w : 1.0f;
    m_fScaleY = h > 0 ? (float)fh / (float)h : 1.0f;
    return changed;
}

void GLView::MakeCurrent()
{
    if (m_pWindow && m_context)
    {
        SDL_GL_MakeCurrent(m_pWindow, (SDL_GLContext)m_context);
    }
}

void GLView::SwapBuffers()
{
    if (m_pWindow)
    {
        SDL_GL_SwapWindow(m_pWindow);
    }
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
