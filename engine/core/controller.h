#pragma once
// The platform controller: device services of the phone side (locale country, analytics
// screen names, opening a web page), reached through the native bridge.

#include <string>

#include "engine/core/app_engine.h"

class IController
{
public:
    virtual void PostInitApp() {}
    virtual std::string GetDeviceName() { return "device-name"; }
    virtual std::string GetLocaleCountry() const { return "TW"; }
    virtual int SetOrientation(DeviceOrientation orientation) { return 0; }
    virtual void DoAlert(int kind, int value) {}
    virtual void TaskHUD(void (*task)(), const char* title, const char* message) {}
    // Shortcuts to the busy overlay: shown with title and closed after seconds; shown until
    // CloseHUD (the second text is not shown); closed after seconds with a new title if given.
    void ShowTextHUD(const char* title, float seconds, float x, float y) const;
    void PopupHUD(const char* title, const char* text);
    void CloseHUD(float seconds, const char* title);
    // Last in the slot order. The engine's teardown deletes the controller through this
    // interface, so a derived controller must be destroyed as what it is.
    virtual ~IController() = default;
};
