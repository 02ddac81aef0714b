#pragma once
// The render benchmarks' GL side: a headless ES 2.0 context of the frame's size, the resource
// root for the shader sources, and a render engine drawing into the context's framebuffer as
// it draws into the host's. Made once per program and kept to its end.

#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/texture.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"

struct SBenchEngine
{
    CTestGLContext* gl = nullptr;
    CResourceRootReader* reader = nullptr;
    Vantor3D::CRenderEngineES2* engine = nullptr;
};

// False when there is no headless context or the engine cannot start.
inline bool MakeBenchEngine(SBenchEngine& out, int width, int height)
{
    out.gl = new CTestGLContext(width, height);
    if (!out.gl->ok())
    {
        return false;
    }
    out.reader = new CResourceRootReader();
    Vantor3D::CTexture::InitDefaultWhite();
    out.engine = static_cast<Vantor3D::CRenderEngineES2*>(CreateRenderEngineES2());
    if (out.engine == nullptr)
    {
        return false;
    }
    out.engine->SetFBO_OS(0, 0, width, height, 3);
    return true;
}

// The program's one bench world of type TBench (an SBenchEngine): on first use the engine is
// made, then build adds the benchmark's own part; kept to the program's end. build does not
// run when there is no engine.
template <class TBench>
TBench& BenchOnce(int width, int height, void (*build)(TBench&))
{
    static TBench b;
    static bool made = false;
    if (!made)
    {
        made = true;
        if (MakeBenchEngine(b, width, height))
        {
            build(b);
        }
    }
    return b;
}
