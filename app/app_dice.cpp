/*
 * Ties the dice world, the two screens, the sounds and the save data into one life cycle.
 * CreateApp prepares the static engine services, constructs the app and calls Init, which loads
 * the package first because the clips, models and screens read from it. The world and the app are
 * reached through g_pWorldDice and g_pAppDice, so methods that can run without a world test the
 * pointer first. Saved settings flow back in through ApplySetting, and saving happens on a first
 * run, on pause and on leaving by the back key.
 */
#include "app/app_dice.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/app_factory.h"
#include "app/host/dice_controller.h"
#include "app/host/host_audio.h"
#include "app/ui_dice.h"
#include "app/ui_main.h"
#include "app/world_dice.h"
#include "engine/audio/audio.h"
#include "engine/core/controller.h"
#include "engine/core/device.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/texture.h"
#include "engine/io/localize.h"
#include "engine/io/package.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/anim_set.h"
#include "engine/ui/widget.h"
#include "engine/ui/window.h"

using namespace Vantor3D;

CAppDice* g_pAppDice = nullptr;

namespace
{

void QuitProcess()
{
    // std::exit runs the destructors of static objects but does not unwind the stack, so locals of
    // the callers are not destroyed.
    std::exit(0);
}

} // namespace

void (*CAppDice::m_pfnQuit)() = QuitProcess;

// Registers the app as g_pAppDice and as the save data's owner, then replaces the static
// localizer, deleting one left by an earlier app. Without a resource manager the language falls
// back to "en".
CAppDice::CAppDice()
{
    m_dataApp.ResetData(nullptr);
    g_pAppDice = this;
    SDataApp::m_pOwner = this;
    IResourceManager* res = m_pResource;
    const std::string code = res ? res->GetLanguageCode() : std::string("en");
    delete CLocalizeFile::m_pLocalizable;
    CLocalizeFile::m_pLocalizable = new CLocalizeFile("data_dice/dice_local.tar", ".lproj/Localizable.strings");
    const int keys = CLocalizeFile::m_pLocalizable->LoadLanguage(code.c_str());
    HostLog(">>> language(%s), key-number(%d)", code.c_str(), keys);
}

CAppDice::~CAppDice()
{
    // The screens hold images over the world's textures: they go before the world.
    delete m_puiMain;
    m_puiMain = nullptr;
    delete m_puiDice;
    m_puiDice = nullptr;
    // The world borrows both pointers: the dice screen has just been deleted, and the statistics
    // come from m_dataApp, a member destroyed once this body ends.
    if (g_pWorldDice)
    {
        g_pWorldDice->m_pScreen = nullptr;
        g_pWorldDice->m_pStatistics = nullptr;
    }
    // The four classes share one package without owning it. Their pointers are cleared before the
    // single delete, so none is left dangling.
    CWinUI::m_pPackage = nullptr;
    CMesh::m_pPackage = nullptr;
    CTexture::m_pPackage = nullptr;
    CPhysicsBullet::m_pPackage = nullptr;
    delete m_pPackage;
    m_pPackage = nullptr;
    CMaudio::UnloadEffectSounds();
    CMaudio::DeInit();
    CHostAudio::Uninstall();
    // Cleared only if still pointing here, so destroying an old app leaves a newer one's
    // registration alone.
    if (SDataApp::m_pOwner == this)
    {
        SDataApp::m_pOwner = nullptr;
    }
    if (g_pAppDice == this)
    {
        g_pAppDice = nullptr;
    }
}

void CAppDice::ApplyLargeScreenRule()
{
    // The smaller side decides: 2048 x 1536 becomes 1024 x 768, while 1920 x 1080 stays as it is.
    // The size is changed in place, so another call halves again if the result is still above the
    // limit.
    const int smaller = CDevice::m_nDevWidth < CDevice::m_nDevHeight ? CDevice::m_nDevWidth : CDevice::m_nDevHeight;
    if (smaller > LARGE_SCREEN_SIDE)
    {
        CDevice::m_fScaleForRetina = 2.0f;
        CDevice::m_nDevWidth = (int)((float)CDevice::m_nDevWidth * 0.5f);
        CDevice::m_nDevHeight = (int)((float)CDevice::m_nDevHeight * 0.5f);
    }
}

