/*
 * Fills pixel buffers and turns them into textures, sets up scenes with a camera, a light and
 * bodies, and writes a skinned POD model to disk. The texture makers share one path: allocate an
 * RGBA buffer, write it through PutPixel, create the texture, free the buffer. The two scene
 * builders call Init first and then put their own camera and light settings over it. Geometry made
 * here goes into the shared CCache::m_vCacheGeom as well as into a body, so it outlives the
 * function that made it.
 */
#include "tests/render/scene_builder.h"

#include <cmath>
#include <vector>

#include "engine/graphics/cache.h"
#include "engine/graphics/camera.h"
#include "tools/powervr_write/pod_writer.h"

using namespace Vantor3D;

namespace RenderScenes
{

namespace
{

// Writes the bytes one by one, lowest first, so memory holds R, G, B, A on any byte order. There
// is no bounds check, and the buffer must have four bytes per pixel.
void PutPixel(TextureDescription& desc, int x, int y, uint32_t packed)
{
    // In a buffer 8 wide, pixel (3, 2) starts at byte (2 * 8 + 3) * 4 = 76.
    uint8_t* p = desc.buffer + (static_cast<size_t>(y) * desc.width + x) * 4;
    p[0] = static_cast<uint8_t>(packed);
    p[1] = static_cast<uint8_t>(packed >> 8);
    p[2] = static_cast<uint8_t>(packed >> 16);
    p[3] = static_cast<uint8_t>(packed >> 24);
}

// Uses up the description: its pixel buffer is freed once the texture is generated, so the caller
// must not write to it afterwards. The new texture is not put in the cache here; the caller
// receives the pointer.
CTexture* FromDescription(TextureDescription& desc)
{
    CTexture* texture = new CTexture();
    texture->GenTexture(desc, false, false);
    desc.DeInitBuffer();
    return texture;
}

} // namespace

// cells is the side of one square in pixels, not a number of squares, and must not be 0 because it
// divides.
CTexture* MakeChecker(int size, int cells, uint32_t a, uint32_t b)
{
    TextureDescription desc;
    desc.InitBuffer(size, size, PF_RGBA);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Odd squares get a and even ones b, so the corner at (0, 0) is b. With cells 4, pixel
            // (5, 2) gives 1 + 0 = 1, which is a.
            PutPixel(desc, x, y, ((x / cells) + (y / cells)) % 2 ? a : b);
        }
    }
    return FromDescription(desc);
}

CTexture* MakeFlat(int size, uint32_t color)
{
    TextureDescription desc;
    desc.InitBuffer(size, size, PF_RGBA);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            PutPixel(desc, x, y, color);
        }
    }
    return FromDescription(desc);
}

CTexture* MakeSkyCube(int size)
{
    // +X red, -X cyan, +Y green, -Y magenta, +Z blue, -Z yellow; darker towards the bottom row.
    const uint32_t faces[6] = {0xFF3030E0, 0xFFE0E030, 0xFF30E030, 0xFFE030E0, 0xFFE03030, 0xFF30E0E0};
    TextureDescription desc[6];
    for (int f = 0; f < 6; ++f)
    {
        desc[f].InitBuffer(size, size, PF_RGBA);
        for (int y = 0; y < size; ++y)
        {
            // The factor is 1 in row 0 and nears 0.4 in the last. Halfway down it is 0.7, which
            // takes a channel of 0xE0 (224) to 156 after truncation.
            float shade = 1.0f - 0.6f * static_cast<float>(y) / static_cast<float>(size);
            uint32_t c = faces[f];
            uint32_t r = static_cast<uint32_t>((c & 0xFF) * shade);
            uint32_t g = static_cast<uint32_t>(((c >> 8) & 0xFF) * shade);
            uint32_t b = static_cast<uint32_t>(((c >> 16) & 0xFF) * shade);
            for (int x = 0; x < size; ++x)
            {
                // Alpha is set to full again, so only the colour channels darken.
                PutPixel(desc[f], x, y, 0xFF000000u | (b << 16) | (g << 8) | r);
            }
        }
    }
    CTexture* cube = CTexture::GenerateCubemap(desc[0], desc[1], desc[2], desc[3], desc[4], desc[5], false);
    for (TextureDescription& d : desc)
    {
        d.DeInitBuffer();
    }
    return cube;
}

