#pragma once
// Placeholder until the render engine is built: only the entry points the app engine and the
// host glue call. It clears the host's framebuffer to one colour each frame.

#include "platform/vectormath/vectormath_aos.h"

namespace Vantor3D
{
class CScene;
}

class IRenderEngine
{
public:
    virtual ~IRenderEngine() = default;
    virtual void GetRenderSize(int& width, int& height) const = 0;
    virtual bool Init() = 0;
    // Records the host's framebuffer and colour renderbuffer and the size to draw at.
    virtual void SetFBO_OS(unsigned framebuffer, unsigned renderbuffer, int width, int height, int flags) = 0;
    virtual void RenderScene(const Vantor3D::CScene& scene) = 0;
    virtual void Render2D() = 0;
    virtual void Pre2D(const Vectormath::Aos::Matrix4& projection) = 0;
};

// A new engine, already initialised; needs a current GL context. Null when it cannot start.
IRenderEngine* CreateRenderEngineES2();
