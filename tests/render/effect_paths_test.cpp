// The effect paths the ordinary frames do not take: planar shadows onto receivers, overlapping
// casters, the one-pass shadow atlas, the cascade tint, refraction without fog, water seen
// from below, the depth range of a lone cascade, blended bodies and the mirrored textures, the
// shadow filter's step, and cartoon bands. An engine that records what each DrawInsideCamera
// saw (pass word, program, depth range, viewport, framebuffer) shows the paths from inside.

#include <GLES2/gl2.h>

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/light.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"

using namespace Vantor3D;

namespace
{

class CRecordingEngine : public CRenderEngineES2
{
public:
    struct SDraw
    {
        uint32_t m_pass = 0;
        const CProgram* m_pProgram = nullptr;
        float m_depthRange[2] = {};
        GLint m_viewport[4] = {};
        GLint m_frame = 0;
        int m_numDrawn = 0;
    };

    int DrawInsideCamera(const std::vector<CBodyModel*>& bodies, const Matrix4& projection,
                         const Matrix4& view) override
    {
        SDraw d;
        d.m_pass = GetRenderPass();
        d.m_pProgram = GetCurrentProgram();
        glGetFloatv(GL_DEPTH_RANGE, d.m_depthRange);
        glGetIntegerv(GL_VIEWPORT, d.m_viewport);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &d.m_frame);
        d.m_numDrawn = CRenderEngineES2::DrawInsideCamera(bodies, projection, view);
        m_vDraw.push_back(d);
        return d.m_numDrawn;
    }

    std::vector<SDraw> m_vDraw;
};

int Luma(const uint8_t* p)
{
    return p[0] + p[1] + p[2];
}

// Pixels whose colour differs between two frames of one size.
int CountDiffering(const SImageRGBA& a, const SImageRGBA& b, int tolerance)
{
    int n = 0;
    for (size_t i = 0; i < a.m_vPixel.size(); i += 4)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(a.m_vPixel[i + c] - b.m_vPixel[i + c]) > tolerance)
            {
                ++n;
                break;
            }
        }
    }
    return n;
}

// The colour attachment of a framebuffer record, top row first.
SImageRGBA ReadRecord(const CFramebufferObject& record, GLuint restore)
{
    std::vector<uint8_t> rows(static_cast<size_t>(record.m_nWidth) * record.m_nHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, record.m_idFrame);
    glReadPixels(0, 0, record.m_nWidth, record.m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, restore);
    return ImageFromGLRows(rows.data(), record.m_nWidth, record.m_nHeight);
}

} // namespace

class EffectPaths : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (!m_bReady)
        {
            return;
        }
        delete m_pEngine;
        m_pRecorder = new CRecordingEngine();
        ASSERT_TRUE(m_pRecorder->Init());
        m_pRecorder->SetFBO_OS(0, 0, kWidth, kHeight, 3);
        m_pEngine = m_pRecorder;
        RenderScenes::SFloorAndBox stage = RenderScenes::BuildFloorAndBox(m_scene, kWidth, kHeight);
        m_pFloor = stage.floor;
        m_pBox = stage.box;
    }
    void TearDown() override
    {
        m_scene.DeInit();
        delete m_pSky;
        m_pSky = nullptr;
        RenderTest::TearDown();
    }

    SImageRGBA Render()
    {
        m_pRecorder->m_vDraw.clear();
        m_pEngine->RenderScene(m_scene);
        return ReadFrame();
    }

    // Cascades split against the scene camera, as the scene does each frame.
    void SplitCascades(int count)
    {
        m_scene.m_light.m_bShadow = true;
        m_scene.m_camera.CalculateSplitDistance(count, 0.5f);
        m_scene.m_light.SetNearFar(1.0f, 60.0f);
        m_scene.Update(0.0);
    }

    // An invisible twin of the box: it casts (the shadow pass draws it) but no lit pass does.
    CBodyModel* AddShadowOnlyTwin()
    {
        CBodyModel* twin = RenderScenes::AddGeomBody(m_scene, CGeom::CreateBox(2.0f, 2.0f, 2.0f, 0xFF3080F0),
                                                     Vector3(0.0f, 0.0f, 2.5f));
        twin->m_flag = RF_SHADOW_CAST;
        return twin;
    }

    GLuint MainFrame() { return m_pEngine->GetMainFBO().m_idFrame; }
    // Byte offset of a pixel near the bottom left corner, on the floor and far from the box.
    static size_t FloorCorner() { return (static_cast<size_t>(kWidth) * (kHeight - 3) + 3) * 4; }

    CRecordingEngine* m_pRecorder = nullptr;
    CScene m_scene;
    CBodyModel* m_pFloor = nullptr;
    CBodyModel* m_pBox = nullptr;
    CTexture* m_pSky = nullptr;
};