// Z is up, so eye and target must not lie on one vertical line: the view direction would be
// parallel to the up vector. The field of view is left as the scene has it.
void PlaceCamera(CScene& scene, const Point3& eye, const Point3& target, int width, int height)
{
    scene.m_camera.SetViewport(0, 0, width, height);
    scene.m_camera.SetNearFar(0.5f, 100.0f);
    scene.m_camera.m_posEye = eye;
    scene.m_camera.m_posTarget = target;
    scene.m_camera.m_vecUp = Vector3(0.0f, 0.0f, 1.0f);
    // Comes last because the matrix is built from the eye, target and up vector set above.
    scene.m_camera.SetModelviewByLookat();
}

CBodyModel* AddGeomBody(CScene& scene, CGeom* geom, const Vector3& pos)
{
    geom->GenerateAllVBO();
    CCache::m_vCacheGeom.push_back(geom);
    CBodyModel* body = new CBodyModel(geom);
    body->m_pos[0] = pos.getX();
    body->m_pos[1] = pos.getY();
    body->m_pos[2] = pos.getZ();
    // m_pos was written directly, so the matrix has to be rebuilt before the body is used at its
    // new place.
    body->RefreshMatrix();
    scene.AddBodyModel(body);
    return body;
}

SFloorAndBox BuildFloorAndBox(CScene& scene, int width, int height)
{
    // Init sets up a light and a camera of its own, so it has to run before the settings below.
    scene.Init();
    scene.m_light.m_bShadow = false;
    scene.m_light.SetParallelLight(Vector3(0.3f, 0.2f, 1.0f));
    PlaceCamera(scene, Point3(0.0f, -9.0f, 7.0f), Point3(0.0f, 0.0f, 0.0f), width, height);
    SFloorAndBox stage;
    CGeom* floor = CGeom::CreatePlane(12.0f, 12.0f, 4, 4, 0xFFD0D0D0, 0.0f, false, 1.0f, 1.0f);
    stage.floor = AddGeomBody(scene, floor, Vector3(0.0f, 0.0f, 0.0f));
    stage.box = AddGeomBody(scene, CGeom::CreateBox(2.0f, 2.0f, 2.0f, 0xFF3080F0), Vector3(0.0f, 0.0f, 2.5f));
    return stage;
}

