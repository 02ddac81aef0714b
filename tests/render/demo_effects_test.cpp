// The effects demo's five frames, as a person sees them at one moment of the demo (the light
// a quarter of the way round), kept as reference images; and what each mode switches on.

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/demo_effects.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/render_flag.h"
#include "engine/graphics/texture.h"
#include "tests/render/golden_image.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;

namespace
{

// Portrait, as the game's window is.
constexpr int kWidth = 180;
constexpr int kHeight = 320;

// Plain sum of the three colour channels, 0 to 765, with alpha left out. It is unweighted, so it
// can order pixels by brightness but misses a change of hue that keeps the sum.
int Luma(const uint8_t* p)
{
    return p[0] + p[1] + p[2];
}

} // namespace

// Holds one GL context, engine and stage per test. The raw pointers are owned here and freed in
// TearDown, so a test that hands one over must null it first.
class DemoEffects : public ::testing::Test
{
protected:
    // A skip leaves both pointers null. GoogleTest still runs TearDown after it, where deleting
    // null does nothing.
    void SetUp() override
    {
        if (!m_gl.ok())
        {
            GTEST_SKIP() << "no headless ES 2.0 context: " << m_gl.error();
        }
        // The flag word is static, so bits set by an earlier test in the same process would
        // otherwise change these frames.
        CRenderEngineGL::m_flagGL = 0;
        CTexture::InitDefaultWhite();
        m_pEngine = static_cast<CRenderEngineES2*>(CreateRenderEngineES2());
        ASSERT_NE(m_pEngine, nullptr);
        m_pEngine->SetFBO_OS(0, 0, kWidth, kHeight, 3);
        m_pStage = new CEffectsStage();
        ASSERT_TRUE(m_pStage->Build(m_pEngine, kWidth, kHeight));
    }
    // The stage goes before the engine it was built on, and both go while the context in m_gl is
    // still alive. The white texture is static, so its pointer is cleared to keep the next test
    // from seeing a deleted object.
    void TearDown() override
    {
        delete m_pStage;
        m_pStage = nullptr;
        delete m_pEngine;
        m_pEngine = nullptr;
        delete CTexture::m_pTexDefaultWhite;
        CTexture::m_pTexDefaultWhite = nullptr;
    }

