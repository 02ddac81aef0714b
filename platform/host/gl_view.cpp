/*
 * Opens an SDL window with an OpenGL ES 2.0 context and tracks its logical and pixel sizes. Create
 * goes from attributes to window, context and size limits; a step that fails records the reason,
 * undoes what was made and returns null. The GLView is built only after these steps pass, and from
 * then on it owns both handles. RefreshSize has to be called again after the window changes, since
 * the getters return stored values.
 */
#include "platform/host/gl_view.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/host/host_options.h"

namespace Host
{

GLView* GLView::Create(const std::string& name)
{
    const HostOptions& options = GetHostOptions();
    const GLContextAttrs attrs = GetGLContextAttrs();
    SetLastError(std::string());
    // SDL's GL attributes are global and are read when the window and context are made, so they
    // are cleared of earlier settings and set before both.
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
        SetLastError(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        SetLastError(std::string("no OpenGL ES 2.0 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The glGetIntegerv calls below need a current context; without one the limits would not be
    // filled in.
    SDL_GL_MakeCurrent(window, context);
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    int drawableW = 0;
    int drawableH = 0;
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    // The limits count pixels, not window units: an 800x600 window on a display of scale 2 needs a
    // 1600x1200 drawable. The asked size stands in where SDL reports none.
    const std::string tooLarge = CheckDrawableSize(drawableW > 0 ? drawableW : options.width,
                                                   drawableH > 0 ? drawableH : options.height, viewport[0],
                                                   viewport[1], renderbuffer);
    if (!tooLarge.empty())
    {
        // The flag sets this failure apart from a missing window or context, for LastErrorIsSize.
        SetLastError(tooLarge, true);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    GLView* view = new GLView();
    view->m_pWindow = window;
    view->m_context = context;
    view->m_bOffscreen = offscreen;
    // The swap interval set next applies to the current context, so this has to come first.
    view->MakeCurrent();
    // The host's frame timer paces the frames; the swap must not block on a display refresh.
    SDL_GL_SetSwapInterval(0);
    view->RefreshSize();
    return view;
}

GLView::~GLView()
{
    // The context is deleted before the window it was made for. Both handles are null in a view
    // that has no window.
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
    // Without a usable drawable size, pixels are taken to equal window units, which makes both
    // scales 1.
    if (fw <= 0 || fh <= 0)
    {
        fw = w;
        fh = h;
    }
    // Compared before the fields are overwritten. Pixel and logical sizes are both checked,
    // because a move to a display of another density can change one and leave the other.
    const bool changed = fw != m_nFramebufferWidth || fh != m_nFramebufferHeight || w != (int)m_frameSize.width ||
                         h != (int)m_frameSize.height;
    m_frameSize.width = (float)w;
    m_frameSize.height = (float)h;
    m_nFramebufferWidth = fw;
    m_nFramebufferHeight = fh;
    // 1600 pixels across 800 units give a scale of 2; a width of zero gives 1 instead of a
    // division by zero.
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

} // namespace Host
