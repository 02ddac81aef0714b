// Headless frames against reference images: a lit textured model, a blended material, the sky
// box with its reflection on a reflective body, a skinned POD model bent by its bones, and a
// 2D image drawn over the scene.

#include <cmath>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/material.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"
#include "tests/render/scene_builder.h"

using namespace Vantor3D;

namespace
{

const uint32_t kWhite = 0xFFFFFFFF;
// Lies outside the project folder, so it may be absent; the test that reads from it skips then.
const std::string kExternal = std::string(V3D_SOURCE_DIR) + "/../shared/fixtures/external/";

} // namespace

// Holds one scene and the textures made for it. Materials keep plain pointers to the textures, and
// the fixture owns them through Keep.
class RenderGolden : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A skip in the base's SetUp does not end this one.
        if (!m_bReady)
        {
            return;
        }
        m_scene.Init();
        m_scene.m_light.m_bShadow = false;
        m_scene.m_light.SetParallelLight(Vector3(-0.4f, -0.6f, 1.0f));
        RenderScenes::PlaceCamera(m_scene, Point3(0.0f, -9.0f, 5.0f), Point3(0.0f, 0.0f, 0.5f), kWidth, kHeight);
    }
    void TearDown() override
    {
        // The scene's materials point at the textures, so the scene is released before them.
        m_scene.DeInit();
        for (CTexture* texture : m_vTexture)
        {
            delete texture;
        }
        RenderTest::TearDown();
    }

    // Hands the same pointer back so that a texture can be made, registered and used in one
    // expression. TearDown deletes it even when an ASSERT ends the test early. A texture passed
    // here must not be deleted by the test as well.
    CTexture* Keep(CTexture* texture)
    {
        m_vTexture.push_back(texture);
        return texture;
    }

    // A checkered floor under everything.
    void AddFloor()
    {
        CGeom* floor = CGeom::CreatePlane(10.0f, 10.0f, 4, 4, kWhite, 0.0f, false, 2.0f, 2.0f);
        floor->m_material.SetTexture(Keep(RenderScenes::MakeChecker(64, 16, 0xFF606060, 0xFFC0C0C0)));
        RenderScenes::AddGeomBody(m_scene, floor, Vector3(0.0f, 0.0f, 0.0f));
    }

    CScene m_scene;
    std::vector<CTexture*> m_vTexture;
};

TEST_F(RenderGolden, LitOpaqueTexturedModel)
{
    AddFloor();
    CGeom* ball = CGeom::CreateSphere(1.5f, 1.5f, 32, 16, kWhite);
    ball->m_material.SetTexture(Keep(RenderScenes::MakeChecker(64, 8, 0xFF2040E0, 0xFFF0F0F0)));
    ball->m_material.m_colorSpecular = Color4f(0.8f, 0.8f, 0.8f, 1.0f);
    ball->m_material.m_fShininess = 30.0f;
    RenderScenes::AddGeomBody(m_scene, ball, Vector3(0.0f, 0.0f, 1.5f));
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    // The floor and the ball, drawn once each in the lit pass.
    EXPECT_EQ(m_pEngine->GetStats().m_numBodyDrawn, 2);
    ExpectGolden("lit_textured.png");
}

TEST_F(RenderGolden, ExportersPodSceneLit)
{
    std::string path = kExternal + "Scene_float.pod";
    CBodyModel* body = m_scene.LoadModel(path.c_str());
    if (body == nullptr)
    {
        GTEST_SKIP() << "no ../shared/fixtures/external beside the project";
    }
    // The file's textures are not shipped with it: give its first material a checker.
    CModelPOD* model = body->m_pPOD;
    // Guards the access to material 0 on the next line.
    ASSERT_GT(model->m_pod.nNumMaterial, 0u);
    model->m_pMaterial[0].SetTexture(Keep(RenderScenes::MakeChecker(64, 8, 0xFF3060A0, 0xFFD0D0D0)));
    float radius = model->m_fRadius;
    // Distances scale with the model's radius, so the view fits whatever the file's units are. The
    // camera stands about 0.68 radii from the origin, between the near plane at 0.05 and the far
    // plane at 5.
    RenderScenes::PlaceCamera(m_scene, Point3(radius * 0.3f, -radius * 0.5f, radius * 0.35f),
                              Point3(0.0f, 0.0f, 0.0f), kWidth, kHeight);
    m_scene.m_camera.SetNearFar(radius * 0.05f, radius * 5.0f);
    m_pEngine->RenderScene(m_scene);
    ExpectGolden("pod_scene_float.png");
}

