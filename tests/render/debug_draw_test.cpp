// The debug drawing: wireframes, helper camera and light, the scene's debug lines, and the 2D
// overlay of render-target textures.

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/scene.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"

using namespace Vantor3D;

namespace
{

// A scene whose debug drawing is one red line across the view, as the physics drawer does.
class CLineScene : public CScene
{
public:
    void DrawDebug() const override
    {
        ++m_numDebug;
        if (m_pEngine)
        {
            m_pEngine->DrawLine(Vector3(-20.0f, 0.0f, 0.0f), Vector3(20.0f, 0.0f, 0.0f), Color4f(1.0f, 0.0f, 0.0f, 1.0f),
                                Color4f(1.0f, 0.0f, 0.0f, 1.0f));
        }
    }
    IRenderEngine* m_pEngine = nullptr;
    mutable int m_numDebug = 0;
};

} // namespace

class DebugDraw : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (!m_bReady)
        {
            return;
        }
        m_scene.Init();
        m_scene.m_light.m_bShadow = false;
        m_scene.m_pEngine = m_pEngine;
        RenderScenes::PlaceCamera(m_scene, Point3(0.0f, -10.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), kWidth, kHeight);
        RenderScenes::AddGeomBody(m_scene, CGeom::CreateBox(2.0f, 2.0f, 2.0f, 0xFF808080), Vector3(0.0f, 0.0f, 3.0f));
    }
    void TearDown() override
    {
        CRenderEngineGL::m_flagGL = 0;
        m_scene.DeInit();
        RenderTest::TearDown();
    }

    CLineScene m_scene;
};

TEST_F(DebugDraw, SceneLinesAreDrawnOverTheSceneWhenAsked)
{
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_scene.m_numDebug, 0);
    ColorRGBA before = PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_LT(before.r, 128);

    CRenderEngineGL::SetFlag(GLF_DEBUG_LINES, true);
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_scene.m_numDebug, 1);
    ColorRGBA line = PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_EQ(line.r, 255);
    EXPECT_EQ(line.g, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DebugDraw, WireframeCameraAndLightHelpersDrawAndClearTheWireBit)
{
    m_scene.m_cameraHelper.CalculateSplitDistance(3, 0.5f);
    m_scene.m_light.SplitCascadedShadowmap(m_scene.m_cameraHelper);
    CRenderEngineGL::SetFlag(GLF_DEBUG_WIRE | GLF_DEBUG_CAMERA | GLF_DEBUG_LIGHT, true);
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(CRenderEngineGL::GetRenderPass() & RF_WIREFRAME, 0u);
    // Lit box, its wireframe, then axis, frustum cube and planes of the helper camera and the light,
    // the cascade planes and the light's crop boxes.
    EXPECT_GT(m_pEngine->GetStats().m_numDrawCall, 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectGolden("debug_helpers.png");
}

TEST_F(DebugDraw, TheOverlayShowsTheRenderTargetTextures)
{
    m_pEngine->InitWaterEffect(false, 64, 32);
    m_pEngine->RenderScene(m_scene);
    m_pEngine->ResetStats();
    m_pEngine->Render2D();
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 0);
    CRenderEngineGL::SetFlag(GLF_DEBUG_TEX_REFLECT | GLF_DEBUG_TEX_REFRACT, true);
    m_pEngine->Render2D();
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
