// The physics overlay: Bullet's debug lines through the render engine. Kept apart from the
// world so that a world without a drawer needs no renderer.

#include "engine/physics/debug_draw.h"

#include "engine/core/app_engine.h"
#include "engine/graphics/render_engine.h"
#include "engine/physics/physics_bullet.h"

namespace Vantor3D
{

void CDebugDrawES::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    drawLine(from, to, color, color);
}

void CDebugDrawES::drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                            const btVector3& toColor)
{
    IRenderEngine* engine = CAppEngine::m_pRenderEngine;
    if (!engine)
    {
        return;
    }
    // Line colours are bytes on their way to the vertex buffer; they are rounded here once.
    const ColorRGBA c0(Color4f(fromColor.x(), fromColor.y(), fromColor.z(), 1.0f));
    const ColorRGBA c1(Color4f(toColor.x(), toColor.y(), toColor.z(), 1.0f));
    engine->DrawLine(Vector3(from.x(), from.y(), from.z()), Vector3(to.x(), to.y(), to.z()), Color4f(c0.ToPacked()),
                     Color4f(c1.ToPacked()));
}

void CDebugDrawES::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                                    const btVector3& color)
{
    drawLine(point, point + normal * m_fLineScale, color);
}

void CPhysicsBullet::SetSharedDebugDraw(float lineScale, int mode)
{
    if (!m_pDebugDraw)
    {
        m_pDebugDraw = new CDebugDrawES();
    }
    if (m_pDynamicsWorld)
    {
        m_pDynamicsWorld->setDebugDrawer(m_pDebugDraw);
    }
    m_pDebugDraw->m_fLineScale = lineScale;
    // Wireframe, contact points, constraints and their limits.
    m_pDebugDraw->setDebugMode(mode != 0 ? mode : 6153);
    CRenderEngineGL::SetFlag(GLF_DEBUG_LINES, true);
}

} // namespace Vantor3D
