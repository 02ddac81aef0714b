// The render engine's start-up, framebuffer records, screenshots, GL strings and the pass rules
// that decide which body and material is drawn in which pass.

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/material.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"

using namespace Vantor3D;

namespace
{

const uint32_t kWhite = 0xFFFFFFFF;

// Exact to the byte, without the tolerance of the golden comparison: both frames come from the
// same context within one test.
bool FramesEqual(const SImageRGBA& a, const SImageRGBA& b)
{
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight && a.m_vPixel == b.m_vPixel;
}

// Adds up all channels, alpha included, as a rough brightness. A 160x120 frame gives at most 160 *
// 120 * 4 * 255 = 19,584,000, which fits a 32-bit long.
long FrameSum(const SImageRGBA& a)
{
    long sum = 0;
    for (uint8_t v : a.m_vPixel)
    {
        sum += v;
    }
    return sum;
}

} // namespace

// Adds a scene with a fixed camera to the engine fixture. Shadows are off so that the counts of
// draws and bodies come from the passes a test names and not from a shadow pass.
class RenderEngine : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // GTEST_SKIP in the base leaves just the base's SetUp, so this one has to check for itself
        // before it goes on without an engine.
        if (!m_bReady)
        {
            return;
        }
        m_scene.Init();
        RenderScenes::PlaceCamera(m_scene, Point3(0.0f, -8.0f, 3.0f), Point3(0.0f, 0.0f, 0.0f), kWidth, kHeight);
        m_scene.m_light.m_bShadow = false;
    }
    void TearDown() override
    {
        // The scene goes before the base part, while the default white texture still exists.
        // TearDown also runs after a skip, when Init was not called on the scene.
        m_scene.DeInit();
        RenderTest::TearDown();
    }

    // The pass word with the lighting program current and the scene camera's matrices.
    int DrawPass(uint32_t pass)
    {
        // Goes round RenderScene so that one pass can be looked at alone. The program and the pass
        // word are global state that DrawInsideCamera works from, so both are set before it.
        m_pEngine->UseGLSL(&m_pEngine->m_programLighting);
        CRenderEngineGL::SetRenderPass(pass);
        return m_pEngine->DrawInsideCamera(m_scene.m_vBody, m_scene.m_camera.m_matProjection,
                                           m_scene.m_camera.m_matModelview);
    }

    CScene m_scene;
};

TEST_F(RenderEngine, StartUpLogsAndLeavesTheStatedState)
{
    EXPECT_TRUE(m_res->HasLog("=== Vendor: "));
    EXPECT_TRUE(m_res->HasLog("=== GLSL: "));
    EXPECT_TRUE(m_res->HasLog("SetFBO_OS: frame(0), render(0), (160x120)"));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint value = 0;
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    // With an alignment of 1, texture rows are taken as tightly packed; at GL's default of 4, a
    // row whose byte count is not a multiple of 4 would be read askew.
    EXPECT_EQ(value, 1);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.2f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_EQ(m_pEngine->GetCurrentProgram(), &m_pEngine->m_programSimple);
    // The list needs one element type to be deduced, so pointers to derived programs are cast to
    // the base.
    for (CProgram* program : {static_cast<CProgram*>(&m_pEngine->m_programSimple), &m_pEngine->m_programRect,
                              &m_pEngine->m_programSkybox, static_cast<CProgram*>(&m_pEngine->m_programEye),
                              static_cast<CProgram*>(&m_pEngine->m_programLighting)})
    {
        EXPECT_TRUE(program->IsBuilt());
    }
    // The optional effects stay unbuilt until switched on.
    EXPECT_FALSE(m_pEngine->m_programWater.IsBuilt());
    EXPECT_FALSE(m_pEngine->m_programShadowmap.IsBuilt());
    EXPECT_FALSE(m_pEngine->m_fboShadowmap.Exists());
    EXPECT_FALSE(m_pEngine->m_fboReflection.Exists());
}