IAppEngine* CAppDice::CreateApp(void* host)
{
    CreateResourceAndRender();
    if (!m_pRenderEngine)
    {
        HostLog("no render engine");
        return nullptr;
    }
    if (!m_pController)
    {
        m_pController = CreateDiceController();
    }
    // Runs before the app is constructed, so the constructor and Init see the reduced size.
    ApplyLargeScreenRule();
    CHostAudio::Install(nullptr);
    CAppDice* app = new CAppDice();
    g_pApp = app;
    app->Init();
    m_pController->PostInitApp();
    return app;
}

// The pictures sit in cells 128 apart, and the 14 added at the end centres each one: 14 + 100 + 14
// = 128. Face 5 gives 256 + 14 = 270 and 128 + 14 = 142. Faces 0 and 1 share a cell, and a face
// outside 0 to 6 gets the cell at 384, 0.
void CAppDice::GetSubTexFacePos(int face, int& x, int& y)
{
    int cx = 384;
    int cy = 0;
    switch (face)
    {
    case 0:
    case 1:
        cx = 0;
        cy = 0;
        break;
    case 2:
        cx = 0;
        cy = 128;
        break;
    case 3:
        cx = 128;
        cy = 128;
        break;
    case 4:
        cx = 384;
        cy = 128;
        break;
    case 5:
        cx = 256;
        cy = 128;
        break;
    case 6:
        cx = 256;
        cy = 0;
        break;
    default:
        break;
    }
    x = cx + 14;
    y = cy + 14;
}

bool CAppDice::Init()
{
    RefreshTimestamp();
    const int seed = InitRandomSeed(10000);

    m_pPackage = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    if (!m_pPackage)
    {
        HostLog("data_dice/pack/model_ui.tar: not found; models, layouts and pictures come from loose files");
    }
    CWinUI::m_pPackage = m_pPackage;
    CMesh::m_pPackage = m_pPackage;
    CTexture::m_pPackage = m_pPackage;
    CPhysicsBullet::m_pPackage = m_pPackage;

    g_animSet2D.LoadFile_a2d("data_dice/ui/ani.a2d.txt", m_pPackage);

    CMaudio::Init(nullptr);
    const int sounds = CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", "data_dice/pack/sound.tar", 0);
    HostLog("--- Total Sound loaded: %d\n", sounds);

    CWorldDice* world = new CWorldDice();
    // The world is published, then given its statistics and seed before its Init, so anything Init
    // draws from m_random already follows the seed.
    m_pScene = world;
    g_pWorldDice = world;
    world->m_pStatistics = m_dataApp.m_count;
    // The throws and glides draw from a sequence of their own, so the save file's key draws (on
    // a first run, at every pause) cannot shift them: a throw depends on the seed and the
    // fingers alone, and a recorded game plays again the same.
    world->m_random.Seed(seed);
    world->Init();
    HostLog("--- %5.3f seconds: Loaded 3D scene\n", RefreshTimestamp());

    // Pressed controls brighten instead of the engine's darkening.
    CWidget::InitDefaultStateKey(true, 1.0f);
    const Color4f bright(2.0f, 2.0f, 2.0f, 1.0f);
    CWidget::m_keyStateDown.m_color = bright;
    CWidget::m_keyClickTouchUp.m_color = bright;

    m_puiMain = new CUIMain();
    m_puiMain->PopupUI(true, true, true);
    HostLog("--- %5.3f seconds: Loaded UI\n", RefreshTimestamp());

    // Read once the world and main screen exist, because ApplySetting skips whichever is missing.
    // When nothing loads, a save is written straight away.
    if (!m_dataApp.LoadGame_sav(nullptr))
    {
        m_dataApp.SaveGame_sav();
    }
    // The world's sequence passes over the draws a first run's save takes for its key, so that
    // a first game throws as it did while the two shared one sequence (and so do the scripts
    // and reference frames made then); every other start now throws the same as a first one.
    for (int i = 0; i < SDataApp::NUM_KEYS; ++i)
    {
        world->m_random.Next();
    }
    // Restarts the clock so that loading time does not count in the next reading. The size is then
    // sent again because the camera to receive it now exists.
    RefreshTimestamp();
    OnSize(m_nCurrWidth, m_nCurrHeight);
    return true;
}

