// The die drawn by the render engine, looked at straight from above, for each of the six ways
// it can lie: the frame shows as many pips as the face the game reads from the body's
// orientation. The model, its material and the texture are the generated game data, loaded
// through the engine's cache the way the dice world loads them.

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/world_dice.h"
#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/package.h"
#include "engine/math/spatial.h"
#include "tests/data/data_test_util.h"
#include "tests/render/render_fixture.h"

using namespace Vantor3D;

namespace
{

// The world's face reading from the body's rotation (the world-up components of its axes).
int ReadFace(const Matrix3& r)
{
    return CWorldDice::GetDicePoint(r.getCol0().getZ(), r.getCol1().getZ(), r.getCol2().getZ());
}

// Pips: 4-connected blobs of pixels on the die's flat top that are far from its average
// colour. The die is what differs from the clear colour (the frame's corner); its rounded,
// darker-shaded edges are left out by eating a band of 13% of its width off its outline.
int CountPips(const SImageRGBA& frame)
{
    const int w = frame.m_nWidth;
    const int h = frame.m_nHeight;
    std::vector<uint8_t> die(size_t(w) * size_t(h), 0);
    const uint8_t* clear = &frame.m_vPixel[0];
    int minX = w;
    int maxX = -1;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &frame.m_vPixel[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const bool on = std::abs(p[0] - clear[0]) + std::abs(p[1] - clear[1]) + std::abs(p[2] - clear[2]) > 6;
            die[size_t(y) * size_t(w) + size_t(x)] = on;
            if (on)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    const int band = std::max(1, (maxX - minX) * 13 / 100);
    for (int pass = 0; pass < band; ++pass)
    {
        std::vector<uint8_t> next = die;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if (!die[i])
                {
                    continue;
                }
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || !die[i - 1] || !die[i + 1] || !die[i - size_t(w)] ||
                    !die[i + size_t(w)])
                {
                    next[i] = 0;
                }
            }
        }
        die.swap(next);
    }
    double mean[3] = {0, 0, 0};
    int covered = 0;
    for (size_t i = 0; i < die.size(); ++i)
    {
        if (die[i])
        {
            for (int c = 0; c < 3; ++c)
            {
                mean[c] += frame.m_vPixel[i * 4 + size_t(c)];
            }
            ++covered;
        }
    }
    for (double& m : mean)
    {
        m /= std::max(1, covered);
    }
    std::vector<uint8_t> mask(die.size(), 0);
    for (size_t i = 0; i < die.size(); ++i)
    {
        const uint8_t* p = &frame.m_vPixel[i * 4];
        double d = 0;
        for (int c = 0; c < 3; ++c)
        {
            d += (p[c] - mean[c]) * (p[c] - mean[c]);
        }
        mask[i] = die[i] && std::sqrt(d) > 80.0;
    }
    return datatest::CountBlobs(mask, w, h, 6);
}

class DieFrames : public RenderTest
{
protected:
    void TearDown() override
    {
        m_scene.DeInit();
        RenderTest::TearDown();
    }

    CScene m_scene;
};

