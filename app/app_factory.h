#pragma once
// The one place the host asks for the application: it creates the host services and the
// render engine, builds the app object and stores it in g_pApp. Null when it cannot start.

class IAppEngine;

IAppEngine* CreateApplication(void* param);
