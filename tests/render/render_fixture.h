#pragma once
// A render engine drawing into a headless ES 2.0 context's framebuffer, handed over with
// SetFBO_OS the way the application hands over the host's.

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/render_engine_es2.h"
#include "tests/render/golden_image.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"

class RenderTest : public ::testing::Test
{
protected:
    // Frame size of the tests; goldens are this size.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override;
    void TearDown() override;

    // The engine's main framebuffer as top-first RGBA rows.
    SImageRGBA ReadFrame();
    // One pixel (x from the left, y from the top) of the main framebuffer.
    Vantor3D::ColorRGBA PixelAt(int x, int y);
    void ExpectGolden(const std::string& name, int tolerance = 8);

    CTestGLContext m_gl{kWidth, kHeight};
    CScopedTestResource m_res;
    Vantor3D::CRenderEngineES2* m_pEngine = nullptr;
    bool m_bReady = false;

private:
    CResourceRootReader* m_pReader = nullptr;
};
