#pragma once
// Bullet's debug drawing as engine lines. The drawer itself knows no renderer: lines go to the
// installed line output and the overlay switch to the installed overlay output.
// UseRenderEngine() installs the render engine's (CAppEngine::m_pRenderEngine->DrawLine and
// the GLF_DEBUG_LINES switch); a program that wants the physics overlay calls it once.

#include <LinearMath/btIDebugDraw.h>

#include "engine/math/color.h"

namespace Vantor3D
{

class CDebugDrawES : public btIDebugDraw
{
public:
    using LineOutput = void (*)(const btVector3& from, const btVector3& to, const ColorRGBA& fromColor,
                                const ColorRGBA& toColor);
    using OverlayOutput = void (*)(bool on);

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                  const btVector3& toColor) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char* warning) override {}
    void draw3dText(const btVector3& location, const char* text) override {}
    void setDebugMode(int mode) override { m_debugMode = mode; }
    int getDebugMode() const override { return m_debugMode; }

    // Lines to the current render engine, the overlay switch to its pass word.
    static void UseRenderEngine();

    int m_debugMode = 0;
    float m_fLineScale = 1.0f;

    static LineOutput m_pLineOutput;
    static OverlayOutput m_pOverlayOutput;
};

} // namespace Vantor3D