TEST_F(EffectPaths, WithoutCastersEveryStencilStateStaysAsTheCallerLeftIt)
{
    // Odd values in every piece of stencil state the GL reports, front and back.
    glClearStencil(5);
    glStencilFuncSeparate(GL_FRONT, GL_NEVER, 3, 0x0F);
    glStencilFuncSeparate(GL_BACK, GL_GEQUAL, 6, 0x3C);
    glStencilOpSeparate(GL_FRONT, GL_INVERT, GL_DECR_WRAP, GL_ZERO);
    glStencilOpSeparate(GL_BACK, GL_REPLACE, GL_INCR_WRAP, GL_DECR);
    glStencilMaskSeparate(GL_FRONT, 0x5A);
    glStencilMaskSeparate(GL_BACK, 0xA5);
    const GLenum names[] = {GL_STENCIL_CLEAR_VALUE,   GL_STENCIL_FUNC,           GL_STENCIL_REF,
                            GL_STENCIL_VALUE_MASK,    GL_STENCIL_FAIL,           GL_STENCIL_PASS_DEPTH_FAIL,
                            GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK,    GL_STENCIL_BACK_FUNC,
                            GL_STENCIL_BACK_REF,      GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_FAIL,
                            GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS,
                            GL_STENCIL_BACK_WRITEMASK};
    std::vector<GLint> before;
    for (GLenum name : names)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        before.push_back(v);
    }
    // Receivers alone, shadow maps and water: none of them is a caster.
    m_pFloor->m_flag.SetFlag(RF_SHADOW_RECEIVE);
    m_pEngine->InitWaterEffect(false, 64, 64);
    m_pEngine->InitFBO_Shadowmap(256, 256);
    Render();
    SplitCascades(2);
    Render();
    for (size_t i = 0; i < before.size(); ++i)
    {
        GLint v = 0;
        glGetIntegerv(names[i], &v);
        EXPECT_EQ(v, before[i]) << "state 0x" << std::hex << names[i];
    }
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(EffectPaths, ReceiversDarkenTheMarkedPixelsByTheirOwnColour)
{
    SImageRGBA plain = Render();
    m_pBox->m_flag.SetFlag(RF_SHADOW_CAST);
    SImageRGBA quad = Render();
    m_pFloor->m_flag.SetFlag(RF_SHADOW_RECEIVE);
    SImageRGBA received = Render();
    ExpectGolden("planar_shadow_receivers.png");
    // The receiver pass is the one the engine drew, flattened, after the casters.
    ASSERT_FALSE(m_pRecorder->m_vDraw.empty());
    EXPECT_EQ(m_pRecorder->m_vDraw.back().m_pass, static_cast<uint32_t>(RF_SHADOW_RECEIVE | RF_OPAQUE));
    EXPECT_EQ(m_pRecorder->m_vDraw.back().m_pProgram, &m_pEngine->m_programSimple);
    EXPECT_EQ(m_pRecorder->m_vDraw.back().m_numDrawn, 1);

    // Where the quad darkened, the receiver darkens too, and nowhere else. The floor's own
    // colour is 0xD0 in each channel, so a marked pixel keeps 1 - 208/255 of its colour.
    int marked = 0;
    for (size_t i = 0; i < plain.m_vPixel.size(); i += 4)
    {
        bool byQuad = Luma(&quad.m_vPixel[i]) < Luma(&plain.m_vPixel[i]);
        bool byReceiver = Luma(&received.m_vPixel[i]) < Luma(&plain.m_vPixel[i]);
        if (!byQuad)
        {
            for (int c = 0; c < 4; ++c)
            {
                ASSERT_EQ(received.m_vPixel[i + c], plain.m_vPixel[i + c]) << "pixel " << i / 4;
            }
            continue;
        }
        // The marked pixels that the flattened floor covers (all of them here).
        ASSERT_TRUE(byReceiver) << "pixel " << i / 4;
        ++marked;
        for (int c = 0; c < 3; ++c)
        {
            float expected = plain.m_vPixel[i + c] * (1.0f - 208.0f / 255.0f);
            EXPECT_NEAR(received.m_vPixel[i + c], expected, 2.5f) << "pixel " << i / 4 << " channel " << c;
        }
    }
    EXPECT_GT(marked, 300);
}

