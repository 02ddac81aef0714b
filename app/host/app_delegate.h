#pragma once
// The host's application callbacks: GL surface attributes, launch, background, foreground and
// screen-size changes, and the app's teardown at the end of the run.

#include "platform/host/application.h"

class CAppDelegate : public Host::ApplicationDelegate
{
public:
    void InitGLContextAttrs() override;
    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;
    void ApplicationScreenSizeChanged(int width, int height) override;
    void ApplicationWillTerminate() override;

    // The app's short name, which names the window.
    static const char* const APP_NAME;
};
