#pragma once
// Placeholder until the scene is built: the polymorphic container the app engine updates and
// the render engine draws each frame.

namespace Vantor3D
{

class CScene
{
public:
    CScene() = default;
    virtual ~CScene() = default;
    virtual void Init() {}
    virtual void DeInit() {}
    virtual void Update(double dt) {}
    virtual void DrawDebug() const {}
};

} // namespace Vantor3D
