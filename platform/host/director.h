#pragma once
// The frame driver: one per process. It owns the GL view and the running scene, measures each
// frame's duration and calls the scene's drawing at the frame interval while animating.

#include "platform/host/geometry.h"

namespace Host
{

class GLView;
class Scene;

class Director
{
public:
    static Director* GetInstance();

    GLView* GetOpenGLView() const { return m_pView; }
    // Takes ownership of view (a previous view is deleted).
    void SetOpenGLView(GLView* view);
    void SetDisplayStats(bool show) { m_bDisplayStats = show; }
    void SetAnimationInterval(double seconds);
    double GetAnimationInterval() const { return m_fInterval; }
    // Takes ownership of scene; it is drawn from the next frame on.
    void RunWithScene(Scene* scene);
    Scene* GetRunningScene() const { return m_pScene; }

    // Seconds the last frame took, never negative.
    float GetDeltaTime() const { return m_fDeltaTime; }
    void StopAnimation();
    void StartAnimation();
    bool IsAnimating() const { return m_bAnimating; }

    // Logical size of the view and pixels per logical unit.
    Size GetWinSize() const;
    float GetContentScaleFactor() const;
    void SetAlphaBlending(bool on);

    // One frame at host time now (seconds): the frame's duration, the scene's drawing, the swap.
    // Nothing happens while stopped or without a scene.
    bool DrawScene(double now);
    // Sets the next frame's duration directly (tests drive frames without a clock).
    void SetDeltaTime(float seconds) { m_fDeltaTime = seconds < 0.0f ? 0.0f : seconds; }
    // Deletes the scene and the view (end of the program).
    void End();

private:
    Director() = default;

    GLView* m_pView = nullptr;
    Scene* m_pScene = nullptr;
    double m_fInterval = 1.0 / 60.0;
    double m_fLastFrame = -1.0;
    float m_fDeltaTime = 0.0f;
    bool m_bAnimating = true;
    bool m_bDisplayStats = false;
};

} // namespace Host
