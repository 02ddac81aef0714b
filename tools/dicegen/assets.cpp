/*
 * Builds the game's models, textures and sounds in memory and lists them as pairs of output path
 * and generator function. AllAssets only assembles the list; the meshes, pixels and samples are
 * computed when a caller invokes an entry's function, which fills a byte vector, or returns false
 * when a step fails. Models go through OneMeshScene and the POD writer, images through WriteImage
 * and the PVR writer, and sounds through MakeSoundFile. The generators share no mutable state, so
 * entries can be run singly and in any order.
 */
#include "tools/dicegen/assets.h"

#include <array>
#include <cstdio>

#include "tools/dicegen/dice_texture.h"
#include "tools/dicegen/die_mesh.h"
#include "tools/dicegen/sky_texture.h"
#include "tools/dicegen/sound_synth.h"
#include "tools/dicegen/wood_texture.h"
#include "tools/powervr_write/pod_writer.h"
#include "tools/powervr_write/pvr_writer.h"

namespace DiceGen
{

namespace
{

// Wraps a single mesh in a scene with one node at the origin, unrotated and at unit scale. A null
// material gives an untextured scene; texture is read only when material is set, so both may be
// null together.
SPODScene OneMeshScene(const SMeshData& mesh, const char* nodeName, const SPODMaterial* material,
                       const char* texture)
{
    SPODScene scene;
    scene.pMesh.push_back(PODBuildMesh(mesh.positions, mesh.normals, mesh.uvs, mesh.indices));
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float scale[3] = {1.0f, 1.0f, 1.0f};
    // The material index is 0, the one entry pushed below, or -1 when there is none, so the node
    // never points into an empty material array.
    scene.pNode.push_back(PODBuildNode(nodeName, 0, material ? 0 : -1, -1, origin, rotation, scale));
    if (material)
    {
        scene.pMaterial.push_back(*material);
        scene.pTexture.push_back({texture});
    }
    // The counts are stored apart from the vectors and must agree with them: without a material,
    // both the material and texture counts come out as 0.
    scene.nNumMesh = 1;
    scene.nNumNode = 1;
    scene.nNumMeshNode = 1;
    scene.nNumMaterial = uint32_t(scene.pMaterial.size());
    scene.nNumTexture = uint32_t(scene.pTexture.size());
    scene.pfColourAmbient[0] = scene.pfColourAmbient[1] = scene.pfColourAmbient[2] = 0.2f;
    return scene;
}

bool WriteScene(const SPODScene& scene, std::vector<uint8_t>& out, std::string& error)
{
    return PODWriteToMemory(scene, out, &error);
}

// Takes one pointer per face: a single one for a flat texture, six for the cube map. The pixel
// buffers belong to the caller and must stay alive until this returns. If building the image
// fails, out is left untouched.
bool WriteImage(const std::vector<const uint8_t*>& faces, int width, int height, EPVRPixelKind kind, bool mipmaps,
                std::vector<uint8_t>& out, std::string& error)
{
    SPVRWriteImage image;
    if (!PVRBuildImage(faces, uint32_t(width), uint32_t(height), kind, mipmaps, image, &error))
    {
        return false;
    }
    return PVRWriteV3(image, out, &error);
}

bool MakeDiceFile(ENUM_DICE_STYLE style, std::vector<uint8_t>& out, std::string& error)
{
    const std::vector<uint8_t> rgba = ToRGBA8(MakeDiceTexture(style), true);
    return WriteImage({rgba.data()}, kDiceTexWidth, kDiceTexHeight, PVRK_RGBA8888, true, out, error);
}

bool MakeWoodFile(const SImage& image, std::vector<uint8_t>& out, std::string& error)
{
    const std::vector<uint8_t> rgba = ToRGBA8(image, true);
    // The buffer has four channels, but the file is written as RGB; only the dice textures keep
    // alpha.
    return WriteImage({rgba.data()}, image.width, image.height, PVRK_RGB888, true, out, error);
}

bool MakeSkyFile(std::vector<uint8_t>& out, std::string& error)
{
    const int size = 256;
    const std::array<SImage, 6> faces = MakeSkyFaces(size);
    std::vector<std::vector<uint8_t>> rgba;
    std::vector<const uint8_t*> pointers;
    for (const SImage& face : faces)
    {
        // Cube faces are stored in the order GL samples them, not flipped.
        rgba.push_back(ToRGBA8(face, false));
    }
    // These pointers borrow from rgba, which therefore has to outlive the WriteImage call.
    for (const std::vector<uint8_t>& face : rgba)
    {
        pointers.push_back(face.data());
    }
    return WriteImage(pointers, size, size, PVRK_RGB888, false, out, error);
}

// An empty sound is reported as an error and leaves out unchanged, so no WAV without samples is
// produced.
bool MakeSoundFile(const SSound& sound, std::vector<uint8_t>& out, std::string& error)
{
    if (sound.samples.empty())
    {
        error = "empty sound";
        return false;
    }
    out = EncodeWav(sound);
    return true;
}

} // namespace

// Single source of the bowl's dimensions. The drawn bowl and the physics bowl both read it, so a
// change here keeps their shapes in step.
SBowlSize GameBowlSize()
{
    return SBowlSize();
}

SPODScene MakeDieScene()
{
    SPODMaterial m;
    m.pszName = "dice";
    // Index 0 is the texture that OneMeshScene adds along with this material.
    m.nIdxTexDiffuse = 0;
    for (int i = 0; i < 3; ++i)
    {
        // Ambient and diffuse add up to 1.0 here (0.15 + 0.85), as they do for the bowl (0.2 +
        // 0.8).
        m.pfMatAmbient[i] = 0.15f;
        m.pfMatDiffuse[i] = 0.85f;
        m.pfMatSpecular[i] = 0.5f;
    }
    m.fMatShininess = 0.4f;
    // The texture name has to match the file that AllAssets lists under model/texture; renaming
    // one means renaming the other.
    return OneMeshScene(MakeDieMesh(1.0f, 0.12f, 4), "dice", &m, "dice_1.pvr");
}

SPODScene MakeBowlScene()
{
    SPODMaterial m;
    m.pszName = "bowl";
    m.nIdxTexDiffuse = 0;
    for (int i = 0; i < 3; ++i)
    {
        m.pfMatAmbient[i] = 0.2f;
        m.pfMatDiffuse[i] = 0.8f;
        m.pfMatSpecular[i] = 0.35f;
    }
    m.fMatShininess = 0.3f;
    return OneMeshScene(LatheMesh(BowlProfile(GameBowlSize()), 72, true), "bowl", &m, "bowl_wood.pvr");
}

SPODScene MakeBowlPhysicsScene()
{
    // Uses only the low inner profile and a count of 32 instead of 72, with no material or
    // texture, since this mesh is separate from the drawn one.
    return OneMeshScene(LatheMesh(BowlInnerProfileLow(GameBowlSize()), 32, false), "bowl_physics", nullptr, nullptr);
}

// Returns 42 entries: 9 fixed ones, 24 knocks, 4 clacks and 5 jingles.
std::vector<SAsset> AllAssets()
{
    std::vector<SAsset> a;
    a.push_back({"data_dice/model/dice.POD", [](std::vector<uint8_t>& o, std::string& e) {
                     return WriteScene(MakeDieScene(), o, e);
                 }});
    a.push_back({"data_dice/model/bowl.POD", [](std::vector<uint8_t>& o, std::string& e) {
                     return WriteScene(MakeBowlScene(), o, e);
                 }});
    a.push_back({"data_dice/model/bowl_physics.POD", [](std::vector<uint8_t>& o, std::string& e) {
                     return WriteScene(MakeBowlPhysicsScene(), o, e);
                 }});
    a.push_back({"data_dice/model/texture/dice_1.pvr", [](std::vector<uint8_t>& o, std::string& e) {
                     return MakeDiceFile(DICE_STYLE_IVORY, o, e);
                 }});
    a.push_back({"data_dice/model/texture/dice_2.pvr", [](std::vector<uint8_t>& o, std::string& e) {
                     return MakeDiceFile(DICE_STYLE_BLUE, o, e);
                 }});
    a.push_back({"data_dice/model/texture/wood1024.pvr", [](std::vector<uint8_t>& o, std::string& e) {
                     return MakeWoodFile(MakeTableWood(1024), o, e);
                 }});
    a.push_back({"data_dice/model/texture/bowl_wood.pvr", [](std::vector<uint8_t>& o, std::string& e) {
                     return MakeWoodFile(MakeBowlWood(512), o, e);
                 }});
    a.push_back({"data_dice/cubemap/skybox_256.pvr", [](std::vector<uint8_t>& o, std::string& e) {
                     return MakeSkyFile(o, e);
                 }});
    a.push_back({"data_dice/sound/click.wav", [](std::vector<uint8_t>& o, std::string& e) {
                     return MakeSoundFile(MakeClick(), o, e);
                 }});
    const char letters[4] = {'a', 'b', 'c', 'd'};
    for (int die = 0; die < 4; ++die)
    {
        for (int hard = 1; hard >= 0; --hard)
        {
            for (int v = 0; v < 3; ++v)
            {
                char name[64];
                // For example, die 1, hard 1, v 2 gives "kb02.wav", and the same die and v with
                // hard 0 gives "db02.wav".
                snprintf(name, sizeof(name), "data_dice/sound/%c%c%02d.wav", hard ? 'k' : 'd', letters[die], v);
                // The loop variables are captured by value because the function runs after the
                // loops have ended; references would dangle.
                a.push_back({name, [die, hard, v](std::vector<uint8_t>& o, std::string& e) {
                                 return MakeSoundFile(MakeKnock(die, hard != 0, v), o, e);
                             }});
            }
        }
    }
    for (int v = 0; v < 4; ++v)
    {
        char name[64];
        snprintf(name, sizeof(name), "data_dice/sound/pk%02d.wav", v);
        a.push_back({name, [v](std::vector<uint8_t>& o, std::string& e) {
                         return MakeSoundFile(MakeDiceClack(v), o, e);
                     }});
    }
    for (const char* id : {"comm", "none", "week", "good", "best"})
    {
        // Copying the id into a string lets it be joined into the path and gives the closure its
        // own copy.
        const std::string sid = id;
        a.push_back({"data_dice/sound/" + sid + ".wav", [sid](std::vector<uint8_t>& o, std::string& e) {
                         return MakeSoundFile(MakeResultJingle(sid), o, e);
                     }});
    }
    return a;
}

} // namespace DiceGen
