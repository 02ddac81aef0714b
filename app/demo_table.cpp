// The demos the program can start instead of the game, by name (--demo NAME).

#include <cstring>

#include "app/app_bare.h"
#include "app/app_factory.h"
#include "app/host/dice_controller.h"
#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "app/demo_effects.h"
#include "app/demo_ui.h"

namespace
{

// FindDemo and ListDemos both walk this table, so a new row is enough to add a demo. Names must
// differ, as the first match wins.
const SDemoEntry kDemos[] = {
    {"effects", "shadow maps, cascades, planar stencil shadows and water, in turn", CreateDemoEffects},
    {"ui", "windows: a scrolling list, a message box, the HUD and a repeating button", CreateDemoUI},
    {"bare", "the bare engine app: frame loop and touch slots on a cleared screen (start-up comparisons)",
     CreateBareApplication},
};

} // namespace

const SDemoEntry* FindDemo(const char* name)
{
    for (const SDemoEntry& demo : kDemos)
    {
        // The null test must come before strcmp, which cannot take a null. The match is exact,
        // including case.
        if (name != nullptr && std::strcmp(name, demo.m_strName) == 0)
        {
            return &demo;
        }
    }
    return nullptr;
}

std::string ListDemos()
{
    std::string names;
    for (const SDemoEntry& demo : kDemos)
    {
        // No separator goes before the first name, giving "effects, ui, bare".
        names += names.empty() ? "" : ", ";
        names += demo.m_strName;
    }
    return names;
}

IAppEngine* StartDemo(Vantor3D::CAppEngine* (*make)())
{
    using Vantor3D::CAppEngine;
    CAppEngine::CreateResourceAndRender();
    if (!CAppEngine::m_pRenderEngine)
    {
        Vantor3D::HostLog("no render engine");
        return nullptr;
    }
    if (!CAppEngine::m_pController)
    {
        CAppEngine::m_pController = CreateDiceController();
    }
    CAppEngine* app = make();
    // Set before Init so that code Init calls can find the app. On failure it is cleared before
    // the delete, so g_pApp never points at a destroyed app.
    g_pApp = app;
    if (!app->Init())
    {
        g_pApp = nullptr;
        delete app;
        return nullptr;
    }
    return app;
}
