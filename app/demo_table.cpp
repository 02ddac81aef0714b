// The demos the program can start instead of the game, by name (--demo NAME).

#include <cstring>

#include "app/app_factory.h"
#include "app/demo_effects.h"
#include "app/demo_ui.h"

namespace
{

const SDemoEntry kDemos[] = {
    {"effects", "shadow maps, cascades, planar stencil shadows and water, in turn", CreateDemoEffects},
    {"ui", "windows: a scrolling list, a message box, the HUD and a repeating button", CreateDemoUI},
};

} // namespace

const SDemoEntry* FindDemo(const char* name)
{
    for (const SDemoEntry& demo : kDemos)
    {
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
        names += names.empty() ? "" : ", ";
        names += demo.m_strName;
    }
    return names;
}