TEST_F(RenderGolden, BlendedMaterialOverAnOpaqueFloor)
{
    AddFloor();
    CGeom* box = CGeom::CreateBox(2.0f, 2.0f, 2.0f, kWhite);
    // With these factors an alpha of 0.5 mixes half the box's colour with half of what is behind
    // it.
    box->m_material.m_colorDiffuse = Color4f(1.0f, 0.3f, 0.2f, 0.5f);
    box->m_material.m_blendSrc = GL_SRC_ALPHA;
    box->m_material.m_blendDst = GL_ONE_MINUS_SRC_ALPHA;
    CBodyModel* body = RenderScenes::AddGeomBody(m_scene, box, Vector3(0.0f, 0.0f, 1.0f));
    body->m_angle[0] = 0.6f;
    // The new angle takes effect once the body's matrix is rebuilt from it.
    body->RefreshMatrix();
    m_pEngine->RenderScene(m_scene);
    ExpectGolden("blended.png");
}

TEST_F(RenderGolden, SkyBoxWithTheReflectionPass)
{
    m_scene.m_pTexSkybox = RenderScenes::MakeSkyCube(32);
    CGeom* ball = CGeom::CreateSphere(2.0f, 2.0f, 48, 24, 0xFF404040);
    CBodyModel* body = RenderScenes::AddGeomBody(m_scene, ball, Vector3(0.0f, 0.0f, 1.0f));
    body->m_flag.SetFlag(RF_REFLECT);
    body->m_fReflect = 0.8f;
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    // Sky box, lit pass, reflection pass.
    EXPECT_EQ(m_pEngine->GetStats().m_numBodyDrawn, 2);
    ExpectGolden("skybox_reflect.png");
    // Not registered with Keep, so it is deleted here, and the pointer is cleared before TearDown
    // releases the scene.
    delete m_scene.m_pTexSkybox;
    m_scene.m_pTexSkybox = nullptr;
}

TEST_F(RenderGolden, SkinnedPodModelBentByItsBones)
{
    std::string dir = std::string(V3D_BINARY_DIR) + "/test-render";
    // The result is not looked at, since the folder may exist already. If it could not be made,
    // writing the model fails and the next assertion reports it.
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/skinned_tube.pod";
    ASSERT_TRUE(RenderScenes::WriteSkinnedTube(path));
    AddFloor();
    CBodyModel* body = m_scene.LoadModel(path.c_str());
    ASSERT_NE(body, nullptr);
    // Makes sure that index 2, the bone bent below, exists.
    ASSERT_EQ(body->m_pPOD->m_pod.nNumNode, 3u);
    // Bend the upper bone by 50 degrees about its pivot (0, 2, 0) in model space.
    Matrix4 pivot = Matrix4::translation(Vector3(0.0f, 2.0f, 0.0f));
    // The rotation applies first and the shift second, so the node's origin lands on the pivot.
    // 0.87 radians are 49.8 degrees.
    body->m_pNodeMatrix[2] = pivot * Matrix4::rotationZ(0.87f);
    m_pEngine->ResetStats();
    m_pEngine->RenderScene(m_scene);
    // One batch: one draw for the tube, one for the floor.
    EXPECT_EQ(m_pEngine->GetStats().m_numDrawCall, 2);
    ExpectGolden("skinned_tube.png");
}

TEST_F(RenderGolden, ImageDrawnIn2DOverTheScene)
{
    AddFloor();
    RenderScenes::AddGeomBody(m_scene, CGeom::CreateBox(2.0f, 2.0f, 2.0f, 0xFF80C0FF), Vector3(0.0f, 0.0f, 1.0f));
    // The scene comes first; the image is drawn over the finished frame.
    m_pEngine->RenderScene(m_scene);
    CTexture* image = Keep(RenderScenes::MakeChecker(32, 8, 0xFF0000FF, 0xFFFFFFFF));
    // Left 0, right 160, bottom 120 and top 0 make one unit a pixel, with the origin at the top
    // left and y running down. Pre2D comes before the images and EndGLSL after them.
    m_pEngine->Pre2D(Matrix4::orthographic(0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f,
                                           -1.0f, 1.0f));
    // Top left, doubled; then a half-transparent copy at the right.
    m_pEngine->DrawImage(image, Matrix4::translation(Vector3(8.0f, 8.0f, 0.0f)) * Matrix4::scale(Vector3(2.0f, 2.0f, 1.0f)),
                         Color4f(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    // The tint takes away blue, so white squares turn yellow, and its alpha of 0.5 lets the scene
    // show through.
    m_pEngine->DrawImage(image, Matrix4::translation(Vector3(110.0f, 40.0f, 0.0f)), Color4f(1.0f, 1.0f, 0.0f, 0.5f),
                         nullptr);
    m_pEngine->EndGLSL();
    ExpectGolden("image_2d.png");
}