TEST_F(RenderEngine, VersionAndExtensionQueries)
{
    // Starting at -1 shows that the numbers were written by GetVersion.
    int major = -1;
    int minor = -1;
    ASSERT_TRUE(m_pEngine->GetVersion(major, minor));
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 0);
    const struct
    {
        const char* name;
        bool supported;
    } rows[] = {
        {"GL_OES_depth_texture", true},
        // A prefix of an extension name is found too.
        {"GL_OES_depth_tex", true},
        {"GL_IMG_texture_compression_pvrtc", false},
        {nullptr, false},
    };
    // The null row has to come back as unsupported instead of being searched for. The message
    // swaps in a printable word for it.
    for (const auto& row : rows)
    {
        EXPECT_EQ(CRenderEngineGL::IsSupported(row.name), row.supported) << (row.name ? row.name : "null");
    }
}

TEST_F(RenderEngine, CheckOpenGLErrorLogsOneErrorACall)
{
    m_res->m_vLog.clear();
    // Not a capability, so glEnable raises GL_INVALID_ENUM, 0x0500, which the log shows in hex
    // without a prefix.
    glEnable(0x7FFF);
    CHECK_OPENGL_ERROR();
    ASSERT_EQ(m_res->m_vLog.size(), 1u);
    EXPECT_EQ(m_res->m_vLog[0], "glGetError(500)");
    // Reading the error cleared it, so the second check finds nothing and adds no line.
    CHECK_OPENGL_ERROR();
    EXPECT_EQ(m_res->m_vLog.size(), 1u);
}

TEST_F(RenderEngine, DumpScreenshotIsCutToTheMainFramebuffer)
{
    // A zero width or height asks for the full size in both directions: (0, 110) with 5x0 becomes
    // 160x120 and is cut to 160x10. A negative origin moves to 0 with the size kept, and an origin
    // at or past the right or top edge fails. In the last row x + w would overflow an int, so x
    // has to be refused before any sum is trusted.
    const struct
    {
        int x, y, w, h;
        bool ok;
        int outW, outH;
    } rows[] = {
        {0, 0, 0, 0, true, kWidth, kHeight},
        {-5, -7, 10, 10, true, 10, 10},
        {150, 0, 20, 10, true, 10, 10},
        {0, 110, 5, 0, true, kWidth, 10},
        {kWidth, 0, 1, 1, false, 0, 0},
        {kWidth + 40, 0, 0, 0, false, 0, 0},
        {0, kHeight, 0, 0, false, 0, 0},
        {0x7FFFFFF0, 0, 0x7FFFFFF0, 1, false, 0, 0},
    };
    for (const auto& row : rows)
    {
        TextureDescription desc;
        bool ok = m_pEngine->DumpScreenshot(desc, row.x, row.y, row.w, row.h);
        EXPECT_EQ(ok, row.ok) << row.x << "," << row.y << " " << row.w << "x" << row.h;
        if (ok)
        {
            EXPECT_EQ(desc.width, row.outW);
            EXPECT_EQ(desc.height, row.outH);
            EXPECT_EQ(desc.format, PF_RGBA);
        }
        desc.DeInitBuffer();
    }
}

TEST_F(RenderEngine, ScreenshotReadsWhatWasDrawnBottomRowFirst)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box. With it off, the first clear turns the whole frame blue; with
    // a box one row high, the second turns just the bottom row red.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    TextureDescription desc;
    ASSERT_TRUE(m_pEngine->DumpScreenshot(desc, 0, 0, 2, 2));
    // Row 0 of the capture is the bottom row of the framebuffer.
    EXPECT_EQ(desc.buffer[0], 255);
    EXPECT_EQ(desc.buffer[2], 0);
    // The second captured row starts at byte 2 * 4 = 8, so byte 8 is its red and byte 10 its blue.
    EXPECT_EQ(desc.buffer[2 * 4 + 0], 0);
    EXPECT_EQ(desc.buffer[2 * 4 + 2], 255);
    desc.DeInitBuffer();
}

TEST_F(RenderEngine, SetRenderPassKeepsTheSwitches)
{
    // The low bits 0x23 stand for an earlier pass. They have to be replaced, not combined with the
    // new ones, or 0x22 would survive in the result.
    CRenderEngineGL::m_flagGL = GLF_PIXEL_LIGHTING | GLF_DEBUG_LINES | 0x23;
    // Bit 0x1000 lies outside the pass bits and is dropped, so a stray high bit in the argument
    // cannot turn on a switch.
    CRenderEngineGL::SetRenderPass(0x1011);
    EXPECT_EQ(CRenderEngineGL::m_flagGL, GLF_PIXEL_LIGHTING | GLF_DEBUG_LINES | 0x011u);
    EXPECT_EQ(CRenderEngineGL::GetRenderPass(), 0x11u);
}

