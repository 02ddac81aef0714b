#pragma once
// The window demo (--demo ui): a screen read from a layout file with three buttons and a status
// line, a scrolling list of rows in a window of its own above it, a message box with two
// buttons and the busy HUD, so a person can try windows with the mouse: tap a row, drag or
// flick the list past its ends, hold "+" for repeats, answer the box.

#include <string>

#include "engine/core/app_engine.h"
#include "engine/ui/window.h"

namespace Vantor3D
{
class CWinMessageBox;
}

class CDemoUI;

// The screen: buttons and the status line; hears the message box's answer.
class CDemoUIScreen : public Vantor3D::CWinUI
{
public:
    CDemoUIScreen(CDemoUI& demo, const char* layout);
    void DoCommand(Vantor3D::CWidget* widget) override;
    void Notify(int code) override;
    void OnSize() override;

    CDemoUI& m_demo;
};

// The list: rows copied from one row of its layout, scrolled inside a scissor rectangle.
class CDemoUIList : public Vantor3D::CWinUI
{
public:
    CDemoUIList(CDemoUI& demo, const char* layout, int rows);
    void DoCommand(Vantor3D::CWidget* widget) override;
    void OnSize() override;
    // Up and down only: the rows never move sideways.
    void DoScroll(float dx, float dy, float seconds, int phase) override;

    CDemoUI& m_demo;
    int m_numRow = 0;
};

class CDemoUI : public Vantor3D::CAppEngine
{
public:
    enum
    {
        NUM_ROWS = 24,
        // The list's visible area in the screen's layout units.
        LIST_X = 20,
        LIST_Y = 100,
        LIST_W = 500,
        LIST_H = 660,
        ROW_STEP = 66,
    };
    static constexpr float kHudSeconds = 2.0f;

    // Layouts are read from folder ("demo_ui" below the resource root in the program).
    explicit CDemoUI(const std::string& folder = "demo_ui");
    ~CDemoUI() override;
    bool Init() override;
    void Render() const override;

    // Shows text in the status line and logs it.
    void SetStatus(const std::string& text);

    std::string m_strFolder;
    CDemoUIScreen* m_pScreen = nullptr;
    CDemoUIList* m_pList = nullptr;
    Vantor3D::CWinMessageBox* m_pBox = nullptr;
    std::string m_strStatus;
    int m_numPlus = 0;
};

// The demo made the way the host makes the game: host services, render engine, controller.
IAppEngine* CreateDemoUI(void* param);
