#pragma once
// The dice app: the application object the host starts. It sets the device sizes, loads the
// language, opens the main package, the 2D clips and the sounds, builds the dice world, shows
// the main screen and restores the save file; then it switches between the main screen and
// the dice screen, handles the back key, saves on pause and keeps the camera's viewport in step
// with the drawable.

#include "app/save_data.h"
#include "engine/core/app_engine.h"

class CUIMain;
class CUIDice;

namespace Vantor3D
{
class CPackFile;
}

enum ENUM_DICE_TEX
{
    DICE_TEX_PLAIN = 0,
};

class CAppDice : public Vantor3D::CAppEngine, public ISaveGameOwner
{
public:
    enum
    {
        // The host's back key.
        KEY_BACK = 6,
        // Devices whose smaller side has more points than this lay out at half size.
        LARGE_SCREEN_SIDE = 1279,
    };

    CAppDice();
    ~CAppDice() override;

    // The host's entry: host services, render engine, controller, the large-screen rule, the
    // app and its Init. Null when there is no render engine.
    static IAppEngine* CreateApp(void* host);
    // Halves the device size (and sets the retina factor to 2) on large screens.
    static void ApplyLargeScreenRule();
    // Top-left corner of a face's 100 x 100 picture in the dice texture (y from the top).
    static void GetSubTexFacePos(int face, int& x, int& y);

    bool Init() override;
    void OnSize(int width, int height) override;
    void Pause(bool paused) override;
    void ClickSound(int id) override;
    void OnKeyReleased(int code) override;

    void PopupMain();
    void PopupDice();
    void ChangeDiceTexture(ENUM_DICE_TEX kind);

    // The save file's view of the app.
    SDataSetting& GetSetting() override { return m_dataSetting; }
    void ApplySetting() override;
    int GetNumDiceToSave() const override;

    // How the back key on the main screen ends the program once the save is written; the
    // desktop host ends its frame loop, the default ends the process.
    static void (*m_pfnQuit)();

    SDataApp m_dataApp;
    CUIMain* m_puiMain = nullptr;
    CUIDice* m_puiDice = nullptr;
    ENUM_DICE_TEX m_texDice = DICE_TEX_PLAIN;
    SDataSetting m_dataSetting;
    // The main package ("data_dice/pack/model_ui.tar"), shared through the classes' pointers.
    Vantor3D::CPackFile* m_pPackage = nullptr;
};

extern CAppDice* g_pAppDice;
