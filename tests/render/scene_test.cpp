// The scene's body list, sky box and water, and its default set-up.

#include <cmath>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "tests/render/render_fixture.h"
#include "tests/support/gl_context.h"

using namespace Vantor3D;

namespace
{

// The geometry goes into the cache, as in AddGeomBody, but no buffers are generated since these
// tests only look at lists and flags. The body belongs to the caller until a scene lists it.
CBodyModel* NewBody()
{
    CGeom* geom = CGeom::CreateBox(1.0f, 1.0f, 1.0f, 0xFFFFFFFF);
    CCache::m_vCacheGeom.push_back(geom);
    return new CBodyModel(geom);
}

} // namespace

// Follows the body list through adding, removing and deleting. DelBodyModel changes the pointer it
// is given: it becomes null when the body is deleted and stays as it was otherwise. The test
// therefore passes copies where it still needs the original.
TEST(Scene, BodiesAreListedOnceAndRemovedOnRequest)
{
    CScene scene;
    CBodyModel* a = NewBody();
    CBodyModel* b = NewBody();
    EXPECT_TRUE(scene.AddBodyModel(a));
    EXPECT_FALSE(scene.AddBodyModel(a));
    EXPECT_FALSE(scene.AddBodyModel(nullptr));
    EXPECT_TRUE(scene.AddBodyModel(b));
    ASSERT_EQ(scene.m_vBody.size(), 2u);

    // Removed without deleting: the caller owns it again and may list it again.
    CBodyModel* keep = a;
    EXPECT_TRUE(scene.DelBodyModel(keep, false));
    EXPECT_EQ(keep, a);
    EXPECT_FALSE(scene.DelBodyModel(keep, false));
    EXPECT_TRUE(scene.AddBodyModel(a));
    EXPECT_EQ(scene.m_vBody.back(), a);

    // Not listed, but deleteIt still destroys it.
    CBodyModel* stray = NewBody();
    EXPECT_FALSE(scene.DelBodyModel(stray, true));
    EXPECT_EQ(stray, nullptr);
    CBodyModel* gone = b;
    EXPECT_TRUE(scene.DelBodyModel(gone, true));
    EXPECT_EQ(gone, nullptr);
    // Only a is left: b was deleted and stray was never listed.
    EXPECT_EQ(scene.m_vBody.size(), 1u);
    scene.DeInit();
    EXPECT_TRUE(scene.m_vBody.empty());
    // The geometries of all three bodies must be gone, or they would stay in the shared cache for
    // the next test.
    EXPECT_TRUE(CCache::m_vCacheGeom.empty());
}

// Counts per flag mask. Both bodies count as RF_LIGHTING although neither sets it here, so a new
// body starts with it, and setting RF_REFLECT on the bowl keeps it.
TEST(Scene, BodiesAreCountedByTheirFlags)
{
    CScene scene;
    CBodyModel* bowl = NewBody();
    bowl->m_flag.SetFlag(RF_REFLECT);
    scene.AddBodyModel(bowl);
    scene.AddBodyModel(NewBody());
    EXPECT_EQ(scene.GetNumBody(RF_REFLECT), 1);
    EXPECT_EQ(scene.GetNumBody(RF_LIGHTING), 2);
    // Only the bowl has RF_REFLECT, so a count of 1 means the plain body does not satisfy the
    // combined mask.
    EXPECT_EQ(scene.GetNumBody(RF_SHADOW_CAST | RF_REFLECT), 1);
    EXPECT_EQ(scene.GetNumBody(RF_UNLIT), 0);
    scene.DeInit();
}

