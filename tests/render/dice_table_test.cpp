// The dice table as the game sets it up, from the generated game data in the resource root:
// sky-box cube map, wooden table plane, bowl with the sky-box reflection at 0.08, four dice
// held above the bowl, under the game's camera and light. The frame is a portrait phone
// screen at a quarter of 720 x 1280.

#include <cmath>
#include <sys/stat.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"

using namespace Vantor3D;

class DiceTable : public RenderTest
{
protected:
    static constexpr int kTableWidth = 180;
    static constexpr int kTableHeight = 320;

    void TearDown() override
    {
        m_scene.DeInit();
        RenderTest::TearDown();
    }

    CScene m_scene;
};

TEST_F(DiceTable, TheGamesSceneDrawsWithItsData)
{
    struct stat info;
    std::string sky = std::string(V3D_RES_DIR) + "/data_dice/cubemap/skybox_256.pvr";
    if (stat(sky.c_str(), &info) != 0)
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    // A phone-shaped framebuffer of its own.
    GLuint frame = 0;
    GLuint color = 0;
    GLuint depth = 0;
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kTableWidth, kTableHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kTableWidth, kTableHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    m_pEngine->SetFBO_OS(frame, color, kTableWidth, kTableHeight, 3);

    m_scene.Init();
    EXPECT_TRUE(m_scene.LoadCubemapSkybox("data_dice/cubemap/skybox_256.pvr"));
    CCamera& camera = m_scene.m_camera;
    camera.SetViewport(0, 0, kTableWidth, kTableHeight);
    camera.m_fFovy = 40.0f;
    camera.SetNearFar(5.0f, 70.0f);
    camera.m_posTarget = Point3(0.0f, 0.0f, 3.0f);
    camera.SetRotationByEuler(1.5707963f, 1.0471976f, 0.0f, 22.0f);
    m_scene.m_light.m_bShadow = false;
    m_scene.m_light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));

    CGeom* plane = CGeom::CreatePlane(72.0f, 72.0f, 12, 12, 0xFF30FFFF, 0.0f, false, 1.0f, 1.0f);
    plane->m_material.SetTexture(CCache::LoadTexture("data_dice/model/texture/wood1024.pvr", true, false));
    ASSERT_NE(plane->m_material.m_pTexture, nullptr);
    plane->GenerateAllVBO();
    CCache::m_vCacheGeom.push_back(plane);
    CBodyModel* bowl = m_scene.LoadModel("data_dice/model/bowl.POD");
    ASSERT_NE(bowl, nullptr);
    bowl->m_flag.SetFlag(RF_REFLECT);
    bowl->m_fReflect = 0.08f;
    m_scene.AddBodyModel(new CBodyModel(plane));
    for (int i = 0; i < 4; ++i)
    {
        CBodyModel* die = m_scene.LoadModel("data_dice/model/dice.POD");
        ASSERT_NE(die, nullptr);
        float angle = 0.4f + i * 1.5707963f;
        die->m_pos[0] = 1.1f * std::cos(angle);
        die->m_pos[1] = 1.1f * std::sin(angle);
        die->m_pos[2] = 5.0f;
        die->m_angle[0] = 0.3f * i;
        die->m_angle[2] = 0.5f * i;
        die->RefreshMatrix();
    }

    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    const SRenderStats& stats = m_pEngine->GetStats();
    // Bowl, plane and dice in the lit pass, the bowl again for its reflection.
    EXPECT_EQ(stats.m_numBodyDrawn, 7);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    TextureDescription desc;
    ASSERT_TRUE(m_pEngine->DumpScreenshot(desc, 0, 0, 0, 0));
    SImageRGBA image = ImageFromGLRows(desc.buffer, desc.width, desc.height);
    desc.DeInitBuffer();
    SGoldenResult result = CompareWithGolden(image, "dice_table.png", 8);
    EXPECT_TRUE(result.m_bMatch) << result.m_strMessage;

    m_pEngine->SetFBO_OS(0, 0, kWidth, kHeight, 3);
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
}

// The game's sky box seen towards the horizon, with a mirror-like ball: sky above, ground
// below, and the ball reflecting the same sky the right way up.
TEST_F(DiceTable, TheGamesSkyBoxIsUprightAndReflectsUpright)
{
    struct stat info;
    std::string sky = std::string(V3D_RES_DIR) + "/data_dice/cubemap/skybox_256.pvr";
    if (stat(sky.c_str(), &info) != 0)
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    m_scene.Init();
    m_scene.m_light.m_bShadow = false;
    ASSERT_TRUE(m_scene.LoadCubemapSkybox("data_dice/cubemap/skybox_256.pvr"));
    CCamera& camera = m_scene.m_camera;
    camera.SetViewport(0, 0, kWidth, kHeight);
    camera.SetNearFar(1.0f, 100.0f);
    camera.m_posEye = Point3(0.0f, -8.0f, 1.0f);
    camera.m_posTarget = Point3(0.0f, 0.0f, 1.5f);
    camera.m_vecUp = Vector3(0.0f, 0.0f, 1.0f);
    camera.SetModelviewByLookat();
    CGeom* ball = CGeom::CreateSphere(1.5f, 1.5f, 48, 24, 0xFF000000);
    ball->GenerateAllVBO();
    CCache::m_vCacheGeom.push_back(ball);
    CBodyModel* body = new CBodyModel(ball);
    body->m_pos[2] = 1.5f;
    body->RefreshMatrix();
    body->m_flag.SetFlag(RF_REFLECT);
    body->m_fReflect = 1.0f;
    m_scene.AddBodyModel(body);
    m_pEngine->RenderScene(m_scene);
    ExpectGolden("sky_upright.png");
}
