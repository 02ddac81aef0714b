/*
 * Owns one view and one scene and turns the caller's clock into frame durations. DrawScene stores
 * the duration before it visits the scene, so drawing code can already read it through
 * GetDeltaTime. Size and scale queries go to the view and have defaults for when there is none.
 */
#include "platform/host/director.h"

#include <GLES2/gl2.h>

#include "platform/host/gl_view.h"
#include "platform/host/node.h"

namespace Host
{

Director* Director::GetInstance()
{
    static Director director;
    return &director;
}

void Director::SetOpenGLView(GLView* view)
{
    // Setting the current view again must not reach the delete, or the pointer kept would refer to
    // a destroyed view.
    if (view == m_pView)
    {
        return;
    }
    delete m_pView;
    m_pView = view;
}

void Director::SetAnimationInterval(double seconds)
{
    if (seconds > 0.0)
    {
        m_fInterval = seconds;
    }
}

void Director::RunWithScene(Scene* scene)
{
    if (scene == m_pScene)
    {
        return;
    }
    delete m_pScene;
    m_pScene = scene;
}

void Director::StopAnimation()
{
    m_bAnimating = false;
}

void Director::StartAnimation()
{
    m_bAnimating = true;
    // The first frame after a stop must not count the time spent stopped.
    m_fLastFrame = -1.0;
}

Size Director::GetWinSize() const
{
    return m_pView ? m_pView->GetFrameSize() : Size();
}

float Director::GetContentScaleFactor() const
{
    return m_pView ? m_pView->GetScaleX() : 1.0f;
}

void Director::SetAlphaBlending(bool on)
{
    if (on)
    {
        glEnable(GL_BLEND);
        // This blend expects colours already multiplied by their alpha: half-transparent white is
        // stored as 0.5 in all four channels and adds 0.5 over black.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        glDisable(GL_BLEND);
    }
}

bool Director::DrawScene(double now)
{
    if (!m_bAnimating || !m_pScene)
    {
        return false;
    }
    // Frames at 10.00 and 10.02 give 0.02. If the clock then steps back to 10.01, neither branch
    // runs and 0.02 is kept, while timing goes on from 10.01. A negative last time marks a first
    // frame, which gets the nominal interval.
    if (m_fLastFrame >= 0.0 && now >= m_fLastFrame)
    {
        m_fDeltaTime = (float)(now - m_fLastFrame);
    }
    else if (m_fLastFrame < 0.0)
    {
        m_fDeltaTime = (float)m_fInterval;
    }
    m_fLastFrame = now;
    Renderer renderer;
    Mat4 identity;
    m_pScene->Visit(&renderer, identity, 0);
    return true;
}

void Director::End()
{
    // The scene goes before the view, so the view's GL context still exists while the scene is
    // destroyed.
    delete m_pScene;
    m_pScene = nullptr;
    delete m_pView;
    m_pView = nullptr;
}

} // namespace Host