void CAppDice::ApplySetting()
{
    if (g_pWorldDice)
    {
        g_pWorldDice->ActiveNumDice(m_dataSetting.m_numDice);
    }
    CMaudio::SetVolumeSound(m_dataSetting.m_fVolumeSound);
    if (m_puiMain)
    {
        m_puiMain->SetWidgetCheck(MakeFourCC('_', 's', 'n', 'd'), m_dataSetting.m_fVolumeSound > 0.0f);
    }
}

int CAppDice::GetNumDiceToSave() const
{
    // The world's live count wins over the setting, which serves only while there is no world.
    return g_pWorldDice ? g_pWorldDice->m_numDiceActive : m_dataSetting.m_numDice;
}

void CAppDice::PopupMain()
{
    if (!m_puiMain)
    {
        m_puiMain = new CUIMain();
    }
    m_puiMain->PopupUI(true, true, true);
    m_puiMain->SetTransitUI_Fade(0.0f, 1.0f, 0.6f, 0);
    CGameController::SetSendGAI("Main");
}

void CAppDice::PopupDice()
{
    // The dice screen is built on first use and then kept. The world learns of it here, and the
    // current dice count is applied again now that there is a screen to go with it.
    if (!m_puiDice)
    {
        m_puiDice = new CUIDice();
        if (g_pWorldDice)
        {
            g_pWorldDice->m_pScreen = m_puiDice;
            g_pWorldDice->ActiveNumDice(g_pWorldDice->m_numDiceActive);
        }
    }
    if (g_pWorldDice)
    {
        g_pWorldDice->PrepareDice();
    }
    m_puiDice->PopupUI(true, true, true);
    m_puiDice->SetPosUI(0.0f, -100.0f, 0.0f);
    m_puiDice->SetTransitUI(0, 0, 0.6f, 0, 1.0f, 0.0f);
}

void CAppDice::ChangeDiceTexture(ENUM_DICE_TEX kind)
{
    // The kind is recorded even without a world. The picture put on the materials is the world's
    // m_pTexDiceCurr, so that must be set before the call.
    m_texDice = kind;
    CWorldDice* world = g_pWorldDice;
    if (!world || !world->m_pTexDiceCurr)
    {
        return;
    }
    // The dice model's material and the unit box (the dice without a model) both show it.
    if (world->m_pPodDice)
    {
        for (int i = 0; i < world->m_pPodDice->GetNumMaterial(); ++i)
        {
            world->m_pPodDice->m_pMaterial[i].SetTexture(world->m_pTexDiceCurr);
        }
    }
    if (world->m_pGeomBox)
    {
        world->m_pGeomBox->m_material.SetTexture(world->m_pTexDiceCurr);
    }
}

void CAppDice::OnKeyReleased(int code)
{
    if (code != KEY_BACK)
    {
        return;
    }
    CWinUI* modal = CWinUI::GetModalUI();
    if (!modal)
    {
        return;
    }
    // On the main screen the key means leaving. The save comes before m_pfnQuit because the
    // default never returns. On another modal screen the key closes that screen, and with no modal
    // screen it does nothing.
    if (modal == m_puiMain)
    {
        HostLog("back key: saved, leaving");
        m_dataApp.SaveGame_sav();
        m_pfnQuit();
        return;
    }
    modal->CloseUI(UI_RETURN_OK, true);
}

void CAppDice::Pause(bool paused)
{
    // Touches are dropped on both pausing and resuming, so no finger stays held across the break,
    // and the clock restarts so the time away is not counted. Saving happens on pausing alone.
    m_bPause = paused;
    ResetAllTouch(nullptr);
    RefreshTimestamp();
    if (paused)
    {
        m_dataApp.SaveGame_sav();
    }
}

void CAppDice::OnSize(int width, int height)
{
    CAppEngine::OnSize(width, height);
    // A size can arrive before Init has built the world; Init calls OnSize again afterwards.
    if (g_pWorldDice)
    {
        g_pWorldDice->m_camera.SetViewport(0, 0, width, height);
    }
}

void CAppDice::ClickSound(int id)
{
    EffectSound(id, false, 0);
}

IAppEngine* CreateApplication(void* param)
{
    return CAppDice::CreateApp(param);
}