TEST_F(EffectPaths, EachShadowPixelIsDarkenedOnceHoweverManyCastersCoverIt)
{
    SImageRGBA plain = Render();
    m_pBox->m_flag.SetFlag(RF_SHADOW_CAST);
    for (bool receivers : {false, true})
    {
        SCOPED_TRACE(receivers ? "receivers" : "full-screen quad");
        m_pFloor->m_flag.SetFlag(RF_SHADOW_RECEIVE, receivers);
        SImageRGBA one = Render();
        CBodyModel* twin = AddShadowOnlyTwin();
        CBodyModel* triplet = AddShadowOnlyTwin();
        SImageRGBA three = Render();
        // Three casters over one another raise the stencil to 3 where they overlap; the
        // darkening still happens once.
        EXPECT_EQ(CountDiffering(one, three, 0), 0);
        EXPECT_GT(CountDiffering(plain, three, 0), 300);
        m_scene.DelBodyModel(twin, true);
        m_scene.DelBodyModel(triplet, true);
    }
}

TEST_F(EffectPaths, OnePassAtlasDrawsEveryCascadeIntoItsSliceThenTheCascadeProgram)
{
    m_pEngine->InitFBO_Shadowmap(256, 512);
    SplitCascades(3);
    const CLight& light = m_scene.m_light;
    ASSERT_EQ(light.m_vCropProjection.size(), 3u);
    SImageRGBA lit = Render();

    glBindFramebuffer(GL_FRAMEBUFFER, MainFrame());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_pRecorder->m_vDraw.clear();
    m_pEngine->Draw_CSM(m_scene, false);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto& draws = m_pRecorder->m_vDraw;
    ASSERT_EQ(draws.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& cascade = light.m_vCropProjection[i];
        EXPECT_EQ(draws[i].m_frame, static_cast<GLint>(m_pEngine->m_fboShadowmap.m_idFrame));
        EXPECT_EQ(draws[i].m_pProgram, &m_pEngine->m_programSimple);
        EXPECT_EQ(draws[i].m_viewport[0], 0);
        EXPECT_EQ(draws[i].m_viewport[1], static_cast<int>(512 * cascade.m_fOffset));
        EXPECT_EQ(draws[i].m_viewport[2], 256);
        EXPECT_EQ(draws[i].m_viewport[3], static_cast<int>(512 * cascade.m_fSize));
    }
    // The near cascade holds the box and the floor; the far one may hold nothing.
    EXPECT_GE(draws[0].m_numDrawn, 2);
    // The slices tile the atlas from the bottom without overlapping.
    EXPECT_EQ(draws[0].m_viewport[1], 0);
    EXPECT_LE(draws[0].m_viewport[1] + draws[0].m_viewport[3], draws[1].m_viewport[1] + 1);
    EXPECT_LE(draws[1].m_viewport[1] + draws[1].m_viewport[3], draws[2].m_viewport[1] + 1);
    EXPECT_EQ(draws[3].m_frame, static_cast<GLint>(MainFrame()));
    EXPECT_EQ(draws[3].m_pProgram, static_cast<const CProgram*>(&m_pEngine->m_programCSM));
    EXPECT_EQ(draws[3].m_pass, static_cast<uint32_t>(RF_LIGHTING | RF_OPAQUE));

    // The one-pass picture shows the box's shadow where the per-split one does.
    SImageRGBA atlas = ReadFrame();
    WritePNG(std::string(V3D_BINARY_DIR) + "/test-render/one_pass_atlas.png", atlas.m_vPixel.data(), kWidth, kHeight);
    m_scene.m_light.m_bShadow = false;
    SImageRGBA unshadowed = Render();
    int perSplit = 0;
    int both = 0;
    int onlyOne = 0;
    for (size_t i = 0; i < lit.m_vPixel.size(); i += 4)
    {
        // In shadow: most of the diffuse light gone.
        int open = Luma(&unshadowed.m_vPixel[i]);
        bool a = Luma(&lit.m_vPixel[i]) * 2 < open;
        bool b = Luma(&atlas.m_vPixel[i]) * 2 < open;
        perSplit += a;
        both += a && b;
        onlyOne += a != b;
    }
    EXPECT_GT(perSplit, 200);
    // The atlas gives each cascade a third of the map: edges may move by a pixel.
    EXPECT_LT(onlyOne, perSplit / 5) << onlyOne << " of " << perSplit;
    EXPECT_GT(both, perSplit * 4 / 5);
}

