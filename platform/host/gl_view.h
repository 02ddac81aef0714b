#pragma once
// The GL view: an SDL window (or SDL's offscreen surface when there is no display) with an
// OpenGL ES 2.0 context, and the factors from view coordinates to framebuffer pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/geometry.h"

struct SDL_Window;

namespace Host
{

struct GLContextAttrs
{
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

class GLView
{
public:
    // Attributes every view made afterwards is created with.
    static void SetGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs GetGLContextAttrs();

    // A view of the host options' size named name; null (with the reason in LastError) when
    // no window or no ES 2.0 context can be made. Needs SDL's video subsystem started.
    static GLView* Create(const std::string& name);
    static const std::string& LastError();
    // True when the last Create failed because the GL cannot draw a surface of the asked size.
    static bool LastErrorIsSize();
    // Why a width x height drawable is more than a GL with these limits draws (GL_MAX_VIEWPORT_DIMS,
    // GL_MAX_RENDERBUFFER_SIZE); empty when it fits.
    static std::string CheckDrawableSize(int width, int height, int maxViewportWidth, int maxViewportHeight,
                                         int maxRenderbufferSize);

    // A view with no window or context: sizes and scales only (tests of the input path).
    GLView(Size frameSize, float scaleX, float scaleY);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    Size GetFrameSize() const { return m_frameSize; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    int GetFramebufferWidth() const { return m_nFramebufferWidth; }
    int GetFramebufferHeight() const { return m_nFramebufferHeight; }
    bool IsOffscreen() const { return m_bOffscreen; }
    SDL_Window* GetWindow() const { return m_pWindow; }

    // Re-reads the window and drawable sizes after the window changed; true when they differ.
    bool RefreshSize();
    void MakeCurrent();
    void SwapBuffers();
    // The current framebuffer's pixels as RGBA rows from the top.
    std::vector<uint8_t> ReadPixels() const;

private:
    GLView() = default;
    // isSize: the GL cannot draw a surface of the asked size.
    static void SetLastError(const std::string& error, bool isSize = false);

    SDL_Window* m_pWindow = nullptr;
    void* m_context = nullptr;
    Size m_frameSize;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int m_nFramebufferWidth = 0;
    int m_nFramebufferHeight = 0;
    bool m_bOffscreen = false;
};

// Writes RGBA rows from the top as a PNG; false on failure.
bool SavePNG(const std::string& path, const uint8_t* rgba, int width, int height);

} // namespace Host
