// The browser's GL view: the page's canvas with a WebGL 1 context (which is GL ES 2.0). Its view
// size is the canvas's size on the page in CSS pixels and its framebuffer that size times the
// device pixel ratio, so a phone's retina screen gets sharp pixels.

#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>

#include "platform/host/gl_view.h"
#include "platform/web/web_page.h"

namespace Host
{

GLView* GLView::Create(const std::string& name)
{
    (void)name;
    const GLContextAttrs want = GetGLContextAttrs();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // The frame is opaque: an alpha canvas would let the page's background through.
    attrs.alpha = EM_FALSE;
    attrs.depth = want.depthBits > 0;
    attrs.stencil = want.stencilBits > 0;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // A software renderer is slow, but a game that runs slowly beats a page that says no.
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(WEB_CANVAS, &attrs);
    if (context <= 0)
    {
        SetLastError("this browser cannot give the page a WebGL context");
        return nullptr;
    }
    GLView* view = new GLView();
    view->m_context = (void*)(intptr_t)context;
    view->m_bOffscreen = false;
    view->MakeCurrent();
    view->RefreshSize();
    return view;
}

GLView::~GLView()
{
    if (m_context)
    {
        emscripten_webgl_destroy_context((EMSCRIPTEN_WEBGL_CONTEXT_HANDLE)(intptr_t)m_context);
    }
}

bool GLView::RefreshSize()
{
    double cssW = 0.0;
    double cssH = 0.0;
    if (emscripten_get_element_css_size(WEB_CANVAS, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1.0 ||
        cssH < 1.0)
    {
        return false;
    }
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0.0) || ratio > 8.0)
    {
        ratio = 1.0;
    }
    const int fw = (int)std::lround(cssW * ratio);
    const int fh = (int)std::lround(cssH * ratio);
    int cw = 0;
    int ch = 0;
    emscripten_get_canvas_element_size(WEB_CANVAS, &cw, &ch);
    if (cw != fw || ch != fh)
    {
        emscripten_set_canvas_element_size(WEB_CANVAS, fw, fh);
    }
    const bool changed = fw != m_nFramebufferWidth || fh != m_nFramebufferHeight ||
                         (float)cssW != m_frameSize.width || (float)cssH != m_frameSize.height;
    m_frameSize.width = (float)cssW;
    m_frameSize.height = (float)cssH;
    m_nFramebufferWidth = fw;
    m_nFramebufferHeight = fh;
    m_fScaleX = (float)fw / (float)cssW;
    m_fScaleY = (float)fh / (float)cssH;
    return changed;
}

void GLView::MakeCurrent()
{
    if (m_context)
    {
        emscripten_webgl_make_context_current((EMSCRIPTEN_WEBGL_CONTEXT_HANDLE)(intptr_t)m_context);
    }
}

void GLView::SwapBuffers()
{
    // The browser shows the canvas when the animation frame callback returns.
}

} // namespace Host
