// POD models on a real GL context: the exporter's scene, and models our writer makes loaded
// through the cache with their textures, clip files, node matrices, buffers and physics
// triangles; and the material pass rule.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/render_flag.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"
#include "tools/powervr_write/pod_writer.h"

using namespace Vantor3D;

namespace
{

// Builds small scenes in memory, saves them as POD files and loads them through the cache to check
// what the engine makes of them. One test reads a scene from the shared fixtures instead, and
// another checks material passes without GL. The cache lists and the mesh package pointer are
// static, so the fixture resets them before each GL test. Texture and clip files must be on disk
// before a model is loaded, because the load itself picks them up.
const std::string kExternal = std::string(V3D_SOURCE_DIR) + "/../shared/fixtures/external/";
const std::string kWork = std::string(V3D_BINARY_DIR) + "/models-work/";

// Returns void because ASSERT macros need it. A failed open ends this helper and marks the test
// failed, but the caller carries on.
void WriteBytes(const std::string& path, const void* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(data, 1, size, f);
    fclose(f);
}

void WritePng(const std::string& path, int w, int h)
{
    // Each byte is 180, alpha included, so the picture itself is not opaque.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 180);
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from the width and format.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

// Two quads: a textured one (material 0, opacity 0.99) and an untextured, translucent one
// (material 1) below a parent node, over five frames.
SPODScene TwoQuads()
{
    // A 3 by 4 quad with one corner at the origin. The opposite corner is sqrt(9 + 16) = 5 away,
    // which is the radius the cached model is checked for.
    const std::vector<float> positions = {0, 0, 0, 3, 0, 0, 0, 4, 0, 3, 4, 0};
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> uvs = {0, 0, 1, 0, 0, 1, 1, 1};
    const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
    SPODScene scene;
    scene.pMesh.push_back(PODBuildMesh(positions, normals, uvs, indices));
    scene.pMesh.push_back(PODBuildMesh(positions, normals, {}, indices));
    const float origin[3] = {0, 0, 0};
    const float shifted[3] = {10, 0, 0};
    const float none[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    scene.pNode.push_back(PODBuildNode("Textured", 0, 0, -1, origin, none, one));
    // The numbers are mesh 1, material 1 and parent 2. The parent stands after its child in the
    // list, so matrices cannot rely on parents coming first.
    scene.pNode.push_back(PODBuildNode("Glass", 1, 1, 2, origin, none, one));
    scene.pNode.push_back(PODBuildNode("Parent", -1, -1, -1, shifted, none, one));
    scene.pNode[2].nAnimFlags = ePODHasPositionAni;
    // Drops the single position given to the builder; the track must hold exactly 5 * 3 = 15
    // floats for five frames.
    scene.pNode[2].pfAnimPosition.clear();
    for (int f = 0; f < 5; ++f)
    {
        // Frame f puts the parent at (10, f, 0), so y reads back as the frame number.
        scene.pNode[2].pfAnimPosition.insert(scene.pNode[2].pfAnimPosition.end(), {10.0f, float(f), 0.0f});
    }
    scene.pTexture.push_back({"wood.bmp"});
    SPODMaterial textured;
    textured.pszName = "Wood";
    textured.nIdxTexDiffuse = 0;
    textured.fMatOpacity = 0.99f;
    textured.pfMatAmbient[0] = 0.25f;
    textured.pfMatDiffuse[0] = 0.5f;
    textured.pfMatDiffuse[1] = 0.9f;
    // Green adds up to 0.5 + 0.9 = 1.4 and tests the clamp to 1, while red gives 0.25 + 0.5 = 0.75
    // and stays below it.
    textured.pfMatAmbient[1] = 0.5f;
    textured.pfMatSpecular[2] = 0.75f;
    textured.fMatShininess = 0.4f;
    SPODMaterial glass;
    glass.pszName = "Glass";
    glass.fMatOpacity = 0.5f;
    scene.pMaterial.push_back(textured);
    scene.pMaterial.push_back(glass);
    // These counts are set by hand and must be kept in step with the vectors above, since the
    // reader refuses a file whose counts disagree with its blocks.
    scene.nNumMesh = 2;
    scene.nNumNode = 3;
    scene.nNumMeshNode = 2;
    scene.nNumTexture = 1;
    scene.nNumMaterial = 2;
    scene.nNumFrame = 5;
    scene.nFPS = 30;
    return scene;
}

// Gives each test a current GL context, a work folder and an empty cache. The members are built
// before SetUp and destroyed after TearDown, so cached GL objects are released while the context
// still exists.
class ModelGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.ok()) << m_gl.error();
        // The result is ignored because the folder may remain from an earlier run. mkdir makes one
        // level at a time, so this comes before the texture folder.
        mkdir(kWork.c_str(), 0755);
        mkdir((kWork + "texture").c_str(), 0755);
        CCache::DeleteAllCache(false);
        CMesh::m_pPackage = nullptr;
    }
    void TearDown() override
    {
        // Read before the cache is emptied, so an error here comes from the test body and not from
        // the cleanup.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        CCache::DeleteAllCache(false);
    }

