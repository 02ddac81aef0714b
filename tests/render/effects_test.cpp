// The optional scene effects: the planar shadow through the stencil buffer, shadow maps and
// cascades, and the planar water with its reflection and refraction textures. Each stays out
// of the frame until switched on.

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/stencil_buffer.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"

using namespace Vantor3D;

// Every test gets a scene holding a floor and a box, with m_pFloor and m_pBox pointing at the two
// bodies so that a test can move them or set their flags. The fixture never deletes them itself;
// it only calls DeInit on the scene.
class Effects : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (!m_bReady)
        {
            // The scene stays empty here and both body pointers stay null, yet TearDown still
            // calls DeInit, so DeInit has to accept a scene that was never built.
            return;
        }
        RenderScenes::SFloorAndBox stage = RenderScenes::BuildFloorAndBox(m_scene, kWidth, kHeight);
        m_pFloor = stage.floor;
        m_pBox = stage.box;
    }
    void TearDown() override
    {
        // The scene is emptied before the base fixture takes down what it set up, the reverse of
        // the order in SetUp.
        m_scene.DeInit();
        RenderTest::TearDown();
    }

    CScene m_scene;
    CBodyModel* m_pFloor = nullptr;
    CBodyModel* m_pBox = nullptr;
};

TEST_F(Effects, WithoutCastersNoStencilStateIsTouched)
{
    // Both values differ from the GL defaults (clear value 0, GL_ALWAYS), so finding them
    // unchanged after the frame shows that no stencil pass replaced them.
    glClearStencil(5);
    glStencilFunc(GL_NEVER, 3, 0x0F);
    m_pEngine->RenderScene(m_scene);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &value);
    EXPECT_EQ(value, 5);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    EXPECT_EQ(value, GL_NEVER);
}

TEST_F(Effects, PlanarShadowDarkensOnlyWhereTheCasterFalls)
{
    m_pEngine->RenderScene(m_scene);
    SImageRGBA plain = ReadFrame();
    // The flag is the only change between the two frames, so any pixel that differs comes from the
    // shadow.
    m_pBox->m_flag.SetFlag(RF_SHADOW_CAST);
    m_pEngine->RenderScene(m_scene);
    SImageRGBA shadowed = ReadFrame();
    ExpectGolden("planar_shadow.png");
    int darker = 0;
    int brighter = 0;
    // Compares the sum of red, green and blue per pixel and leaves alpha out. A pixel going from
    // (100, 100, 100) to (60, 60, 60) drops from 300 to 180 and adds one to darker; equal sums add
    // to neither count.
    for (size_t i = 0; i < plain.m_vPixel.size(); i += 4)
    {
        int a = plain.m_vPixel[i] + plain.m_vPixel[i + 1] + plain.m_vPixel[i + 2];
        int b = shadowed.m_vPixel[i] + shadowed.m_vPixel[i + 1] + shadowed.m_vPixel[i + 2];
        darker += b < a;
        brighter += b > a;
    }
    // The lower bound keeps the test from passing when no shadow was drawn at all, as two equal
    // frames would also give zero brighter pixels.
    EXPECT_GT(darker, 100);
    EXPECT_EQ(brighter, 0);
    // The framebuffer stays opaque where the shadow fell.
    for (size_t i = 3; i < shadowed.m_vPixel.size(); i += 4)
    {
        ASSERT_EQ(shadowed.m_vPixel[i], 255) << "pixel " << i / 4;
    }
    // A floor corner far from the shadow keeps its colour exactly.
    size_t corner = (static_cast<size_t>(kHeight - 3) * kWidth + 3) * 4;
    // Alpha is included, so all four bytes of the pixel at column 3, third row from the end, must
    // be equal.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(plain.m_vPixel[corner + c], shadowed.m_vPixel[corner + c]);
    }
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(Effects, ShadowMapReplacesThePlanarShadow)
{
    m_pBox->m_flag.SetFlag(RF_SHADOW_CAST);
    m_pEngine->InitFBO_Shadowmap(512, 512);
    ASSERT_TRUE(m_pEngine->m_fboShadowmap.Exists());
    EXPECT_TRUE(m_pEngine->m_programShadowmap.IsBuilt());
    EXPECT_TRUE(m_pEngine->m_programCSM.IsBuilt());
    m_scene.m_light.m_bShadow = true;
    // Two splits are asked for here, and after Update the light must hold one crop matrix for
    // each. The light's range is set before Update as well, so that the matrices are made from the
    // final values.
    m_scene.m_camera.CalculateSplitDistance(2, 0.5f);
    m_scene.m_light.SetNearFar(1.0f, 60.0f);
    m_scene.Update(0.0);
    ASSERT_EQ(m_scene.m_light.m_vCropProjection.size(), 2u);
    glClearStencil(9);
    m_pEngine->RenderScene(m_scene);
    // The cascade pass ran, not the stencil shadow.
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &value);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Effects, SwitchingLightingRebuildsOnlyTheLightingProgram)
{
    // The id is kept to show that switching the lighting leaves the simple program alone.
    GLuint simple = m_pEngine->m_programSimple.m_idProgram;
    m_pEngine->SetShaderLighting(true, true);
    EXPECT_TRUE(CRenderEngineGL::HasFlag(GLF_PIXEL_LIGHTING));
    EXPECT_TRUE(CRenderEngineGL::HasFlag(GLF_CARTOON));
    EXPECT_TRUE(m_pEngine->m_programLighting.IsBuilt());
    EXPECT_EQ(m_pEngine->m_programSimple.m_idProgram, simple);
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    m_pEngine->SetShaderLighting(false, false);
    EXPECT_FALSE(CRenderEngineGL::HasFlag(GLF_PIXEL_LIGHTING | GLF_CARTOON));
    // Without the shadow-map record the shadow switch builds nothing.
    m_pEngine->SetShaderShadow(true);
    // No InitFBO_Shadowmap call comes before the switch in this test, unlike in
    // PerPixelLightingWithFilteredShadowMap.
    EXPECT_FALSE(m_pEngine->m_programShadowmap.IsBuilt());
}

