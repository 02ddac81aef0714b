/*
 * Gives tests an off-screen OpenGL ES 2.0 context and lets them read its pixels and store or load
 * PNG images. The constructor goes from display to config, surface and context, and stops at the
 * first step that fails with a text in m_strError; m_bOk is set only at the end. The destructor
 * releases whatever had been created by then. Pixels are RGBA with the top row first, so the
 * result of ReadPixels can go straight to WritePNG.
 */
#include "tests/support/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

EGLDisplay OpenDisplay()
{
    // Surfaceless Mesa needs no X server or GPU device; the default display is the fallback.
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    // Asking without a display returns the client extensions, or null where EGL does not support
    // that query, so the pointer is tested before the search.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && ext && std::strstr(ext, "EGL_MESA_platform_surfaceless"))
    {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
        {
            return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
    {
        return d;
    }
    return EGL_NO_DISPLAY;
}

} // namespace

CTestGLContext::CTestGLContext(int width, int height) : m_nWidth(width), m_nHeight(height)
{
    // Mesa hands out ES 3.2 for an ES 2 request; tests hold the engine to 2.0 even when run by
    // hand outside ctest (which sets this too). An explicit setting is kept.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY)
    {
        m_strError = "no EGL display";
        return;
    }
    // Stored only once the display is initialised; the destructor takes a null here to mean that
    // there is nothing to release.
    m_display = display;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_STENCIL_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed with no matching config, so the count is tested as well. The sizes
    // asked for are minimums, not exact values.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
    {
        m_strError = "no EGL config with RGBA8, depth 24, stencil 8";
        return;
    }
    // The bound API decides which kind of context eglCreateContext makes, so this comes before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        m_strError = "eglBindAPI(GLES) failed";
        return;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (m_surface == EGL_NO_SURFACE)
    {
        // Null is the value that MakeCurrent and the destructor test for.
        m_surface = nullptr;
        m_strError = "eglCreatePbufferSurface failed";
        return;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (m_context == EGL_NO_CONTEXT)
    {
        m_context = nullptr;
        m_strError = "eglCreateContext(ES 2.0) failed";
        return;
    }
    // GL calls need a current context, so the viewport can be set only after this succeeds.
    if (!MakeCurrent())
    {
        m_strError = "eglMakeCurrent failed";
        return;
    }
    glViewport(0, 0, width, height);
    m_bOk = true;
}

CTestGLContext::~CTestGLContext()
{
    if (!m_display)
    {
        return;
    }
    // A context that is still current is only marked for deletion, so it is released first and the
    // destroy calls can then take effect at once.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context)
    {
        eglDestroyContext(m_display, m_context);
    }
    if (m_surface)
    {
        eglDestroySurface(m_display, m_surface);
    }
    // The display stays initialised: EGL displays are shared per process, and terminating it
    // would pull the rug from under another context a test still holds.
}

// A test that holds several contexts calls this to choose the one that GL calls go to. It returns
// false without calling EGL if a handle is missing.
bool CTestGLContext::MakeCurrent()
{
    return m_display && m_surface && m_context && eglMakeCurrent(m_display, m_surface, m_surface, m_context);
}

std::vector<uint8_t> CTestGLContext::ReadPixels() const
{
    // The buffer starts as zeros and keeps its full size, so a caller without a working context
    // still gets an image of the expected length.
    std::vector<uint8_t> pixels((size_t)m_nWidth * m_nHeight * 4);
    if (!m_bOk)
    {
        return pixels;
    }
    // Reads the pbuffer itself, not a framebuffer object the test may have bound; the binding
    // stays at 0 afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(pixels.size());
    glReadPixels(0, 0, m_nWidth, m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = (size_t)m_nWidth * 4;
    for (int y = 0; y < m_nHeight; ++y)
    {
        // GL returns the bottom row first, so the rows are copied in reverse: with a height of 4,
        // row 0 of the result comes from row 3.
        std::memcpy(&pixels[(size_t)y * row], &bottomUp[(size_t)(m_nHeight - 1 - y) * row], row);
    }
    return pixels;
}

uint32_t CTestGLContext::PixelAt(int x, int y) const
{
    // Points outside the surface give 0, the same value as a fully transparent black pixel.
    if (!m_bOk || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
    {
        return 0;
    }
    uint8_t p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, m_nHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Red is in the lowest byte and alpha in the highest, so opaque red reads as 0xFF0000FF.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

bool WritePNG(const std::string& path, const uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0)
    {
        return false;
    }
    png_image image;
    // The simplified libpng API expects a cleared structure with the version filled in before its
    // first call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are tightly packed.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr) != 0;
}

bool ReadPNG(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        return false;
    }
    // Set after the header is read and before the size is computed: libpng then converts the file
    // to four bytes a pixel, so a 4 by 4 image needs 64 bytes whatever its stored format.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    // The sizes are written only on success, whereas rgba may already have been resized when
    // decoding fails.
    width = (int)image.width;
    height = (int)image.height;
    return true;
}
