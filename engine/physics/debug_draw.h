#pragma once
// Bullet's debug drawing as engine lines, drawn by the current render engine
// (CAppEngine::m_pRenderEngine); without one nothing is drawn.

#include <LinearMath/btIDebugDraw.h>

namespace Vantor3D
{

class CDebugDrawES : public btIDebugDraw
{
public:
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                  const btVector3& toColor) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char* warning) override {}
    void draw3dText(const btVector3& location, const char* text) override {}
    void setDebugMode(int mode) override { m_debugMode = mode; }
    int getDebugMode() const override { return m_debugMode; }

    int m_debugMode = 0;
    float m_fLineScale = 1.0f;
};

} // namespace Vantor3D