TEST_F(Effects, WaterReflectsAndRefracts)
{
    m_scene.m_pTexSkybox = RenderScenes::MakeSkyCube(32);
    // The position is written directly, so RefreshMatrix must follow for the body's matrix to
    // agree with it.
    m_pFloor->m_pos[2] = -2.0f;
    m_pFloor->RefreshMatrix();
    m_pEngine->InitWaterEffect(true, 256, 256);
    ASSERT_TRUE(m_pEngine->m_fboReflection.Exists());
    ASSERT_TRUE(m_pEngine->m_fboRefraction.Exists());
    m_scene.m_water.m_fFogDepth = 4.0f;
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectGolden("water.png");
    // The test owns the sky cube. It clears the pointer after the delete so that DeInit in
    // TearDown does not meet a dangling one.
    delete m_scene.m_pTexSkybox;
    m_scene.m_pTexSkybox = nullptr;
}

// The current program after a frame is the last one made current, so these checks rely on the
// water being drawn after the other bodies. Reflection alone must end on the mirror program, and
// with both textures off the plain water program takes over.
TEST_F(Effects, ReflectionWithoutRefractionUsesTheMirrorProgram)
{
    m_pEngine->InitWaterEffect(false, 128, 128);
    m_scene.m_water.m_bRefraction = false;
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_pEngine->GetCurrentProgram(), &m_pEngine->m_programMirror);
    m_scene.m_water.m_bReflection = false;
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_pEngine->GetCurrentProgram(), static_cast<CProgram*>(&m_pEngine->m_programWater));
}

TEST_F(Effects, NoWaterIsDrawnWithTheEyeBelowIt)
{
    m_pEngine->InitWaterEffect(false, 128, 128);
    // The four numbers are a plane normal and offset: z - 10 = 0 puts the water at z = 10, above
    // the eye. An eye at z = 5 would give 5 - 10 = -5, the negative side; with offset 0 it gives
    // +5 and the water is drawn.
    m_scene.m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, -10.0f);
    m_pEngine->ResetStats();
    // Calling the water pass directly keeps the other bodies out of the count. The statistics are
    // not reset again, so the final 1 is the second call's draw alone.
    m_pEngine->Draw_WaterPlane(m_scene);
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 0);
    m_scene.m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
    m_pEngine->Draw_WaterPlane(m_scene);
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 1);
}

