/*
 * Sets up a render engine on the headless context for a test and reads its frames back for
 * comparison. SetUp creates the resource reader, the default white texture and the engine in that
 * order, and TearDown, which also runs after a skip, releases them in reverse. Captures arrive
 * bottom row first; ReadFrame turns them top first and ExpectGolden passes them on to the
 * reference comparison.
 */
#include "tests/render/render_fixture.h"

#include "engine/core/app_engine.h"
#include "engine/graphics/texture.h"

void RenderTest::SetUp()
{
    if (!m_gl.ok())
    {
        GTEST_SKIP() << "no headless ES 2.0 context: " << m_gl.error();
    }
    m_pReader = new CResourceRootReader();
    Vantor3D::CRenderEngineGL::m_flagGL = 0;
    Vantor3D::CTexture::InitDefaultWhite();
    m_pEngine = static_cast<Vantor3D::CRenderEngineES2*>(CreateRenderEngineES2());
    // The default framebuffer stands for the host's, as the application reads it.
    GLint frame = 0;
    GLint render = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &render);
    m_pEngine->SetFBO_OS(static_cast<unsigned>(frame), static_cast<unsigned>(render), kWidth, kHeight, 3);
    m_bReady = true;
}

void RenderTest::TearDown()
{
    delete m_pEngine;
    m_pEngine = nullptr;
    // After a skip SetUp made no white texture, so the static pointer is left alone.
    if (m_bReady)
    {
        delete Vantor3D::CTexture::m_pTexDefaultWhite;
        Vantor3D::CTexture::m_pTexDefaultWhite = nullptr;
    }
    delete m_pReader;
    m_pReader = nullptr;
}

SImageRGBA RenderTest::ReadFrame()
{
    Vantor3D::TextureDescription desc;
    EXPECT_TRUE(m_pEngine->DumpScreenshot(desc, 0, 0, 0, 0));
    SImageRGBA image = ImageFromGLRows(desc.buffer, desc.width, desc.height);
    desc.DeInitBuffer();
    return image;
}

Vantor3D::ColorRGBA RenderTest::PixelAt(int x, int y)
{
    Vantor3D::TextureDescription desc;
    Vantor3D::ColorRGBA pixel;
    // GL counts rows from the bottom: y = 0 reads row 119.
    if (m_pEngine->DumpScreenshot(desc, x, kHeight - 1 - y, 1, 1))
    {
        pixel = Vantor3D::ColorRGBA(desc.buffer[0], desc.buffer[1], desc.buffer[2], desc.buffer[3]);
    }
    desc.DeInitBuffer();
    return pixel;
}

void RenderTest::ExpectGolden(const std::string& name, int tolerance)
{
    SGoldenResult result = CompareWithGolden(ReadFrame(), name, tolerance);
    EXPECT_TRUE(result.m_bMatch) << name << ": " << result.m_strMessage;
}