TEST_F(RenderEngine, BodyFlagsAgainstThePassWord)
{
    CBodyModel* lit = RenderScenes::AddGeomBody(m_scene, CGeom::CreateSphere(1.0f, 1.0f, 12, 8, kWhite),
                                                Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(lit->m_flag.IsFlag(RF_LIGHTING));
    // Two conditions must both hold: the body shares a flag with the pass, and the pass accepts
    // the material's class, opaque or blended. The unlit, reflect and shadow rows fail on the
    // first, since the body has none of those flags.
    const struct
    {
        uint32_t pass;
        int draws;
    } rows[] = {
        {RF_LIGHTING | RF_OPAQUE, 1},
        // Shares RF_LIGHTING, but the opaque material is not of the blended class.
        {RF_LIGHTING | RF_BLEND, 0},
        {RF_UNLIT | RF_OPAQUE | RF_BLEND, 0},
        {RF_REFLECT | RF_OPAQUE | RF_BLEND, 0},
        {RF_SHADOW_CAST | RF_OPAQUE, 0},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(DrawPass(row.pass), row.draws) << std::hex << row.pass;
    }
    // Adds to the lighting flag. The reflection pass names both classes, so the opaque material
    // gets through.
    lit->m_flag.SetFlag(RF_REFLECT);
    EXPECT_EQ(DrawPass(RF_REFLECT | RF_OPAQUE | RF_BLEND), 1);
}

TEST_F(RenderEngine, ABodyOutsideThePassIsNeitherCulledNorDrawn)
{
    // Far behind the camera: outside the view volume.
    CBodyModel* away = RenderScenes::AddGeomBody(m_scene, CGeom::CreateSphere(1.0f, 1.0f, 12, 8, kWhite),
                                                 Vector3(0.0f, -50.0f, 0.0f));
    m_pEngine->ResetStats();
    EXPECT_EQ(DrawPass(RF_UNLIT | RF_OPAQUE), 0);
    // The flags are tested before the view volume, so a body of another pass is not counted as
    // culled although it is out of sight. The lit pass then reaches the volume test and the count
    // becomes 1.
    EXPECT_EQ(m_pEngine->GetStats().m_numBodyCulled, 0);
    EXPECT_EQ(DrawPass(RF_LIGHTING | RF_OPAQUE), 0);
    EXPECT_EQ(m_pEngine->GetStats().m_numBodyCulled, 1);
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 0);
    (void)away;
}