// Walks each stencil sequence in its required order, Pre, Ready, Post, and reads the state back
// from GL without drawing anything.
TEST_F(Effects, StencilSequencesSetTheirState)
{
    CStencilbuffer::PreShadowPlane();
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    EXPECT_EQ(value, GL_INCR);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // Colour writes are off while the caster is drawn, so it only raises the stencil count and
    // leaves the picture untouched.
    EXPECT_FALSE(mask[0]);
    CStencilbuffer::ReadyShadowPlane();
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    // GL_LESS passes where the reference is less than the stored value, which picks out pixels
    // whose count was raised.
    EXPECT_EQ(value, GL_LESS);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0]);
    // Alpha stays masked while the shadow is blended in, which is what keeps the framebuffer
    // opaque in the planar shadow test.
    EXPECT_FALSE(mask[3]);
    CStencilbuffer::PostShadowPlane();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);

    CStencilbuffer::m_bSupport_2_side = true;
    CStencilbuffer::PreShadowVolume();
    // With two-sided stencil, front and back faces go through in one pass with separate
    // operations, so neither may be culled.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_STENCIL_BACK_PASS_DEPTH_FAIL, &value);
    EXPECT_EQ(value, GL_DECR);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &value);
    // GL_DECR stops at 0, so a buffer cleared to 0 would lose a decrement that comes before its
    // increment. Starting at 127 leaves room both ways.
    EXPECT_EQ(value, 127);
    CStencilbuffer::ReadyShadowVolume();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    EXPECT_EQ(value, GL_GEQUAL);
    CStencilbuffer::PostShadowVolume();

    CStencilbuffer::m_bSupport_2_side = false;
    CStencilbuffer::PreShadowVolume();
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    // The one-sided path needs two passes: front faces are culled first so that back faces are
    // counted, then PreFrontFace swaps the culling for the front faces.
    EXPECT_EQ(value, GL_FRONT);
    CStencilbuffer::PreFrontFace();
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    EXPECT_EQ(value, GL_INCR);
    CStencilbuffer::PostShadowVolume();
    // The switch is static and outlives this test, so it is left on for those that follow.
    CStencilbuffer::m_bSupport_2_side = true;

    CStencilbuffer::PreSplitDepth();
    CStencilbuffer::ReadySplitDepth(2);
    glGetIntegerv(GL_STENCIL_REF, &value);
    // The argument arrives as the stencil reference.
    EXPECT_EQ(value, 2);
    CStencilbuffer::PostSplitDepth();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Effects, UnlitBodiesUseTheSimpleProgramUntilEarthNightIsBuilt)
{
    CBodyModel* cube = RenderScenes::AddGeomBody(m_scene, CGeom::CreateBoxRGB(1.0f, 1.0f, 1.0f),
                                                 Vector3(3.0f, 0.0f, 1.0f));
    // The test never sets this flag itself, and the program checks below mean nothing without it.
    ASSERT_TRUE(cube->m_flag.IsFlag(RF_UNLIT));
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_pEngine->GetCurrentProgram(), &m_pEngine->m_programSimple);
    ExpectGolden("unlit_colour_cube.png");
    m_pEngine->InitEarthNight();
    ASSERT_TRUE(m_pEngine->m_programEarthNight.IsBuilt());
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_pEngine->GetCurrentProgram(), static_cast<CProgram*>(&m_pEngine->m_programEarthNight));
    // Water built with highlights, then without: the program is rebuilt each time.
    m_pEngine->InitWaterEffect(true, 64, 64);
    GLuint first = m_pEngine->m_programWater.m_idProgram;
    m_pEngine->SetShaderWaterEffect(false);
    EXPECT_TRUE(m_pEngine->m_programWater.IsBuilt());
    // GL may hand out a deleted program's name again, so the new id is only checked for being
    // nonzero, not for differing from the first.
    EXPECT_NE(m_pEngine->m_programWater.m_idProgram, 0u);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Effects, AnEngineMadeMainFramebufferCarriesStencilWhenAsked)
{
    // The flag is static, so it is on only while InitFBO_OS creates the buffers and is cleared at
    // once.
    CRenderEngineGL::SetFlag(GLF_STENCIL, true);
    m_pEngine->InitFBO_OS(64, 48);
    CRenderEngineGL::SetFlag(GLF_STENCIL, false);
    const CFramebufferObject& main = m_pEngine->GetMainFBO();
    EXPECT_EQ(main.m_flag, 7u);
    EXPECT_NE(main.m_idFrame, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, main.m_idFrame);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint bits = 0;
    // GL answers this for the bound framebuffer, so the bind above has to come first.
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);
    m_pEngine->BindFBO(main);
    int w = 0;
    int h = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, main.m_idColor);
    m_pEngine->GetRenderSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // The engine made this one: it goes with the engine.
    GLuint frame = main.m_idFrame;
    // The id was copied beforehand because main must not be read once the engine is gone. The GL
    // context has to outlive the engine for the last query to work.
    delete m_pEngine;
    m_pEngine = nullptr;
    EXPECT_FALSE(glIsFramebuffer(frame));
}

TEST_F(Effects, PerPixelLightingWithFilteredShadowMap)
{
    m_pBox->m_pGeom->m_material.m_fShininess = 20.0f;
    m_pEngine->SetShaderLighting(true, false);
    m_pEngine->InitFBO_Shadowmap(512, 512);
    // The shadow-map record is made first; with it in place the switch also turns on GLF_PCF.
    m_pEngine->SetShaderShadow(true);
    EXPECT_TRUE(CRenderEngineGL::HasFlag(GLF_PCF));
    m_scene.m_light.m_bShadow = true;
    m_scene.m_camera.CalculateSplitDistance(1, 0.5f);
    m_scene.m_light.SetNearFar(1.0f, 60.0f);
    m_scene.Update(0.0);
    ASSERT_EQ(m_scene.m_light.m_vCropProjection.size(), 1u);
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectGolden("pixel_lighting_pcf.png");
}