TEST_F(EffectPaths, CascadeTintColoursEachSliceAndStaysOnTheLight)
{
    // A ground that runs far away, so that every cascade has some of it to show.
    m_scene.DelBodyModel(m_pFloor, true);
    CGeom* ground = CGeom::CreatePlane(14.0f, 90.0f, 4, 24, 0xFFD0D0D0, 0.0f, false, 1.0f, 1.0f);
    RenderScenes::AddGeomBody(m_scene, ground, Vector3(0.0f, 38.0f, 0.0f));
    RenderScenes::PlaceCamera(m_scene, Point3(0.0f, -9.0f, 6.0f), Point3(0.0f, 10.0f, 0.0f), kWidth, kHeight);
    m_scene.m_camera.SetNearFar(1.0f, 60.0f);
    m_pEngine->InitFBO_Shadowmap(512, 512);
    SplitCascades(1);
    SImageRGBA single = Render();
    SplitCascades(3);
    SImageRGBA plain = Render();
    m_scene.m_light.m_bShowCascade = true;
    SImageRGBA tinted = Render();
    ExpectGolden("shadow_cascades.png");
    // The nearest cascade is drawn last: red plus grey, clamped.
    const Color4f& c = m_scene.m_light.m_colorDiffuse;
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, Color4f::m_gray.g);
    EXPECT_FLOAT_EQ(c.b, Color4f::m_gray.b);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Three cascades, three passes, far first, each in its own depth slice.
    std::vector<const CRecordingEngine::SDraw*> slices;
    for (const auto& d : m_pRecorder->m_vDraw)
    {
        if (d.m_pProgram == &m_pEngine->m_programShadowmap)
        {
            slices.push_back(&d);
        }
    }
    ASSERT_EQ(slices.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        int i = 2 - k;
        EXPECT_FLOAT_EQ(slices[k]->m_depthRange[0], i / 3.0f);
        EXPECT_FLOAT_EQ(slices[k]->m_depthRange[1], (i + 1) / 3.0f);
    }
    // Red, green and blue tints show in the picture: each colour leads in some pixels.
    int leads[3] = {};
    for (size_t i = 0; i < tinted.m_vPixel.size(); i += 4)
    {
        const uint8_t* p = &tinted.m_vPixel[i];
        for (int ch = 0; ch < 3; ++ch)
        {
            leads[ch] += p[ch] > p[(ch + 1) % 3] + 20 && p[ch] > p[(ch + 2) % 3] + 20;
        }
    }
    EXPECT_GT(leads[0], 200);
    EXPECT_GT(leads[1], 200);
    EXPECT_GT(leads[2], 50);
    EXPECT_GT(CountDiffering(plain, tinted, 8), kWidth * kHeight / 4);
    // The kept cascade frame is nothing like the one-map frame of the same scene.
    EXPECT_GT(CountDiffering(single, tinted, 8), kWidth * kHeight / 4);
}