TEST_F(RenderEngine, BlendedMaterialsDrawOnlyInTheBlendedPassWithTheirOwnFactors)
{
    CGeom* geom = CGeom::CreateBox(1.0f, 1.0f, 1.0f, kWhite);
    geom->m_material.m_colorDiffuse.a = 0.5f;
    geom->m_material.m_blendSrc = GL_SRC_ALPHA;
    geom->m_material.m_blendDst = GL_ONE;
    RenderScenes::AddGeomBody(m_scene, geom, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(DrawPass(RF_LIGHTING | RF_OPAQUE), 0);
    // Factors that neither material nor engine would ask for here, so the values read afterwards
    // must have been set by the draw.
    glBlendFunc(GL_ZERO, GL_ZERO);
    EXPECT_EQ(DrawPass(RF_LIGHTING | RF_BLEND), 1);
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    // GL_ONE as destination factor is the material's own additive choice, kept apart from the
    // usual one minus source alpha.
    EXPECT_EQ(dst, GL_ONE);

    // An opaque material on a body drawn with alpha below 1 is blended as well.
    CBodyModel* faded = RenderScenes::AddGeomBody(m_scene, CGeom::CreateBox(1.0f, 1.0f, 1.0f, kWhite),
                                                  Vector3(1.5f, 0.0f, 0.0f));
    // The body's colour has the same say as the material's alpha. The opaque pass now draws
    // nothing, and the blended one draws two: this box and the first.
    faded->m_color.a = 0.5f;
    EXPECT_EQ(DrawPass(RF_LIGHTING | RF_OPAQUE), 0);
    EXPECT_EQ(DrawPass(RF_LIGHTING | RF_BLEND), 2);
}

TEST_F(RenderEngine, ReflectionStrengthZeroAddsNothing)
{
    // The reflection pass needs a cube map; with a 2D sky texture it does not run at all.
    m_scene.m_pTexSkybox = RenderScenes::MakeSkyCube(16);
    CBodyModel* ball = RenderScenes::AddGeomBody(m_scene, CGeom::CreateSphere(1.5f, 1.5f, 24, 16, kWhite),
                                                 Vector3(0.0f, 0.0f, 0.0f));
    m_pEngine->RenderScene(m_scene);
    SImageRGBA plain = ReadFrame();

    ball->m_flag.SetFlag(RF_REFLECT);
    ball->m_fReflect = 0.0f;
    // Resetting here limits the count below to this one frame: the lit pass and the reflection
    // pass make two.
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    SImageRGBA zero = ReadFrame();
    // The reflection is added on top of the lit colour, so a strength of 0 adds 0 to each pixel
    // and the frames agree exactly.
    EXPECT_TRUE(FramesEqual(plain, zero));
    // The pass ran: the body was drawn once more.
    EXPECT_EQ(m_pEngine->GetStats().m_numBodyDrawn, 2);

    ball->m_fReflect = 0.5f;
    m_pEngine->RenderScene(m_scene);
    SImageRGBA half = ReadFrame();
    // Adding light can raise a channel or leave it, so the sum over the frame has to grow.
    EXPECT_GT(FrameSum(half), FrameSum(plain));

    // The test made the texture and deletes it. The pointer is cleared as well, because DeInit in
    // TearDown would otherwise meet a dangling one.
    delete m_scene.m_pTexSkybox;
    m_scene.m_pTexSkybox = nullptr;
}

TEST_F(RenderEngine, A2DSkyBoxDrawsNoSkyBoxAndClearsOnlyDepth)
{
    CBodyModel* ball = RenderScenes::AddGeomBody(m_scene, CGeom::CreateSphere(1.0f, 1.0f, 12, 8, kWhite),
                                                 Vector3(0.0f, 0.0f, 0.0f));
    // The body asks for full reflection, so its absence below is due to the kind of sky texture.
    ball->m_flag.SetFlag(RF_REFLECT);
    ball->m_fReflect = 1.0f;
    m_scene.m_pTexSkybox = RenderScenes::MakeFlat(8, 0xFF00FF00);
    ASSERT_FALSE(m_scene.m_pTexSkybox->m_bCubemap);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The frame is red before RenderScene runs, and the corner, away from the ball at the centre,
    // is expected to stay red.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    // Only the lit pass drew the ball: no sky box, no reflection.
    EXPECT_EQ(m_pEngine->GetStats().m_numBodyDrawn, 1);
    ColorRGBA corner = PixelAt(2, 2);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 0);

    delete m_scene.m_pTexSkybox;
    m_scene.m_pTexSkybox = nullptr;
}

TEST_F(RenderEngine, ASceneWithoutBodiesDrawsTheClearAndTheSkyBoxOnly)
{
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 0);
    ColorRGBA clear = PixelAt(80, 60);
    // The start-up clear colour of 0.2 is 0.2 * 255 = 51 in a byte; the 1 allows for rounding.
    EXPECT_NEAR(clear.r, 51, 1);
    EXPECT_EQ(clear.a, 255);

    m_scene.m_pTexSkybox = RenderScenes::MakeSkyCube(16);
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 1);
    ColorRGBA sky = PixelAt(80, 60);
    // One differing channel is enough to show that the sky box covered the clear colour.
    EXPECT_FALSE(sky.r == clear.r && sky.g == clear.g && sky.b == clear.b);
    delete m_scene.m_pTexSkybox;
    m_scene.m_pTexSkybox = nullptr;
}