// Builds 5 rings of 8 vertices, 40 in all, joined by 4 * 8 quads, which makes 192 indices. The
// result is that of the file write.
bool WriteSkinnedTube(const std::string& path)
{
    const int kSides = 8;
    const int kRings = 5;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<uint8_t> bones;
    std::vector<float> weights;
    for (int ring = 0; ring < kRings; ++ring)
    {
        for (int side = 0; side < kSides; ++side)
        {
            float angle = 6.2831853f * static_cast<float>(side) / kSides;
            float c = std::cos(angle);
            float s = std::sin(angle);
            positions.insert(positions.end(), {0.5f * c, static_cast<float>(ring), 0.5f * s});
            normals.insert(normals.end(), {c, 0.0f, s});
            uvs.insert(uvs.end(), {static_cast<float>(side) / kSides, static_cast<float>(ring) / (kRings - 1)});
            // Rings 0 and 1 follow the lower bone, rings 3 and 4 the upper one, and ring 2 takes
            // half of each. The two weights of a vertex add up to 1.
            float upper = ring < 2 ? 0.0f : (ring == 2 ? 0.5f : 1.0f);
            // These are positions in the bone batch, not node numbers: pnBatches below maps 0 to
            // node 1 and 1 to node 2.
            bones.insert(bones.end(), {0, 1});
            weights.insert(weights.end(), {1.0f - upper, upper});
        }
    }
    std::vector<uint16_t> indices;
    for (int ring = 0; ring + 1 < kRings; ++ring)
    {
        for (int side = 0; side < kSides; ++side)
        {
            uint16_t a = static_cast<uint16_t>(ring * kSides + side);
            // The modulo closes the tube: side 7 of ring 0 joins vertex 7 to vertex 0, not to
            // vertex 8 of the next ring.
            uint16_t b = static_cast<uint16_t>(ring * kSides + (side + 1) % kSides);
            uint16_t c = static_cast<uint16_t>(a + kSides);
            uint16_t d = static_cast<uint16_t>(b + kSides);
            // Counter-clockwise seen from outside.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    SPODScene scene;
    scene.pMesh.push_back(PODBuildMesh(positions, normals, uvs, indices, 2, bones, weights));
    // A reference into pMesh, taken after the push; adding another mesh while it is in use could
    // leave it dangling.
    CPVRTBoneBatches& batches = scene.pMesh[0].sBoneBatches;
    batches.nBatchBoneMax = 2;
    batches.nBatchCnt = 1;
    batches.pnBatches = {1, 2};
    batches.pnBatchBoneCnt = {2};
    batches.pnBatchOffset = {0};
    const float origin[3] = {0, 0, 0};
    const float pivot[3] = {0, 2, 0};
    const float none[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    scene.pNode.push_back(PODBuildNode("Tube", 0, 0, -1, origin, none, one));
    scene.pNode.push_back(PODBuildNode("Lower", -1, -1, -1, origin, none, one));
    // Its parent is node 1 at the origin, so the pivot lies at y = 2, on the shared middle ring
    // where the tube bends.
    scene.pNode.push_back(PODBuildNode("Upper", -1, -1, 1, pivot, none, one));
    SPODMaterial material;
    material.pszName = "TubeMat";
    material.pfMatDiffuse[0] = 0.9f;
    material.pfMatDiffuse[1] = 0.6f;
    material.pfMatDiffuse[2] = 0.3f;
    material.pfMatSpecular[0] = 0.3f;
    material.pfMatSpecular[1] = 0.3f;
    material.pfMatSpecular[2] = 0.3f;
    material.fMatShininess = 0.3f;
    scene.pMaterial.push_back(material);
    // The counts are kept apart from the vectors and must be changed with them. Only node 0
    // carries a mesh, hence one mesh node out of three.
    scene.nNumMesh = 1;
    scene.nNumNode = 3;
    scene.nNumMeshNode = 1;
    scene.nNumMaterial = 1;
    scene.nNumFrame = 0;
    return PODWriteToFile(scene, path.c_str());
}

// Stops at the first piece that fails and leaves the scene partly built; error is written only
// then.
bool BuildDiceTable(CScene& scene, int width, int height, std::string& error)
{
    scene.Init();
    if (!scene.LoadCubemapSkybox("data_dice/cubemap/skybox_256.pvr"))
    {
        error = "the sky box does not load";
        return false;
    }
    CCamera& camera = scene.m_camera;
    camera.SetViewport(0, 0, width, height);
    camera.m_fFovy = 40.0f;
    camera.SetNearFar(5.0f, 70.0f);
    camera.m_posTarget = Point3(0.0f, 0.0f, 3.0f);
    // The first two angles are 90 and 60 degrees in radians.
    camera.SetRotationByEuler(1.5707963f, 1.0471976f, 0.0f, 22.0f);
    scene.m_light.m_bShadow = false;
    scene.m_light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));

    CGeom* plane = CGeom::CreatePlane(72.0f, 72.0f, 12, 12, 0xFF30FFFF, 0.0f, false, 1.0f, 1.0f);
    plane->m_material.SetTexture(CCache::LoadTexture("data_dice/model/texture/wood1024.pvr", true, false));
    plane->GenerateAllVBO();
    // The plane is cached before its texture is checked, so the early return below does not lose
    // the pointer.
    CCache::m_vCacheGeom.push_back(plane);
    if (!plane->m_material.m_pTexture)
    {
        error = "the table wood does not load";
        return false;
    }
    CBodyModel* bowl = scene.LoadModel("data_dice/model/bowl.POD");
    if (!bowl)
    {
        error = "the bowl does not load";
        return false;
    }
    bowl->m_flag.SetFlag(RF_REFLECT);
    bowl->m_fReflect = 0.08f;
    scene.AddBodyModel(new CBodyModel(plane));
    return true;
}

} // namespace RenderScenes