TEST_F(EffectPaths, LoneCascadeInThePerSplitPathUsesTheWholeDepthRange)
{
    m_pEngine->InitFBO_Shadowmap(256, 256);
    for (int count : {1, 2})
    {
        SCOPED_TRACE(count);
        SplitCascades(count);
        ASSERT_EQ(m_scene.m_light.m_vCropProjection.size(), static_cast<size_t>(count));
        Render();
        std::vector<std::pair<float, float>> ranges;
        for (const auto& d : m_pRecorder->m_vDraw)
        {
            if (d.m_pProgram == &m_pEngine->m_programShadowmap)
            {
                ranges.emplace_back(d.m_depthRange[0], d.m_depthRange[1]);
            }
        }
        ASSERT_EQ(ranges.size(), static_cast<size_t>(count));
        if (count == 1)
        {
            EXPECT_EQ(ranges[0].first, 0.0f);
            EXPECT_EQ(ranges[0].second, 1.0f);
        }
        else
        {
            EXPECT_EQ(ranges[0].first, 0.5f);
            EXPECT_EQ(ranges[0].second, 1.0f);
            EXPECT_EQ(ranges[1].first, 0.0f);
            EXPECT_EQ(ranges[1].second, 0.5f);
        }
        GLfloat after[2] = {};
        glGetFloatv(GL_DEPTH_RANGE, after);
        EXPECT_EQ(after[0], 0.0f);
        EXPECT_EQ(after[1], 1.0f);
    }
}

TEST_F(EffectPaths, RefractionWithoutFogShowsTheSkyBehindTheScene)
{
    m_pSky = RenderScenes::MakeSkyCube(32);
    m_scene.m_pTexSkybox = m_pSky;
    m_pEngine->InitWaterEffect(false, 128, 128);
    m_scene.m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, -1.0f);
    m_scene.m_water.m_color = Color4f(0.1f, 0.3f, 0.5f, 1.0f);

    m_scene.m_water.m_fFogDepth = 4.0f;
    Render();
    SImageRGBA fogged = ReadRecord(m_pEngine->m_fboRefraction, MainFrame());
    m_scene.m_water.m_fFogDepth = 0.0f;
    Render();
    SImageRGBA clear = ReadRecord(m_pEngine->m_fboRefraction, MainFrame());
    WritePNG(std::string(V3D_BINARY_DIR) + "/test-render/refraction_no_fog.png", clear.m_vPixel.data(), 128, 128);

    // The sky alone, drawn by the same camera, is what the corners above the floor show.
    glBindFramebuffer(GL_FRAMEBUFFER, m_pEngine->m_fboRefraction.m_idFrame);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_pEngine->DrawSkybox(m_pSky, m_scene.m_camera);
    SImageRGBA sky = ReadRecord(m_pEngine->m_fboRefraction, MainFrame());

    // The top corners lie beyond the floor's far edge: nothing but sky (or fog) there.
    for (int x : {2, 125})
    {
        size_t i = (static_cast<size_t>(2) * 128 + x) * 4;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(clear.m_vPixel[i + c], sky.m_vPixel[i + c], 1) << "x " << x;
        }
        EXPECT_NEAR(fogged.m_vPixel[i + 0], 0.1f * 255, 1.5f);
        EXPECT_NEAR(fogged.m_vPixel[i + 1], 0.3f * 255, 1.5f);
        EXPECT_NEAR(fogged.m_vPixel[i + 2], 0.5f * 255, 1.5f);
    }
    // The sky is not one flat colour, and the refracted floor covers part of the texture.
    EXPECT_GT(CountDiffering(clear, fogged, 8), 128 * 128 / 8);
    EXPECT_GT(CountDiffering(clear, sky, 8), 128 * 128 / 8);
}

