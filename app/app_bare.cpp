/*
 * Runs the engine with sound but no scene, clearing the frame itself. CreateBareApplication brings
 * up the static render engine and controller first, then installs host audio, and only then builds
 * the app and calls Init. A touch plays a click and goes on to the base class.
 */
#include "app/app_bare.h"

#include <GLES2/gl2.h>

#include "app/host/dice_controller.h"
#include "app/host/host_audio.h"
#include "engine/audio/audio.h"
#include "engine/core/controller.h"
#include "engine/core/host_services.h"

CAppBare::~CAppBare()
{
    // Teardown runs opposite to the start: the effects go while audio is still up, then the audio
    // layer, then the host backend installed before it.
    Vantor3D::CMaudio::UnloadEffectSounds();
    Vantor3D::CMaudio::DeInit();
    CHostAudio::Uninstall();
}

bool CAppBare::Init()
{
    InitRandomSeed(10000);
    Vantor3D::CMaudio::Init(nullptr);
    const int sounds = Vantor3D::CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", nullptr, 0);
    Vantor3D::HostLog("--- sounds: %d", sounds);
    Vantor3D::HostLog("--- bare app ready (%dx%d)", m_nCurrWidth, m_nCurrHeight);
    return true;
}

void CAppBare::Render() const
{
    // With no scene nothing else clears the frame; the table's brown shows the app is alive.
    glClearColor(0.36f, 0.22f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    CAppEngine::Render();
}

void CAppBare::ClickSound(int id)
{
    Vantor3D::CMaudio::PlaySound(id, false, 0);
}

void CAppBare::OnTouchDown(float x, float y, int tapCount)
{
    // Lets a person hear that a press reached the app (the host layer logs where it landed).
    ClickSound(0);
    CAppEngine::OnTouchDown(x, y, tapCount);
}

void CAppBare::OnKeyReleased(int code)
{
    CAppEngine::OnKeyReleased(code);
}

IAppEngine* CreateBareApplication(void* param)
{
    Vantor3D::CAppEngine::CreateResourceAndRender();
    if (!Vantor3D::CAppEngine::m_pRenderEngine)
    {
        Vantor3D::HostLog("no render engine");
        return nullptr;
    }
    // The controller is static, so one that already exists is reused.
    if (!Vantor3D::CAppEngine::m_pController)
    {
        Vantor3D::CAppEngine::m_pController = CreateDiceController();
    }
    CHostAudio::Install(nullptr);
    CAppBare* app = new CAppBare();
    // Published before Init, so code that Init reaches can already find the app through g_pApp.
    g_pApp = app;
    app->Init();
    Vantor3D::CAppEngine::m_pController->PostInitApp();
    return app;
}
