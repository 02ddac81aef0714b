#pragma once
// The one layer of the host scene: each frame it runs the app's update and drawing and hands
// the GL state back to the host; touches (scaled to drawable pixels) and key releases go on
// to the app.

#include "platform/host/node.h"

class CAppHostLayer : public Host::Layer
{
public:
    // A new host scene holding one initialised layer.
    static Host::Scene* CreateAppHostScene();

    ~CAppHostLayer() override;
    bool Init() override;
    void Visit(Host::Renderer* renderer, const Host::Mat4& transform, unsigned flags) override;
    void OnTouchesBegan(const Host::TouchList& touches) override;
    void OnTouchesMoved(const Host::TouchList& touches) override;
    void OnTouchesEnded(const Host::TouchList& touches) override;
    void OnTouchesCancelled(const Host::TouchList& touches) override;
    void OnKeyReleased(int code) override;
};
