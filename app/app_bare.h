#pragma once
// A bare engine app: the frame loop, touch slots and host services with nothing on top. The
// screen shows the render engine's clear colour. Benchmarks start it to measure what the dice
// app adds to a cold start.

#include "engine/core/app_engine.h"

class CAppBare : public Vantor3D::CAppEngine
{
public:
    ~CAppBare() override;
    bool Init() override;
    void ClickSound(int id) override;
    void Render() const override;
    void OnTouchDown(float x, float y, int tapCount) override;
    void OnKeyReleased(int code) override;
};

// Host services, render engine, controller and a CAppBare in g_pApp (null without a render
// engine), as CreateApplication does for the dice app.
IAppEngine* CreateBareApplication(void* param);
