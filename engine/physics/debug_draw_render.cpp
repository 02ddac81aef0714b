// The physics overlay's outputs on the render engine. In a file of its own so that linking the
// physics world does not pull in the renderer.

#include "engine/core/app_engine.h"
#include "engine/graphics/render_engine.h"
#include "engine/physics/debug_draw.h"

namespace Vantor3D
{

namespace
{

void DrawLineToRenderEngine(const btVector3& from, const btVector3& to, const ColorRGBA& fromColor,
                            const ColorRGBA& toColor)
{
    if (IRenderEngine* engine = CAppEngine::m_pRenderEngine)
    {
        engine->DrawLine(Vector3(from.x(), from.y(), from.z()), Vector3(to.x(), to.y(), to.z()),
                         Color4f(fromColor.ToPacked()), Color4f(toColor.ToPacked()));
    }
}

void SwitchRenderOverlay(bool on)
{
    CRenderEngineGL::SetFlag(GLF_DEBUG_LINES, on);
}

} // namespace

void CDebugDrawES::UseRenderEngine()
{
    m_pLineOutput = &DrawLineToRenderEngine;
    m_pOverlayOutput = &SwitchRenderOverlay;
}

} // namespace Vantor3D
