#pragma once
// The one place the host asks for the application: it creates the host services and the
// render engine, builds the app object and stores it in g_pApp. Null when it cannot start.

#include <string>

class IAppEngine;

namespace Vantor3D
{
class CAppEngine;
}

IAppEngine* CreateApplication(void* param);

// A program the host can start in place of the game (--demo NAME), made the same way.
struct SDemoEntry
{
    const char* m_strName;
    const char* m_strHelp;
    IAppEngine* (*m_pCreate)(void* param);
};

// The demo called name; null for any other name.
const SDemoEntry* FindDemo(const char* name);
// The demos' names, comma separated, for messages.
std::string ListDemos();
// Starts a demo the way the host starts the game: host services, render engine and controller
// first, then the app that make builds, stored in g_pApp and initialised. Null, with nothing
// kept, when a step fails.
IAppEngine* StartDemo(Vantor3D::CAppEngine* (*make)());
