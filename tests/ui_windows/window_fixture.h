#pragma once
// A running app engine with a test clock for window tests: fingers go through the engine's touch
// entry points (slot lookup, windows from the top down, slot reset), and windows record the
// commands, notifications and close reports they receive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/core/device.h"
#include "engine/ui/touch.h"
#include "engine/ui/widget.h"
#include "engine/ui/window.h"
#include "tests/support/test_resource.h"

namespace winui_test
{

using Vantor3D::CAppEngine;
using Vantor3D::CTouch;
using Vantor3D::CWidget;
using Vantor3D::CWinUI;

class CTestApp : public CAppEngine
{
public:
    bool Init() override { return true; }
};

// What a window heard, as text: "cmd:abcd", "outside", "notify:1", "closed:4", "sub:abcd".
class CRecordingWindow : public CWinUI
{
public:
    explicit CRecordingWindow(const char* layout = nullptr) : CWinUI(layout) {}
    void DoCommand(CWidget* widget) override { m_vHeard.push_back("cmd:" + IdOf(widget)); }
    void DoCommandOutside() override { m_vHeard.push_back("outside"); }
    void DoCommandSubUI(CWinUI* sub, CWidget* widget) override { m_vHeard.push_back("sub:" + IdOf(widget)); }
    void Notify(int code) override { m_vHeard.push_back("notify:" + std::to_string(code)); }
    void DidCloseUI() override
    {
        m_vHeard.push_back("closed:" + std::to_string(m_modeUI));
        CWinUI::DidCloseUI();
    }
    static std::string IdOf(const CWidget* widget)
    {
        if (!widget)
        {
            return "null";
        }
        char text[5];
        CWidget::IdToText(widget->m_id, text);
        return text;
    }
    std::string Heard() const
    {
        std::string all;
        for (const std::string& s : m_vHeard)
        {
            all += (all.empty() ? "" : " ") + s;
        }
        return all;
    }
    std::vector<std::string> m_vHeard;
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pRes = new CTestResource();
        CAppEngine::m_pResource = m_pRes;
        m_pApp = new CTestApp();
        g_pApp = m_pApp;
        // An 800 x 600 screen at scale 1: layout units are pixels unless a test says otherwise.
        CAppEngine::m_nCurrWidth = 800;
        CAppEngine::m_nCurrHeight = 600;
        Vantor3D::CDevice::m_fScaleForRetina = 1.0f;
        Vantor3D::CDevice::m_nDevWidth = 800;
        Vantor3D::CDevice::m_nDevHeight = 600;
    }
    void TearDown() override
    {
        while (CWinUI::m_pTopmostUI)
        {
            CWinUI::m_pTopmostUI->RemoveUI();
        }
        CWinUI::AllUpdate(0.0);
        delete m_pApp;
        g_pApp = nullptr;
        CAppEngine::m_pResource = nullptr;
    }

    void Advance(double seconds) { m_pRes->m_fNow += seconds; }
    // One frame of the window stack.
    void Frame(double seconds)
    {
        Advance(seconds);
        CWinUI::AllUpdate(seconds);
    }
    void Down(float x, float y) { m_pApp->OnTouchDown(x, y, 0); m_fLastX = x; m_fLastY = y; }
    void Move(float x, float y, double seconds = 1.0 / 60.0)
    {
        Advance(seconds);
        m_pApp->OnTouchMove(x, y, m_fLastX, m_fLastY);
        m_fLastX = x;
        m_fLastY = y;
    }
    void Up(float x, float y, double seconds = 1.0 / 60.0)
    {
        Advance(seconds);
        m_pApp->OnTouchUp(x, y, m_fLastX, m_fLastY);
    }
    void Tap(float x, float y)
    {
        Down(x, y);
        Up(x, y, 0.05);
        // Far apart in time, so the next touch starts its own tap count.
        Advance(1.0);
    }

    CTestResource* m_pRes = nullptr;
    CTestApp* m_pApp = nullptr;
    float m_fLastX = 0.0f;
    float m_fLastY = 0.0f;
};

// A plain touchable widget with an id and a box, appended to the window's list (back).
inline CWidget* AddBox(CWinUI& window, const char* id, float x, float y, int w, int h)
{
    CWidget* widget = new CWidget(&window);
    widget->m_id = CWidget::MakeIdFromText(id);
    widget->m_fX = x;
    widget->m_fY = y;
    widget->m_nW = w;
    widget->m_nH = h;
    widget->SetFlag(CWidget::FLAG_TOUCHABLE, true);
    window.m_vWidget.push_back(widget);
    return widget;
}

} // namespace winui_test
