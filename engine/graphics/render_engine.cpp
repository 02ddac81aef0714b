// Placeholder until the render engine is built.
#include "engine/graphics/render_engine.h"

#include <GLES2/gl2.h>

#include "engine/core/host_services.h"
#include "engine/ui/window.h"

namespace
{

class CRenderEngineClear : public IRenderEngine
{
public:
    void GetRenderSize(int& width, int& height) const override
    {
        width = m_nWidth;
        height = m_nHeight;
    }

    bool Init() override
    {
        return true;
    }

    void SetFBO_OS(unsigned framebuffer, unsigned renderbuffer, int width, int height, int flags) override
    {
        m_nFramebuffer = framebuffer;
        m_nRenderbuffer = renderbuffer;
        m_nWidth = width;
        m_nHeight = height;
        m_nFlags = flags;
        Vantor3D::HostLog("SetFBO_OS: frame(%d), render(%d), (%dx%d)", (int)framebuffer, (int)renderbuffer, width,
                          height);
    }

    void RenderScene(const Vantor3D::CScene& scene) override
    {
        BeginFrame();
    }

    void Render2D() override
    {
        // Without a scene the frame still has to be cleared once.
        if (!m_bCleared)
        {
            BeginFrame();
        }
        Vantor3D::CWinUI::AllDraw(0);
        m_bCleared = false;
    }

    void Pre2D(const Vectormath::Aos::Matrix4& projection) override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
        glViewport(0, 0, m_nWidth, m_nHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

private:
    void BeginFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
        glViewport(0, 0, m_nWidth, m_nHeight);
        // The dice bowl's table brown, so a running placeholder is recognisable on screen.
        glClearColor(0.36f, 0.22f, 0.12f, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        m_bCleared = true;
    }

    unsigned m_nFramebuffer = 0;
    unsigned m_nRenderbuffer = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFlags = 0;
    bool m_bCleared = false;
};

} // namespace

IRenderEngine* CreateRenderEngineES2()
{
    IRenderEngine* engine = new CRenderEngineClear();
    if (!engine->Init())
    {
        delete engine;
        return nullptr;
    }
    return engine;
}
