/*
 * Connects the host's scene to the app. Each visit of the layer advances the app, draws it, sets
 * up the state the host draws with and then lets the base class visit the layer as usual. Touch
 * handlers call the base class first, then scale each point by the view's factors and pass it to
 * the running app.
 */
#include "app/host/app_host_layer.h"

#include "app/host/running_app.h"
#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/graphics/render_engine.h"
#include "platform/host/device.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/shader_cache.h"

namespace
{

// Without a view both factors are 1, so points pass unchanged. With factors of 2, a touch at (100,
// 50) reaches the app as (200, 100).
void ViewScale(float& sx, float& sy)
{
    const Host::GLView* view = Host::Director::GetInstance()->GetOpenGLView();
    sx = view ? view->GetScaleX() : 1.0f;
    sy = view ? view->GetScaleY() : 1.0f;
}

} // namespace

Host::Scene* CAppHostLayer::CreateAppHostScene()
{
    Host::Scene* scene = Host::Scene::Create();
    CAppHostLayer* layer = new CAppHostLayer();
    layer->Init();
    scene->AddChild(layer);
    return scene;
}

CAppHostLayer::~CAppHostLayer()
{
    // Undoes the request made in Init, so touches are not sent to a layer that is gone.
    SetTouchEnabled(false);
}

bool CAppHostLayer::Init()
{
    if (!Host::Layer::Init())
    {
        return false;
    }
    SetTouchEnabled(true);
    SetKeypadEnabled(true);
    // Asked once as the phone host does; the layout does not depend on it.
    (void)Host::Device::GetDPI();
    return true;
}

void CAppHostLayer::Visit(Host::Renderer* renderer, const Host::Mat4& transform, unsigned flags)
{
    // A hidden layer skips the update as well as the drawing, so the app's time stands still.
    if (!IsVisible())
    {
        return;
    }
    if (g_pApp)
    {
        // Update runs before Render, so the picture shows the state of this frame and not the last
        // one.
        g_pApp->Update((double)Host::Director::GetInstance()->GetDeltaTime());
        g_pApp->Render();
        // The app's drawing leaves its own GL state behind. From here to the blending call the
        // state is set for the host, which draws next in the base Visit.
        if (Vantor3D::CAppEngine::m_pRenderEngine)
        {
            Vantor3D::CAppEngine::m_pRenderEngine->Pre2D(Vectormath::Aos::Matrix4::identity());
        }
        if (Host::GLProgram* program =
                Host::ShaderCache::GetInstance()->GetGLProgram(Host::ShaderCache::SHADER_POSITION_TEXTURE_COLOR))
        {
            program->Use();
        }
        Host::Director::GetInstance()->SetAlphaBlending(true);
    }
    // Runs with or without an app, so the host's own part of the scene is still visited.
    Host::Layer::Visit(renderer, transform, flags);
}

void CAppHostLayer::OnTouchesBegan(const Host::TouchList& touches)
{
    Host::Layer::OnTouchesBegan(touches);
    float sx = 1.0f;
    float sy = 1.0f;
    ViewScale(sx, sy);
    for (const Host::Touch* touch : touches)
    {
        // Looked up again for each touch, since handling one could end the app; the remaining
        // touches are then dropped.
        Vantor3D::CAppEngine* app = RunningApp();
        if (!app)
        {
            return;
        }
        const Host::Vec2 p = touch->GetLocationInView();
        // Where a finger landed, in drawable pixels: what a bug report or a script needs.
        Vantor3D::HostLog("OnTouchDown(%.1f, %.1f)", p.x * sx, p.y * sy);
        app->OnTouchDown(p.x * sx, p.y * sy, 0);
    }
}

void CAppHostLayer::OnTouchesMoved(const Host::TouchList& touches)
{
    Host::Layer::OnTouchesMoved(touches);
    float sx = 1.0f;
    float sy = 1.0f;
    ViewScale(sx, sy);
    for (const Host::Touch* touch : touches)
    {
        Vantor3D::CAppEngine* app = RunningApp();
        if (!app)
        {
            return;
        }
        const Host::Vec2 p = touch->GetLocationInView();
        // The previous point gets the same scale as the current one, so their difference is in
        // drawable pixels too: a move of 10 view units at scale 2 becomes 20.
        const Host::Vec2 q = touch->GetPreviousLocationInView();
        app->OnTouchMove(p.x * sx, p.y * sy, q.x * sx, q.y * sy);
    }
}

void CAppHostLayer::OnTouchesEnded(const Host::TouchList& touches)
{
    Host::Layer::OnTouchesEnded(touches);
    float sx = 1.0f;
    float sy = 1.0f;
    ViewScale(sx, sy);
    for (const Host::Touch* touch : touches)
    {
        Vantor3D::CAppEngine* app = RunningApp();
        if (!app)
        {
            return;
        }
        const Host::Vec2 p = touch->GetLocationInView();
        const Host::Vec2 q = touch->GetPreviousLocationInView();
        app->OnTouchUp(p.x * sx, p.y * sy, q.x * sx, q.y * sy);
    }
}

void CAppHostLayer::OnTouchesCancelled(const Host::TouchList& touches)
{
    Host::Layer::OnTouchesCancelled(touches);
    if (Vantor3D::CAppEngine* app = RunningApp())
    {
        // A cancel is not passed on finger by finger; the app forgets its touches in one call,
        // without treating them as releases.
        app->ResetAllTouch(nullptr);
    }
}

void CAppHostLayer::OnKeyReleased(int code)
{
    Host::Layer::OnKeyReleased(code);
    if (Vantor3D::CAppEngine* app = RunningApp())
    {
        Vantor3D::HostLog("OnKeyReleased(%d)", code);
        app->OnKeyReleased(code);
    }
}