    // The time is set to the same value on each call, so two frames differ by their mode and not
    // by where the light stands.
    SImageRGBA Frame(int mode)
    {
        m_pStage->SetMode(mode);
        m_pStage->SetTime(5.0);
        m_pEngine->ResetStats();
        m_pStage->Render();
        std::vector<uint8_t> rgba = m_gl.ReadPixels();
        SImageRGBA image;
        image.m_nWidth = kWidth;
        image.m_nHeight = kHeight;
        image.m_vPixel = rgba;
        return image;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    CTestGLContext m_gl{kWidth, kHeight};
    CScopedTestResource m_res;
    CResourceRootReader m_reader;
    CRenderEngineES2* m_pEngine = nullptr;
    CEffectsStage* m_pStage = nullptr;
};

TEST_F(DemoEffects, EachModeDrawsItsEffectAndMatchesItsReference)
{
    // All frames are kept, because the loops below compare them with the plain one after the stage
    // has moved on.
    SImageRGBA frames[EFFECT_MODE_COUNT];
    for (int mode = 0; mode < EFFECT_MODE_COUNT; ++mode)
    {
        SCOPED_TRACE(GetEffectModeName(mode));
        frames[mode] = Frame(mode);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::string name = std::string("demo_effects_") + std::to_string(mode) + ".png";
        SGoldenResult result = CompareWithGolden(frames[mode], name);
        EXPECT_TRUE(result.m_bMatch) << name << ": " << result.m_strMessage;
        // Each mode keeps exactly its own effect's records.
        bool shadowMap = mode == EFFECT_MODE_SHADOW_MAP || mode == EFFECT_MODE_CASCADES;
        // The modes run in turn on one stage, so a false expectation here also shows that the
        // previous mode's record was released.
        EXPECT_EQ(m_pEngine->m_fboShadowmap.Exists(), shadowMap);
        EXPECT_EQ(m_pEngine->m_fboReflection.Exists(), mode == EFFECT_MODE_WATER);
        EXPECT_EQ(m_pStage->m_scene.GetNumBody(RF_SHADOW_CAST) > 0, mode == EFFECT_MODE_PLANAR);
        EXPECT_EQ(m_pStage->m_scene.m_light.m_vCropProjection.size(),
                  static_cast<size_t>(mode == EFFECT_MODE_CASCADES ? CEffectsStage::CASCADE_COUNT : (shadowMap ? 1 : 0)));
    }
    // The shadows darken the ground against the plain frame, and brighten nothing much.
    for (int mode : {EFFECT_MODE_SHADOW_MAP, EFFECT_MODE_PLANAR})
    {
        SCOPED_TRACE(GetEffectModeName(mode));
        int darker = 0;
        for (size_t i = 0; i < frames[mode].m_vPixel.size(); i += 4)
        {
            // Adds 1 for a pixel darker by more than 60: against a plain sum of 400, it counts
            // below 340.
            darker += Luma(&frames[mode].m_vPixel[i]) + 60 < Luma(&frames[EFFECT_MODE_PLAIN].m_vPixel[i]);
        }
        // At 180 x 320 this asks for more than 1152 pixels.
        EXPECT_GT(darker, kWidth * kHeight / 50);
    }
    // Tinted cascades and water change most of the picture.
    for (int mode : {EFFECT_MODE_CASCADES, EFFECT_MODE_WATER})
    {
        SCOPED_TRACE(GetEffectModeName(mode));
        int changed = 0;
        for (size_t i = 0; i < frames[mode].m_vPixel.size(); i += 4)
        {
            // Largest difference in a single channel. A tint that adds 30 to red and takes 30 from
            // green counts here, though Luma would see no change.
            int worst = 0;
            for (int c = 0; c < 3; ++c)
            {
                worst = std::max(worst, std::abs(frames[mode].m_vPixel[i + c] - frames[EFFECT_MODE_PLAIN].m_vPixel[i + c]));
            }
            changed += worst > 24;
        }
        EXPECT_GT(changed, kWidth * kHeight / 4);
    }
}

TEST_F(DemoEffects, ModesWrapAroundAndTheTintDoesNotOutliveTheCascades)
{
    // A copy taken before the cascades tint the light, to compare with after they are left.
    Color4f own = m_pStage->m_scene.m_light.m_colorDiffuse;
    Frame(EFFECT_MODE_CASCADES);
    EXPECT_NE(m_pStage->m_scene.m_light.m_colorDiffuse.g, own.g);
    m_pStage->SetMode(EFFECT_MODE_COUNT + EFFECT_MODE_SHADOW_MAP);
    EXPECT_EQ(m_pStage->m_nMode, EFFECT_MODE_SHADOW_MAP);
    EXPECT_EQ(m_pStage->m_scene.m_light.m_colorDiffuse.g, own.g);
    EXPECT_FALSE(m_pStage->m_scene.m_light.m_bShowCascade);
    // In C++ -1 % n is -1, so a bare remainder would not land on the last mode.
    m_pStage->SetMode(-1);
    EXPECT_EQ(m_pStage->m_nMode, EFFECT_MODE_WATER);
    // The name lookup does not wrap as SetMode does: an index past the end gives an empty string.
    EXPECT_STREQ(GetEffectModeName(EFFECT_MODE_COUNT), "");
    // Back and forth between the water and the shadow map keeps building working programs.
    for (int mode : {EFFECT_MODE_WATER, EFFECT_MODE_SHADOW_MAP, EFFECT_MODE_WATER, EFFECT_MODE_PLAIN})
    {
        Frame(mode);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_FALSE(m_pEngine->m_fboReflection.Exists());
    EXPECT_FALSE(m_pEngine->m_fboShadowmap.Exists());
}

TEST_F(DemoEffects, AClickOrFiveSecondsBringTheNextEffectAndItsName)
{
    // The app builds its own stage on the engine, and takes the engine with it when it goes.
    delete m_pStage;
    // TearDown deletes this pointer again, so it must be null by then.
    m_pStage = nullptr;
    CAppEngine::m_pRenderEngine = m_pEngine;
    CAppEngine::InitAppSize(kWidth, kHeight);
    CDemoEffects* app = new CDemoEffects();
    ASSERT_TRUE(app->Init());
    ASSERT_NE(app->m_pLabel, nullptr);
    EXPECT_EQ(app->m_stage.m_nMode, EFFECT_MODE_PLAIN);
    EXPECT_TRUE(m_res->HasLog("effects demo: no shadow"));
    app->OnTouchDown(20.0f, 30.0f, 1);
    app->OnTouchUp(20.0f, 30.0f, 20.0f, 30.0f);
    EXPECT_EQ(app->m_stage.m_nMode, EFFECT_MODE_SHADOW_MAP);
    EXPECT_TRUE(m_res->HasLog("effects demo: shadow map"));
    // Stops half a second short of the limit; the next update passes it by half a second, so the
    // mode changes between the two.
    app->Update(CDemoEffects::kModeSeconds - 0.5);
    EXPECT_EQ(app->m_stage.m_nMode, EFFECT_MODE_SHADOW_MAP);
    app->Update(1.0);
    EXPECT_EQ(app->m_stage.m_nMode, EFFECT_MODE_CASCADES);
    // The light moved on with the clock.
    EXPECT_NEAR(app->m_stage.m_fTime, CDemoEffects::kModeSeconds + 0.5, 1e-9);
    app->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The test still holds the resource through m_res, so the shared pointer is cleared before the
    // app is destroyed.
    CAppEngine::m_pResource = nullptr;
    delete app;
    // The engine was deleted along with the app; without this TearDown would delete it twice.
    m_pEngine = nullptr;
    EXPECT_EQ(CAppEngine::m_pRenderEngine, nullptr);
}
