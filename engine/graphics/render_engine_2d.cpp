// The GL half's 2D entry: the user-interface windows over the scene, and the debug overlay
// (render-target textures, touch routes).

#include "engine/graphics/render_engine.h"

#include "engine/core/app_engine.h"
#include "engine/graphics/texture.h"
#include "engine/ui/touch.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

// Every application of this engine is a CAppEngine. The cast needs no type information, which
// keeps the frame loop's code (and its host) out of programs that only draw; the sanitiser's
// type check would pull it back in.
__attribute__((no_sanitize("vptr"))) CAppEngine* AppEngineOf(IAppEngine* app)
{
    return static_cast<CAppEngine*>(app);
}

} // namespace

void CRenderEngineGL::Render2D()
{
    CWinUI::AllDraw(0);
    if ((m_flagGL & GLF_UI_SECOND) || (m_flagGL & GLF_DEBUG_2D_MASK))
    {
        if (m_flagGL & GLF_UI_SECOND)
        {
            CWinUI::AllDraw(1);
        }
        DrawDebugOverlay();
    }
}

void CRenderEngineGL::DrawDebugOverlay()
{
    if ((m_flagGL & GLF_DEBUG_2D_MASK) == 0)
    {
        return;
    }
    const CFramebufferObject& main = GetMainFBO();
    float w = static_cast<float>(main.m_nWidth);
    float h = static_cast<float>(main.m_nHeight);
    // Pixels with the origin at the top left and y downwards.
    Pre2D(Matrix4::orthographic(0.0f, w, h, 0.0f, -1.0f, 1.0f));

    const CTexture* shown[3] = {
        (m_flagGL & GLF_DEBUG_TEX_SHADOW) ? m_fboShadowmap.m_pTexDepth : nullptr,
        (m_flagGL & GLF_DEBUG_TEX_REFLECT) ? m_fboReflection.m_pTexColor : nullptr,
        (m_flagGL & GLF_DEBUG_TEX_REFRACT) ? m_fboRefraction.m_pTexColor : nullptr,
    };
    const Color4f white(1.0f, 1.0f, 1.0f, 1.0f);
    float x = 10.0f;
    for (const CTexture* texture : shown)
    {
        if (texture == nullptr || texture->m_nWidth <= 0 || texture->m_nHeight <= 0)
        {
            continue;
        }
        float scale = 256.0f / static_cast<float>(texture->m_nWidth);
        float height = static_cast<float>(texture->m_nHeight) * scale;
        Matrix4 place = Matrix4::translation(Vector3(x, h - 10.0f - height, 0.0f)) *
                        Matrix4::scale(Vector3(scale, scale, 1.0f));
        DrawImage(texture, place, white, nullptr);
        x += 266.0f;
    }

    CAppEngine* app = AppEngineOf(g_pApp);
    if ((m_flagGL & GLF_DEBUG_TOUCH) && app != nullptr)
    {
        for (const CTouch& touch : app->m_touch)
        {
            DrawTouchRoute(touch);
        }
    }
}

} // namespace Vantor3D
