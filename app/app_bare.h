#pragma once
// A bare engine app: the frame loop, touch slots and host services with nothing on top. The
// screen shows the render engine's clear colour. It stands in for the dice app until that
// exists, and is what CreateApplication makes meanwhile.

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