TEST_F(EffectPaths, AnEyeBelowTheWaterSeesTheFrameWithoutWater)
{
    SImageRGBA dry = Render();
    m_pEngine->InitWaterEffect(true, 128, 128);
    // Without fog the refraction pass leaves the clear colour alone, so the frames can match.
    m_scene.m_water.m_fFogDepth = 0.0f;
    // The eye is at height 7: a water plane at 10 has it on its negative side.
    m_scene.m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, -10.0f);
    m_pEngine->ResetStats();
    SImageRGBA below = Render();
    EXPECT_EQ(CountDiffering(dry, below, 0), 0);
    // The same plane under the eye does cover the picture.
    m_scene.m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, -1.0f);
    SImageRGBA above = Render();
    EXPECT_GT(CountDiffering(dry, above, 8), kWidth * kHeight / 4);
}

TEST_F(EffectPaths, BlendedBodiesNeverReachTheReflectionOrRefractionTexture)
{
    m_pSky = RenderScenes::MakeSkyCube(32);
    m_scene.m_pTexSkybox = m_pSky;
    m_pEngine->InitWaterEffect(false, 128, 128);
    m_scene.m_water.m_plane = Vector4(0.0f, 0.0f, 1.0f, -1.0f);
    m_scene.m_water.m_fFogDepth = 0.0f;
    m_scene.m_water.m_fClipOffset = 0.0f;
    // A tall column that crosses the water: seen above it in the mirror, below it in the refraction.
    CBodyModel* column = RenderScenes::AddGeomBody(m_scene, CGeom::CreateBox(1.5f, 1.5f, 6.0f, 0xFFF0F030),
                                                   Vector3(-3.0f, 1.0f, 1.0f));
    auto textures = [&]() {
        Render();
        return std::make_pair(ReadRecord(m_pEngine->m_fboReflection, MainFrame()),
                              ReadRecord(m_pEngine->m_fboRefraction, MainFrame()));
    };
    auto opaque = textures();
    const float alphas[] = {0.5f, 0.999f};
    for (float alpha : alphas)
    {
        SCOPED_TRACE(alpha);
        column->m_color.a = alpha;
        auto blended = textures();
        m_scene.DelBodyModel(column, false);
        auto without = textures();
        m_scene.AddBodyModel(column);
        EXPECT_EQ(CountDiffering(blended.first, without.first, 0), 0);
        EXPECT_EQ(CountDiffering(blended.second, without.second, 0), 0);
        // The same body opaque is in both: the comparison can see it.
        EXPECT_GT(CountDiffering(opaque.first, without.first, 8), 100);
        EXPECT_GT(CountDiffering(opaque.second, without.second, 8), 100);
    }
    column->m_color.a = 1.0f;
    // A blended material (not the body's alpha) stays out as well.
    column->m_pGeom->m_material.m_colorDiffuse.a = 0.5f;
    auto material = textures();
    m_scene.DelBodyModel(column, false);
    auto without = textures();
    EXPECT_EQ(CountDiffering(material.first, without.first, 0), 0);
    EXPECT_EQ(CountDiffering(material.second, without.second, 0), 0);
    m_scene.DelBodyModel(column, true);
}