TEST_F(DieFrames, EachRestingFaceShowsItsPipsFromAbove)
{
    struct stat info;
    if (stat((std::string(V3D_RES_DIR) + "/data_dice/model/dice.POD").c_str(), &info) != 0)
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    m_scene.Init();
    m_scene.m_bClearColor = true;
    m_scene.m_light.m_bShadow = false;
    // Light from above and a little to the side, as on the table.
    m_scene.m_light.SetParallelLight(Vector3(0.1f, -0.2f, 0.9f));
    CCamera& camera = m_scene.m_camera;
    camera.SetViewport(0, 0, kWidth, kHeight);
    camera.m_fFovy = 10.0f;
    camera.SetNearFar(1.0f, 20.0f);
    camera.m_posEye = Point3(0.0f, 0.0f, 8.0f);
    camera.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    camera.m_vecUp = Vector3(0.0f, 1.0f, 0.0f);
    camera.SetModelviewByLookat();
    CBodyModel* die = m_scene.LoadModel("data_dice/model/dice.POD");
    ASSERT_NE(die, nullptr);
    ASSERT_TRUE(die->m_flag.IsFlag(RF_Y_UP)) << "POD bodies are Y-up";

    const float half = 1.5707963f;
    struct SPose
    {
        const char* name;
        Matrix3 body;
    };
    // Each rest pose also turned a little about the vertical.
    const Matrix3 yaw = Matrix3::rotationZ(0.35f);
    const SPose poses[] = {
        {"+Z up", yaw},
        {"-Z up", yaw * Matrix3::rotationX(2.0f * half)},
        {"+X up", yaw * Matrix3::rotationY(-half)},
        {"-X up", yaw * Matrix3::rotationY(half)},
        {"+Y up", yaw * Matrix3::rotationX(half)},
        {"-Y up", yaw * Matrix3::rotationX(-half)},
    };
    for (const SPose& pose : poses)
    {
        const int face = ReadFace(pose.body);
        // What the dice world does after every step: the body's transform, then the quarter
        // turn of Y-up model data.
        Matrix4 m(pose.body, Vector3(0.0f, 0.0f, 0.0f));
        RotMatrix_X_90deg(m, true);
        die->m_matrix = m;
        m_pEngine->RenderScene(m_scene);
        const SImageRGBA frame = ReadFrame();
        datatest::SDecoded preview;
        preview.width = uint32_t(frame.m_nWidth);
        preview.height = uint32_t(frame.m_nHeight);
        preview.rgba = frame.m_vPixel;
        datatest::WritePreview("die_frame_" + std::to_string(face) + ".png", preview, false);
        EXPECT_EQ(CountPips(frame), face) << pose.name;
    }
}

TEST_F(DieFrames, EveryModelAndTextureLoadsThroughTheCacheFromTheMainPackage)
{
    struct stat info;
    if (stat((std::string(V3D_RES_DIR) + "/data_dice/pack/model_ui.tar").c_str(), &info) != 0)
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    const std::string prevDir = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = ".";
    CPackFile* package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    ASSERT_NE(package, nullptr);
    CPackFile* prevTexture = CTexture::m_pPackage;
    CPackFile* prevMesh = CMesh::m_pPackage;
    CTexture::m_pPackage = package;
    CMesh::m_pPackage = package;
    struct STex
    {
        const char* name;
        int width;
        int height;
        bool cube;
    };
    const STex textures[] = {
        {"data_dice/model/texture/dice_1.pvr", 512, 256, false},
        {"data_dice/model/texture/dice_2.pvr", 512, 256, false},
        {"data_dice/model/texture/wood1024.pvr", 1024, 1024, false},
        {"data_dice/model/texture/bowl_wood.pvr", 512, 512, false},
        {"data_dice/cubemap/skybox_256.pvr", 256, 256, true},
    };
    for (const STex& t : textures)
    {
        CTexture* tex = CCache::LoadTexture(t.name, true, false);
        ASSERT_NE(tex, nullptr) << t.name;
        EXPECT_NE(tex->m_idTexture, 0u) << t.name;
        EXPECT_EQ(tex->m_nWidth, t.width) << t.name;
        EXPECT_EQ(tex->m_nHeight, t.height) << t.name;
        EXPECT_EQ(tex->m_bCubemap, t.cube) << t.name;
    }
    struct SModel
    {
        const char* name;
        int textures;
    };
    // The die and the bowl find their textures beside them; the physics copy has none.
    const SModel models[] = {
        {"data_dice/model/dice.POD", 1},
        {"data_dice/model/bowl.POD", 1},
        {"data_dice/model/bowl_physics.POD", 0},
    };
    for (const SModel& m : models)
    {
        CModelPOD* pod = CCache::LoadModel_pod(m.name);
        ASSERT_NE(pod, nullptr) << m.name;
        EXPECT_EQ(pod->LoadMaterial(), m.textures) << m.name;
    }
    // The dice world's bowl: the physics copy's first mesh as a 32-bit triangle list.
    CModelPOD* physics = CCache::LoadModel_pod("data_dice/model/bowl_physics.POD");
    ASSERT_NE(physics, nullptr);
    physics->GeneratreTriSurface();
    ASSERT_FALSE(physics->m_vSurface.empty());
    EXPECT_EQ(uint32_t(physics->m_vSurface[0]->m_nIndex), physics->m_pod.pMesh[0].nNumFaces * 3);
    EXPECT_NE(physics->m_vSurface[0]->m_pIndex32, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    CCache::DeleteAllCache(false);
    CTexture::m_pPackage = prevTexture;
    CMesh::m_pPackage = prevMesh;
    delete package;
    CDirectory::m_strPathCurrent = prevDir;
}

} // namespace
