/*
 * Turns Bullet's debug drawing into engine lines: the single-colour line and the contact normal
 * both end in the two-colour drawLine, which calls the installed output. SetSharedDebugDraw
 * attaches the drawer to the world that exists at that moment, so it has to be called again after
 * InitPhysics builds a new one.
 */
#include "engine/physics/debug_draw.h"

#include "engine/physics/physics_bullet.h"

namespace Vantor3D
{

CDebugDrawES::LineOutput CDebugDrawES::m_pLineOutput = nullptr;
CDebugDrawES::OverlayOutput CDebugDrawES::m_pOverlayOutput = nullptr;

void CDebugDrawES::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    drawLine(from, to, color, color);
}

void CDebugDrawES::drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                            const btVector3& toColor)
{
    // Lines are dropped until an output is installed.
    if (!m_pLineOutput)
    {
        return;
    }
    const ColorRGBA c0(Color4f(fromColor.x(), fromColor.y(), fromColor.z(), 1.0f));
    const ColorRGBA c1(Color4f(toColor.x(), toColor.y(), toColor.z(), 1.0f));
    m_pLineOutput(from, to, c0, c1);
}

void CDebugDrawES::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                                    const btVector3& color)
{
    // Bullet's contact normal has unit length, so m_fLineScale is the drawn length in world units.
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
    if (CDebugDrawES::m_pOverlayOutput)
    {
        CDebugDrawES::m_pOverlayOutput(true);
    }
}

} // namespace Vantor3D