// 6000 steps of 1/60 s and one step of 100 s cover the same time and must reach the same offsets.
// The stepped run gets the wider tolerance because rounding adds up over its steps.
TEST(Scene, WavesScrollAndWrapInsideOne)
{
    CEffectWater water;
    for (int i = 0; i < 6000; ++i)
    {
        water.Update(1.0 / 60.0);
    }
    EXPECT_NEAR(water.m_bump0[0], 0.6f, 1e-3f);
    // An offset that scrolls backwards stays negative; it is not moved up into 0 to 1.
    EXPECT_NEAR(water.m_bump0[1], -0.4f, 1e-3f);
    EXPECT_NEAR(water.m_bump1[0], std::fmod(2.5, 1.0), 1e-3f);
    EXPECT_NEAR(water.m_bump1[1], 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(water.m_bump0[2], 0.0012f);
    CEffectWater once;
    once.Update(100.0);
    EXPECT_NEAR(once.m_bump0[0], 0.6f, 1e-5f);
    EXPECT_NEAR(once.m_bump0[1], -0.4f, 1e-5f);
}

TEST(Scene, DefaultsAndInit)
{
    CScene scene;
    EXPECT_TRUE(scene.m_bClearColor);
    EXPECT_EQ(scene.m_pTexSkybox, nullptr);
    EXPECT_FLOAT_EQ(scene.m_planeShadow.getZ(), 1.0f);
    EXPECT_FLOAT_EQ(scene.m_water.m_fWaveDistortion, 50.0f);
    EXPECT_FLOAT_EQ(scene.m_water.m_fFogDepth, 100.0f);
    EXPECT_TRUE(scene.m_water.m_color == Color4f::m_skyblue);
    scene.Init();
    EXPECT_FLOAT_EQ(scene.m_light.m_colorAmbient.r, 0.4f);
    EXPECT_FLOAT_EQ(scene.m_light.m_colorDiffuse.g, 0.6f);
    // Parallel light towards -X.
    EXPECT_NEAR(scene.m_light.m_posLight.getX(), -1.0f, 1e-5f);
    // W = 0 marks a direction rather than a position, so X, Y and Z above hold where the parallel
    // light points.
    EXPECT_FLOAT_EQ(scene.m_light.m_posLight.getW(), 0.0f);
    EXPECT_FLOAT_EQ(scene.m_camera.m_fNear, 3.0f);
    EXPECT_FLOAT_EQ(scene.m_camera.m_fFar, 300.0f);
    EXPECT_NEAR(scene.m_camera.m_posEye.getX(), 20.0f, 1e-5f);
    EXPECT_EQ(scene.m_camera.m_vSplitDistance.size(), 5u);
    // Four distances are the edges of three slices in a row, which is why three crop projections
    // are expected below.
    EXPECT_EQ(scene.m_cameraHelper.m_vSplitDistance.size(), 4u);
    // Split against the helper camera: three cascades.
    EXPECT_EQ(scene.m_light.m_vCropProjection.size(), 3u);
    scene.m_light.m_bShadow = false;
    // Nothing is checked afterwards: the step only has to run through with the shadow off.
    scene.Update(0.1);
}

// This test creates a real texture, so it builds on RenderTest where the tests above are plain
// cases.
class SceneSkybox : public RenderTest
{
};

// LoadCubemapSkybox returns false for a flat picture yet still stores it, so the test reads
// m_pTexSkybox and the reference count rather than the result.
TEST_F(SceneSkybox, LoadingTheSameSkyBoxAgainKeepsItAndReleasesNothing)
{
    std::string dir = std::string(V3D_BINARY_DIR) + "/test-render";
    // The result is ignored because the folder may exist already; if it cannot be used, the write
    // below fails the test.
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/sky_flat.png";
    std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    ASSERT_TRUE(WritePNG(path, rgba.data(), 8, 8));
    CScene scene;
    // A plain 2D picture is kept, but it is no cube map.
    EXPECT_FALSE(scene.LoadCubemapSkybox(path.c_str()));
    CTexture* first = scene.m_pTexSkybox;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nRef, 1);
    EXPECT_FALSE(scene.LoadCubemapSkybox(path.c_str()));
    EXPECT_EQ(scene.m_pTexSkybox, first);
    // A count of 2 would mean the second load leaked a reference; letting go of the last one too
    // early could have the texture purged while the scene still points at it.
    EXPECT_EQ(first->m_nRef, 1);
    EXPECT_EQ(CCache::m_vCacheTexture.size(), 1u);

    // A missing file releases the old sky box, which the purge then deletes.
    EXPECT_FALSE(scene.LoadCubemapSkybox((dir + "/no_such_sky.png").c_str()));
    EXPECT_EQ(scene.m_pTexSkybox, nullptr);
    EXPECT_TRUE(CCache::m_vCacheTexture.empty());
    scene.DeInit();
}