TEST_F(RenderEngine, GeneratedFramebuffersHaveTheirAttachments)
{
    CFramebufferObject record;
    m_pEngine->GenerateFBO(record, 64, 32, FBO_COLOR_TEXTURE | FBO_DEPTH_RENDERBUFFER);
    EXPECT_TRUE(record.Exists());
    EXPECT_NE(record.m_idFrame, 0u);
    EXPECT_NE(record.m_idDepth, 0u);
    ASSERT_NE(record.m_pTexColor, nullptr);
    EXPECT_EQ(record.m_pTexColor->m_nWidth, 64);
    // glCheckFramebufferStatus looks at the bound framebuffer, so the record is bound by hand
    // here, without BindFBO and its viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, record.m_idFrame);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The previous binding came back after generation.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_pEngine->BindFBO(record);
    GLint viewport[4] = {};
    // BindFBO also sets the viewport to the record's size; drawing would otherwise be scaled to
    // the 160x120 main frame.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    m_pEngine->DeleteFBO(record);
    EXPECT_FALSE(record.Exists());
    EXPECT_EQ(record.m_idFrame, 0u);
    EXPECT_EQ(record.m_pTexColor, nullptr);

    CFramebufferObject shadow;
    m_pEngine->GenerateFBO(shadow, 32, 32, FBO_DEPTH_TEXTURE);
    ASSERT_NE(shadow.m_pTexDepth, nullptr);
    m_pEngine->BindFBO(shadow);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // A depth-only target has no colour attachment, so BindFBO turns colour writes off.
    EXPECT_FALSE(mask[0]);
    m_pEngine->DeleteFBO(shadow);
}

TEST_F(RenderEngine, TheHostFramebufferIsNeverDeletedByTheEngine)
{
    GLuint frame = 0;
    GLuint color = 0;
    // Plays the host: the framebuffer and its colour storage are made outside the engine, which
    // gets only their names.
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 8, 8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    m_pEngine->SetFBO_OS(frame, color, 8, 8, 3);
    // The engine is destroyed early to look at what it leaves behind. Setting the pointer to null
    // makes the delete in TearDown do nothing.
    delete m_pEngine;
    m_pEngine = nullptr;
    EXPECT_TRUE(glIsFramebuffer(frame));
    EXPECT_TRUE(glIsRenderbuffer(color));
    // Whoever made the objects removes them, here the test.
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &color);
}

TEST_F(RenderEngine, ProgramSwitchesAreCountedOnlyWhenTheProgramChanges)
{
    // Makes the simple program current before the reset, so the repeated call below is no change
    // and counts 0. Going to lighting and back then counts 2.
    m_pEngine->UseGLSL(&m_pEngine->m_programSimple);
    m_pEngine->ResetStats();
    m_pEngine->UseGLSL(&m_pEngine->m_programSimple);
    EXPECT_EQ(m_pEngine->GetStats().m_numProgramSwitch, 0);
    m_pEngine->UseGLSL(&m_pEngine->m_programLighting);
    m_pEngine->UseGLSL(&m_pEngine->m_programSimple);
    EXPECT_EQ(m_pEngine->GetStats().m_numProgramSwitch, 2);
}

TEST_F(RenderEngine, AFrameLeavesTheStateTheNextFrameExpects)
{
    // Sky box, lit pass and reflection pass all run in this frame, so state changed by one of them
    // and not put back would show below.
    m_scene.m_pTexSkybox = RenderScenes::MakeSkyCube(16);
    CBodyModel* ball = RenderScenes::AddGeomBody(m_scene, CGeom::CreateSphere(1.0f, 1.0f, 12, 8, kWhite),
                                                 Vector3(0.0f, 0.0f, 0.0f));
    ball->m_flag.SetFlag(RF_REFLECT);
    ball->m_fReflect = 0.3f;
    m_pEngine->RenderScene(m_scene);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    GLboolean depthMask = GL_FALSE;
    // glClear leaves depth alone while the depth mask is off, so a mask left off would carry this
    // frame's depths into the next.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &value);
    EXPECT_EQ(value, 0);
    // With a buffer still bound, glVertexAttribPointer and glDrawElements take a client pointer
    // for an offset into that buffer.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    // An array left enabled would be read by the next draw in place of the attribute's constant
    // value.
    glGetVertexAttribiv(CProgram::ATTRIB_VERTEX, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    delete m_scene.m_pTexSkybox;
    m_scene.m_pTexSkybox = nullptr;
}
