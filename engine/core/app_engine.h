#pragma once
// The engine's application object: frame order, the ten touch slots, the key table, the clock,
// and the process-wide statics through which every part reaches the host services, the
// platform controller, the render engine and the drawable size.

#include "engine/core/device.h"
#include "engine/ui/touch.h"

class IResourceManager;
class IController;
class IRenderEngine;

enum DeviceOrientation
{
    DEVICE_ORIENTATION_UNKNOWN = 0,
    DEVICE_ORIENTATION_PORTRAIT,
    DEVICE_ORIENTATION_PORTRAIT_UPSIDE_DOWN,
    DEVICE_ORIENTATION_LANDSCAPE_LEFT,
    DEVICE_ORIENTATION_LANDSCAPE_RIGHT,
};

enum ENUM_KEYCODE
{
    KEYCODE_UP = 256,
    KEYCODE_DOWN = 257,
    KEYCODE_LEFT = 258,
    KEYCODE_RIGHT = 259,
    KEYCODE_SELECT = 260,
    KEYCODE_BACK = 261,
    KEYCODE_LAST = 262,
};

class IAppEngine
{
public:
    virtual ~IAppEngine() = default;
    virtual bool Init() = 0;
    virtual void Render() const = 0;
    virtual void Update(double seconds) = 0;
    virtual void OnSize(int width, int height) = 0;
    virtual void OnRotate(DeviceOrientation orientation) = 0;
};

extern IAppEngine* g_pApp;

namespace Vantor3D
{

class CScene;
class CWidget;
class CWinUI;

class CAppEngine : public IAppEngine
{
public:
    enum
    {
        TOUCH_SLOTS = 10,
        NUM_KEYS = 8,
    };

    CAppEngine();
    ~CAppEngine() override;

    bool Init() override = 0;
    void Render() const override;
    void Update(double seconds) override;
    void OnSize(int width, int height) override;
    void OnRotate(DeviceOrientation orientation) override {}
    virtual void Pause(bool paused);
    virtual void ClickSound(int id) {}
    virtual void CommandSound(CWidget* widget);
    virtual void OnKeyPressed(int code);
    virtual void OnKeyReleased(int code);
    virtual void OnTouchDown(float x, float y, int tapCount);
    virtual void OnTouchMove(float x, float y, float prevX, float prevY);
    virtual void OnTouchUp(float x, float y, float prevX, float prevY);

    static void CreateResourceAndRender();
    static void InitAppSize(int width, int height);
    static void SetHostFBO_OS();
    static int InitRandomSeed(int modulus);

    double RefreshTimestamp();
    int GetNumTouching(const CWidget* widget = nullptr) const;
    CTouch* FindTouchAtWidget(const CWidget* widget);
    CTouch* FindAvailableTouch();
    CTouch* FindTouchAtPos(float x, float y);
    void ResetAllTouch(const CWinUI* window);
    float GetKeyValue(ENUM_KEYCODE code) const;

    CScene* m_pScene = nullptr;
    CTouch m_touch[TOUCH_SLOTS];
    float m_keyValue[NUM_KEYS] = {};
    double m_timeStamp = 0.0;

    static IResourceManager* m_pResource;
    static IController* m_pController;
    static IRenderEngine* m_pRenderEngine;
    static int m_nCurrWidth;
    static int m_nCurrHeight;
    static bool m_bPause;
    static char m_strVersion[32];
    static int m_idSoundButton;
    static int m_idSoundCheckbox;
    static int m_idSoundSlider;
    // A seed fixed from outside (the --seed option): InitRandomSeed takes it instead of the
    // clock, so that a game can be started again exactly. Below 0: none.
    static long m_nSeedFixed;
};

} // namespace Vantor3D