    CTestGLContext m_gl{32, 32};
    CScopedTestResource m_host;
};

} // namespace

// Runs each combination of colour alpha, texture, level and body alpha through the pass rule, and
// follows the texture's reference count as it is set and cleared.
TEST(Material, PassClasses)
{
    struct SCase
    {
        const char* what;
        float diffuseAlpha;
        bool translucentTexture;
        float level;
        float bodyAlpha;
        uint32_t pass;
    } cases[] = {
        {"plain", 1, false, 1, 1, RF_OPAQUE},
        {"translucent colour", 0.5f, false, 1, 1, RF_BLEND},
        {"translucent texture", 1, true, 1, 1, RF_BLEND},
        {"translucent body", 1, false, 1, 0.99f, RF_BLEND},
        {"level below 1", 1, false, 0.5f, 1, RF_CLASS4},
        {"blend wins over level", 0.5f, false, 0.5f, 1, RF_BLEND},
    };
    for (const SCase& c : cases)
    {
        CMaterial m;
        CTexture texture;
        texture.m_bTranslucent = c.translucentTexture;
        m.m_colorDiffuse.a = c.diffuseAlpha;
        m.m_fLevel = c.level;
        m.SetTexture(&texture);
        EXPECT_EQ(m.GetFlagRenderPass(c.bodyAlpha), c.pass) << c.what;
        EXPECT_EQ(texture.m_nRef, 1);
        // Clearing the texture gives its reference back while both objects are still alive; the
        // locals are destroyed in reverse order, the texture first.
        m.SetTexture(nullptr);
        EXPECT_EQ(texture.m_nRef, 0);
    }
    const CMaterial& d = CMaterial::m_mtrDefault;
    EXPECT_EQ(d.m_colorDiffuse, Color4f(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(d.m_fShininess, 80.0f);
    EXPECT_EQ(d.m_blendSrc, GLenum(GL_ONE));
    EXPECT_EQ(d.m_blendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(d.m_pTexture, nullptr);
    EXPECT_EQ(d.GetFlagRenderPass(1.0f), uint32_t(RF_OPAQUE));
}

TEST_F(ModelGL, ExportersSceneLoads)
{
    struct stat st;
    if (stat((kExternal + "Scene_float.pod").c_str(), &st) != 0)
    {
        GTEST_SKIP() << "no ../shared/fixtures/external beside the project";
    }
    // Loaded directly and not through the cache, so this test owns the model and deletes it at the
    // end.
    CModelPOD* model = CModelPOD::LoadFile((kExternal + "Scene_float.pod").c_str());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_strName, kExternal + "Scene_float.pod");
    EXPECT_EQ(model->m_pVBO.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(model->m_pVBO[i], 0u);
        EXPECT_NE(model->m_pIndexVBO[i], 0u);
    }
    ASSERT_EQ(model->m_pWorld.size(), 5u);
    // Sphere01 stands at (74.54, 58.54, -69.81) in its node block.
    EXPECT_NEAR(model->m_pWorld[1].getCol3().getX(), 74.5435f, 1e-3);
    // A matrix times its inverse must be the identity; one translation element and one diagonal
    // element are sampled.
    const Matrix4 identity = model->m_pWorld[1] * model->m_pWorldInv[1];
    EXPECT_NEAR(identity.getElem(3, 0), 0.0f, 1e-4);
    EXPECT_NEAR(identity.getElem(0, 0), 1.0f, 1e-5);
    // The plane's corners at (+-400, 0, +-400) set the radius.
    EXPECT_GE(model->m_fRadius, std::sqrt(2.0f) * 400.0f - 0.5f);
    model->GeneratreTriSurface();
    ASSERT_EQ(model->m_vSurface.size(), 3u);
    // The sphere has 960 triangles, so 2880 indices.
    EXPECT_EQ(model->m_vSurface[1]->m_nIndex, 960 * 3);
    EXPECT_NE(model->m_vSurface[1]->m_pIndex32, nullptr);
    // The textures (TableCover.bmp, kettle.bmp) are not beside the file: materials keep none.
    EXPECT_EQ(model->LoadMaterial(), 0);
    EXPECT_EQ(model->GetNumMaterial(), 2);
    EXPECT_EQ(model->m_pMaterial[0].m_pTexture, nullptr);
    // Node 1 names no material and must get the shared default object itself, hence the comparison
    // of addresses.
    EXPECT_EQ(&model->GetNodeMaterial(1), &CMaterial::m_mtrDefault);
    EXPECT_EQ(&model->GetNodeMaterial(2), &model->m_pMaterial[1]);
    delete model;
}

TEST_F(ModelGL, CachedModelGetsTexturesClipsAndMatrices)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // The texture is named as a PNG; no wood.pvr exists, so the loader falls back to the name.
    SPODScene scene = TwoQuads();
    scene.pTexture[0].pszName = "wood.png";
    ASSERT_TRUE(PODWriteToMemory(scene, bytes, &error)) << error;
    WriteBytes(kWork + "quads.pod", bytes.data(), bytes.size());
    WritePng(kWork + "texture/wood.png", 8, 8);
    const std::string clips = "*ANA_FORMAT 1\n*NODE_NAME \"Slide\" 0 5 1\n";
    // The clip file shares the model's path up to the extension, which is how the load finds it.
    WriteBytes(kWork + "quads.ana", clips.data(), clips.size());

    CModelPOD* model = CCache::LoadModel_pod((kWork + "quads.pod").c_str());
    ASSERT_NE(model, nullptr);
    // A second load of the same path must return the same object and add no second entry.
    EXPECT_EQ(CCache::LoadModel_pod((kWork + "quads.pod").c_str()), model);
    EXPECT_EQ(CCache::m_vCachePOD.size(), 1u);
    // Loading takes no reference, even on a cache hit; the count rises only when a body holds the
    // model.
    EXPECT_EQ(model->m_nRef, 0);

    ASSERT_EQ(model->GetNumMaterial(), 2);
    const CMaterial& wood = model->m_pMaterial[0];
    ASSERT_NE(wood.m_pTexture, nullptr);
    // The one reference belongs to the material.
    EXPECT_EQ(wood.m_pTexture->m_nRef, 1);
    EXPECT_EQ(wood.m_pTexture->m_strName, kWork + "texture/wood.png");
    // Opacity 0.99: opaque in colour, translucent texture, blended pass.
    EXPECT_TRUE(wood.m_pTexture->m_bTranslucent);
    EXPECT_FLOAT_EQ(wood.m_colorDiffuse.a, 1.0f);
    EXPECT_EQ(wood.GetFlagRenderPass(1.0f), uint32_t(RF_BLEND));
    // Ambient + diffuse, clamped; specular; shininess x 100.
    EXPECT_FLOAT_EQ(wood.m_colorDiffuse.r, 0.75f);
    EXPECT_FLOAT_EQ(wood.m_colorDiffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(wood.m_colorSpecular.b, 0.75f);
    EXPECT_FLOAT_EQ(wood.m_fShininess, 40.0f);
    const CMaterial& glass = model->m_pMaterial[1];
    EXPECT_EQ(glass.m_pTexture, nullptr);
    // Unlike the 0.99 of the wood, 0.5 is kept as the colour's alpha.
    EXPECT_FLOAT_EQ(glass.m_colorDiffuse.a, 0.5f);

    // The clip file beside the model, at 30 frames per second.
    ASSERT_EQ(model->m_vClip.size(), 1u);
    EXPECT_STREQ(model->m_vClip[0].name, "Slide");
    EXPECT_EQ(model->m_nFrame, 5);
    EXPECT_FLOAT_EQ(model->m_fFPS, 30.0f);

    // Node matrices at frame 0: the glass quad under its parent at (10, 0, 0).
    EXPECT_FLOAT_EQ(model->m_pWorld[1].getCol3().getX(), 10.0f);
    EXPECT_FLOAT_EQ(model->m_pWorldInv[1].getCol3().getX(), -10.0f);
    // The radius comes from the quad's own corners; the parent's offset of 10 would make it
    // larger.
    EXPECT_NEAR(model->m_fRadius, 5.0f, 1e-5);

    {
        // A body plays the model's clips and moves its own node matrices.
        CBodyModel body(model);
        EXPECT_EQ(model->m_nRef, 1);
        EXPECT_EQ(body.m_pClipSet, model);
        EXPECT_TRUE(body.m_flag.IsFlag(RF_Y_UP));
        ASSERT_EQ(body.m_pNodeMatrix.size(), 3u);
        // Two thirtieths of a second at 30 frames per second lands on frame 2, where the parent's
        // y is 2.
        body.Update(2.0 / 30.0);
        EXPECT_NEAR(body.m_fFrame, 2.0f, 1e-4);
        EXPECT_NEAR(body.m_pNodeMatrix[2].getCol3().getY(), 2.0f, 1e-4);
        // The glass node does not animate itself, so its copy stays at frame 0.
        EXPECT_NEAR(body.m_pNodeMatrix[1].getCol3().getY(), 0.0f, 1e-4);
        // Nothing can be purged yet: the body holds the model, and the model's material holds the
        // texture.
        EXPECT_EQ(CCache::DeleteAllCache(true), 0);
    }
    EXPECT_EQ(model->m_nRef, 0);

    model->GeneratreTriSurface();
    ASSERT_EQ(model->m_vSurface.size(), 2u);
    EXPECT_EQ(model->m_vSurface[0]->m_nIndex, 6);
    // The last index of {0, 1, 2, 2, 1, 3}, widened from 16 to 32 bits.
    EXPECT_EQ(model->m_vSurface[0]->m_pIndex32[5], 3);

    // Purging the models releases their textures, so the texture pass can delete them.
    EXPECT_EQ(CCache::DeleteCache(CCache::m_vCachePOD, true), 1);
    EXPECT_EQ(CCache::m_vCacheTexture.size(), 1u);
    EXPECT_EQ(static_cast<CTexture*>(CCache::m_vCacheTexture[0])->m_nRef, 0);
    // Only the texture is left to delete, so the count is 1.
    EXPECT_EQ(CCache::DeleteAllCache(true), 1);
}

TEST_F(ModelGL, ModelsWithoutClipFilesGetTheDefaults)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PODWriteToMemory(TwoQuads(), bytes, nullptr));
    // Saved under another name, so quads.ana from the test above is not taken as its clip file.
    WriteBytes(kWork + "noclips.pod", bytes.data(), bytes.size());
    CModelPOD* model = CCache::LoadModel_pod((kWork + "noclips.pod").c_str());
    ASSERT_NE(model, nullptr);
    // Without a clip file the model still gets four clips, with "Reverse" at index 2.
    EXPECT_EQ(model->m_vClip.size(), 4u);
    EXPECT_EQ(model->FindAnimClip("Reverse"), 2);
    // No texture anywhere: the material keeps none.
    EXPECT_EQ(model->m_pMaterial[0].m_pTexture, nullptr);

    // Unreadable, refused or mesh-less files give null.
    EXPECT_EQ(CCache::LoadModel_pod((kWork + "missing.pod").c_str()), nullptr);
    WriteBytes(kWork + "junk.pod", "not a pod", 9);
    EXPECT_EQ(CCache::LoadModel_pod((kWork + "junk.pod").c_str()), nullptr);
    // A scene with no meshes is valid to write, so the refusal has to come from the model loader.
    SPODScene empty;
    ASSERT_TRUE(PODWriteToMemory(empty, bytes, nullptr));
    EXPECT_EQ(CModelPOD::LoadData(bytes.data(), bytes.size(), "empty"), nullptr);
    // Only noclips.pod is cached; the failed loads must leave no entry behind.
    EXPECT_EQ(CCache::m_vCachePOD.size(), 1u);
}