TEST_F(EffectPaths, ShadowFilterStepsOneTexelOfTheRealMap)
{
    m_pEngine->SetShaderLighting(true, false);
    int penumbra[2] = {};
    const int sizes[2] = {512, 2048};
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(sizes[k]);
        if (m_pEngine->m_fboShadowmap.Exists())
        {
            m_pEngine->DeleteFBO(m_pEngine->m_fboShadowmap);
        }
        m_pEngine->InitFBO_Shadowmap(sizes[k], sizes[k]);
        m_pEngine->SetShaderShadow(true);
        for (CProgram* program : {static_cast<CProgram*>(&m_pEngine->m_programShadowmap),
                                  static_cast<CProgram*>(&m_pEngine->m_programCSM)})
        {
            GLint loc = glGetUniformLocation(program->m_idProgram, "ShadowTexel");
            ASSERT_GE(loc, 0);
            GLfloat step[2] = {};
            glGetUniformfv(program->m_idProgram, loc, step);
            EXPECT_FLOAT_EQ(step[0], 1.0f / sizes[k]);
            EXPECT_FLOAT_EQ(step[1], 1.0f / sizes[k]);
        }
        SplitCascades(1);
        SImageRGBA frame = Render();
        m_scene.m_light.m_bShadow = false;
        SImageRGBA unshadowed = Render();
        WritePNG(std::string(V3D_BINARY_DIR) + "/test-render/pcf_" + std::to_string(sizes[k]) + ".png",
                 frame.m_vPixel.data(), kWidth, kHeight);
        // Lit floor pixels part-way between lit and fully shadowed: the filter's soft edge.
        float darkest = 1.0f;
        for (size_t i = 0; i < frame.m_vPixel.size(); i += 4)
        {
            int open = Luma(&unshadowed.m_vPixel[i]);
            if (open > 300)
            {
                darkest = std::min(darkest, static_cast<float>(Luma(&frame.m_vPixel[i])) / open);
            }
        }
        ASSERT_LT(darkest, 0.6f);
        for (size_t i = 0; i < frame.m_vPixel.size(); i += 4)
        {
            int open = Luma(&unshadowed.m_vPixel[i]);
            float ratio = static_cast<float>(Luma(&frame.m_vPixel[i])) / std::max(open, 1);
            penumbra[k] += open > 300 && ratio > darkest + 0.08f && ratio < 0.92f;
        }
    }
    // One texel of a 512 map is four of a 2048 one: its soft edge is several times wider.
    EXPECT_GT(penumbra[0], 2 * penumbra[1]) << penumbra[0] << " against " << penumbra[1];
    EXPECT_GT(penumbra[1], 0);
}

TEST_F(EffectPaths, CartoonShadingBandsASphere)
{
    m_scene.DelBodyModel(m_pBox, true);
    CBodyModel* sphere = RenderScenes::AddGeomBody(m_scene, CGeom::CreateSphere(2.2f, 2.2f, 48, 32, 0xFFF08040),
                                                   Vector3(0.0f, 0.0f, 2.3f));
    sphere->m_pGeom->m_material.m_fShininess = 24.0f;
    m_pEngine->SetShaderLighting(true, false);
    // The sphere's pixels are those that differ from the floor-only frame.
    m_scene.DelBodyModel(sphere, false);
    SImageRGBA floorOnly = Render();
    m_scene.AddBodyModel(sphere);
    auto colours = [&](const SImageRGBA& frame) {
        std::set<uint32_t> levels;
        for (size_t i = 0; i < frame.m_vPixel.size(); i += 4)
        {
            const uint8_t* p = &frame.m_vPixel[i];
            const uint8_t* q = &floorOnly.m_vPixel[i];
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
            {
                levels.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
            }
        }
        return levels.size();
    };
    size_t smooth = colours(Render());
    m_pEngine->SetShaderLighting(true, true);
    SImageRGBA cartoon = Render();
    ExpectGolden("cartoon.png");
    size_t banded = colours(cartoon);
    // Smooth shading gives a colour every few pixels; the cartoon shader three diffuse bands
    // and a hard highlight.
    EXPECT_GT(smooth, 300u);
    EXPECT_LE(banded, 8u) << banded << " colours against " << smooth;
    EXPECT_GE(banded, 3u);
}
