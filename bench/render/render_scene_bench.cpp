// CPU time of one RenderScene of a dice-table-like scene at 720 x 1280 (sky box, a textured
// table plane, a bowl model with the sky-box reflection, four dice models), against a bare
// GL ES 2.0 loop that draws the same meshes with the same programs, uniforms and buffers.
// Both end each frame with glFinish, so the rasteriser's work is the same on both sides; the
// ratio shows what the engine's pass logic, culling and state handling cost on top. Before
// timing, one frame of each side is drawn and compared: the run stops when they are not the
// same picture, since then the two sides would not be doing the same work.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/render/bench_engine.h"
#include "bench/support/ratio_reporter.h"

#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/material.h"
#include "engine/graphics/model_pod.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/texture.h"
#include "tools/powervr_write/pod_writer.h"

using namespace Vantor3D;

namespace
{

// The frame size shared by the GL context, the camera's viewport, the bare side's glViewport and
// the PNGs. Both sides must draw at this one size, or SameFrames would compare different pictures.
const int kWidth = 720;
const int kHeight = 1280;

// Fills six equal RGBA faces with a checkerboard and makes a cube map of them, or a 2D texture
// from the first alone. cells is the edge of one square in pixels, not a number of squares: size
// 256 with cells 32 gives 8 x 8 squares.
CTexture* Checker(int size, int cells, uint32_t a, uint32_t b, bool cube)
{
    TextureDescription desc[6];
    for (TextureDescription& d : desc)
    {
        d.InitBuffer(size, size, PF_RGBA);
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                // The parity of the square's column plus row picks the colour: with cells 16,
                // pixel (20, 5) has 1 + 0 = 1 and takes a, while pixel (0, 0) takes b.
                uint32_t c = ((x / cells) + (y / cells)) % 2 ? a : b;
                uint8_t* p = d.buffer + (static_cast<size_t>(y) * size + x) * 4;
                // The lowest byte of the colour is red and the highest is alpha, so 0xFF204070 is
                // stored as 70 40 20 FF in hex.
                p[0] = static_cast<uint8_t>(c);
                p[1] = static_cast<uint8_t>(c >> 8);
                p[2] = static_cast<uint8_t>(c >> 16);
                p[3] = static_cast<uint8_t>(c >> 24);
            }
        }
    }
    CTexture* texture = nullptr;
    if (cube)
    {
        texture = CTexture::GenerateCubemap(desc[0], desc[1], desc[2], desc[3], desc[4], desc[5], false);
    }
    else
    {
        texture = new CTexture();
        texture->GenTexture(desc[0], true, false);
    }
    // The pixel buffers are released only after the texture has been made from them, and all six
    // go, even when a 2D texture used just the first.
    for (TextureDescription& d : desc)
    {
        d.DeInitBuffer();
    }
    return texture;
}

// One mesh on one node at the origin with one material, as the exporter writes a single model.
SPODScene OneMeshScene(const std::vector<float>& pos, const std::vector<float>& nor, const std::vector<float>& uv,
                       const std::vector<uint16_t>& idx, const char* node, const SPODMaterial& material)
{
    SPODScene scene;
    scene.pMesh.push_back(PODBuildMesh(pos, nor, uv, idx));
    const float origin[3] = {0, 0, 0};
    const float none[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    scene.pNode.push_back(PODBuildNode(node, 0, 0, -1, origin, none, one));
    scene.pMaterial.push_back(material);
    // The counts stand beside the vectors and must be kept in step with what was pushed above: one
    // of each.
    scene.nNumMesh = 1;
    scene.nNumNode = 1;
    scene.nNumMeshNode = 1;
    scene.nNumMaterial = 1;
    return scene;
}

// A bowl as a lathe: an open spherical cap, inside and outside walls, Y-up as exported.
SPODScene BowlScene()
{
    // Each wall is a grid of 13 rings by 49 columns, 637 vertices. The two walls make 1274, well
    // inside the 16-bit indices; raising kSides or kRings must keep the total below 65536.
    const int kSides = 48;
    const int kRings = 12;
    std::vector<float> pos;
    std::vector<float> nor;
    std::vector<float> uv;
    std::vector<uint16_t> idx;
    for (int wall = 0; wall < 2; ++wall)
    {
        // Wall 0 is the outside, with normals pointing away from the sphere's centre; wall 1 lies
        // 0.4 further in, with its normals turned towards the centre.
        float radius = wall == 0 ? 8.0f : 7.6f;
        float sign = wall == 0 ? 1.0f : -1.0f;
        // The first vertex of this wall, 0 for the outside and 637 for the inside, so that the
        // second wall's indices do not point into the first.
        int base = static_cast<int>(pos.size() / 3);
        for (int r = 0; r <= kRings; ++r)
        {
            // phi runs from the bottom pole to 1.4 radians, about 80 degrees, which leaves the top
            // open. With the 8.0 added to y the outside starts at height 0 and its rim ends near 8
            // - 8 * cos(1.4) = 6.64.
            float phi = 1.4f * static_cast<float>(r) / kRings;
            // The last column repeats the position of the first with u = 1 instead of 0, so the
            // texture does not run backwards across the seam.
            for (int s = 0; s <= kSides; ++s)
            {
                float theta = 6.2831853f * static_cast<float>(s) / kSides;
                float x = std::sin(phi) * std::cos(theta);
                float z = std::sin(phi) * std::sin(theta);
                float y = -std::cos(phi);
                pos.insert(pos.end(), {radius * x, radius * y + 8.0f, radius * z});
                nor.insert(nor.end(), {sign * x, sign * y, sign * z});
                uv.insert(uv.end(), {static_cast<float>(s) / kSides, static_cast<float>(r) / kRings});
            }
        }
        for (int r = 0; r < kRings; ++r)
        {
            for (int s = 0; s < kSides; ++s)
            {
                // The four corners of one grid cell: b is the next column, c the next ring. For
                // the outside wall with r = 1 and s = 2 they are a = 51, b = 52, c = 100 and d =
                // 101.
                uint16_t a = static_cast<uint16_t>(base + r * (kSides + 1) + s);
                uint16_t b = static_cast<uint16_t>(a + 1);
                uint16_t c = static_cast<uint16_t>(a + kSides + 1);
                uint16_t d = static_cast<uint16_t>(c + 1);
                if (wall == 0)
                {
                    idx.insert(idx.end(), {a, b, c, c, b, d});
                }
                else
                {
                    idx.insert(idx.end(), {a, c, b, b, c, d});
                }
            }
        }
    }
    SPODMaterial material;
    material.pszName = "Wood";
    material.pfMatDiffuse[0] = 0.7f;
    material.pfMatDiffuse[1] = 0.45f;
    material.pfMatDiffuse[2] = 0.25f;
    material.pfMatSpecular[0] = material.pfMatSpecular[1] = material.pfMatSpecular[2] = 0.4f;
    material.fMatShininess = 0.4f;
    return OneMeshScene(pos, nor, uv, idx, "Bowl", material);
}

// A die: a cube of side 1.6 with four vertices a face.
SPODScene DieScene()
{
    std::vector<float> pos;
    std::vector<float> nor;
    std::vector<float> uv;
    std::vector<uint16_t> idx;
    const float h = 0.8f;
    // Two faces for each axis, 24 vertices and 36 indices in all. Corners are not shared between
    // faces, because each face needs its own flat normal.
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int side = -1; side <= 1; side += 2)
        {
            int base = static_cast<int>(pos.size() / 3);
            for (int k = 0; k < 4; ++k)
            {
                float u = (k & 1) ? h : -h;
                float v = (k & 2) ? h : -h;
                float p[3];
                p[axis] = side * h;
                // Multiplying u by side mirrors the face on the negative side, and the cyclic axis
                // order does the rest, so the single index pattern below winds all six faces
                // outwards.
                p[(axis + 1) % 3] = u * side;
                p[(axis + 2) % 3] = v;
                pos.insert(pos.end(), {p[0], p[1], p[2]});
                float n[3] = {0, 0, 0};
                n[axis] = static_cast<float>(side);
                nor.insert(nor.end(), {n[0], n[1], n[2]});
                // Each face shows the same part of the texture. On the 512-pixel dice texture with
                // its 128-pixel squares, 0.25 by 0.5 is 128 by 256 pixels, that is, two squares.
                uv.insert(uv.end(), {(k & 1) ? 0.25f : 0.0f, (k & 2) ? 0.5f : 0.0f});
            }
            idx.insert(idx.end(), {static_cast<uint16_t>(base), static_cast<uint16_t>(base + 1),
                                   static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 2),
                                   static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3)});
        }
    }
    SPODMaterial material;
    material.pszName = "Ivory";
    material.pfMatSpecular[0] = material.pfMatSpecular[1] = material.pfMatSpecular[2] = 0.5f;
    material.fMatShininess = 0.5f;
    return OneMeshScene(pos, nor, uv, idx, "Die", material);
}

// The scene both sides draw. The engine renders it through RenderScene, while the bare side reads
// the buffers, textures and matrices out of the same objects, so these must stay alive as long as
// any SBareDraw made from them.
struct SBench : SBenchEngine
{
    CScene* scene = nullptr;
    CTexture* sky = nullptr;
    CTexture* table = nullptr;
    CTexture* dice = nullptr;
    // Set as the last step of BuildScene, so it stays false when the engine could not be made or
    // when building stopped halfway; every user of the bench checks it first.
    bool ok = false;
};

// Makes the camera, the sky, the table, the bowl and the dice, in that order. A failure to write
// or load a model returns early and leaves ok false.
void BuildScene(SBench& b)
{
    b.scene = new CScene();
    CScene& scene = *b.scene;
    scene.Init();
    // The bare side has no shadow pass, so with shadows on the two pictures and the work behind
    // them would no longer match.
    scene.m_light.m_bShadow = false;
    scene.m_camera.SetViewport(0, 0, kWidth, kHeight);
    scene.m_camera.m_posEye = Point3(0.0f, -26.0f, 24.0f);
    scene.m_camera.m_posTarget = Point3(0.0f, 0.0f, 2.0f);
    scene.m_camera.SetModelviewByLookat();
    b.sky = Checker(64, 16, 0xFFE0B080, 0xFFF0D0A0, true);
    scene.m_pTexSkybox = b.sky;

    CGeom* plane = CGeom::CreatePlane(72.0f, 72.0f, 12, 12, 0xFFFFFFFF, 0.0f, false, 6.0f, 6.0f);
    b.table = Checker(256, 32, 0xFF204070, 0xFF305090, false);
    plane->m_material.SetTexture(b.table);
    // The bare side draws the plane from its GL buffers, so they must exist before BareDraws reads
    // their names.
    plane->GenerateAllVBO();
    CCache::m_vCacheGeom.push_back(plane);
    scene.AddBodyModel(new CBodyModel(plane));

    std::string dir = std::string(V3D_RES_DIR) + "/../bench/";
    std::string bowlPath = dir + "bench_bowl.pod";
    std::string diePath = dir + "bench_die.pod";
    // The models are written out as POD files and loaded back, so that they come in through the
    // engine's own loader like any other model.
    if (!PODWriteToFile(BowlScene(), bowlPath.c_str()) || !PODWriteToFile(DieScene(), diePath.c_str()))
    {
        return;
    }
    CBodyModel* bowl = scene.LoadModel(bowlPath.c_str());
    if (bowl == nullptr)
    {
        return;
    }
    // This flag is also how BareDraws finds the bowl for the bare reflection pass.
    bowl->m_flag.SetFlag(RF_REFLECT);
    // DrawBareFrame repeats this strength as a constant in its reflection pass; change both
    // together or the frames differ.
    bowl->m_fReflect = 0.08f;
    b.dice = Checker(512, 128, 0xFFFFFFFF, 0xFFE0E0E0, false);
    // The dice stand at x = -3, -1, 1 and 3, with y alternating between -1 and 1. The height 0.8
    // is half a die's side, so an unturned die rests on z = 0.
    for (int i = 0; i < 4; ++i)
    {
        CBodyModel* die = scene.LoadModel(diePath.c_str());
        if (die == nullptr)
        {
            return;
        }
        die->m_pPOD->m_pMaterial[0].SetTexture(b.dice);
        die->m_pos[0] = -3.0f + 2.0f * i;
        die->m_pos[1] = (i % 2) ? 1.0f : -1.0f;
        die->m_pos[2] = 0.8f;
        die->m_angle[0] = 0.3f * i;
        // Brings the body's matrix up to date with the position and angle set above; BareDraws
        // reads the matrix, not those fields.
        die->RefreshMatrix();
    }
    b.ok = true;
}

// The first call builds the scene. SameFrames makes that call before the benchmarks run, so the
// building is never inside the clock.
SBench& Bench()
{
    return BenchOnce(kWidth, kHeight, BuildScene);
}

// The bare side: the same programs, uniforms, textures and buffers, drawn in the same order
// with no pass logic, culling or state tracking.
struct SBareDraw
{
    // Separate position, normal and texture coordinate buffers for a CGeom; an interleaved POD
    // mesh has everything in the first.
    GLuint vbo[4] = {};
    GLuint ibo = 0;
    GLsizei count = 0;
    GLenum mode = GL_TRIANGLES;
    bool interleaved = false;
    GLsizei stride = 0;
    // Byte offsets of position, normal and texture coordinate within one vertex, used only when
    // interleaved is set.
    size_t offset[3] = {};
    Matrix4 model;
    Color4f color;
    // Borrowed from the geometry or the POD model in the scene, not owned.
    const CMaterial* material = nullptr;
    GLuint texture = 0;
};

// Points the three vertex attributes at the mesh's buffers. glVertexAttribPointer records the
// GL_ARRAY_BUFFER bound at the time of the call, so each bind has to come before the pointers that
// use it.
void BindBare(const SBareDraw& d)
{
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glEnableVertexAttribArray(CProgram::ATTRIB_NORMAL);
    glEnableVertexAttribArray(CProgram::ATTRIB_TEXCOORD);
    if (d.interleaved)
    {
        // With a buffer bound, the pointer argument is a byte offset into it, hence the casts from
        // offset.
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo[0]);
        glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, d.stride, reinterpret_cast<void*>(d.offset[0]));
        glVertexAttribPointer(CProgram::ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, d.stride, reinterpret_cast<void*>(d.offset[1]));
        glVertexAttribPointer(CProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, d.stride, reinterpret_cast<void*>(d.offset[2]));
    }
    else
    {
        // Tightly packed arrays: 12 bytes are three floats and 8 bytes are two.
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo[0]);
        glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo[1]);
        glVertexAttribPointer(CProgram::ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, d.vbo[2]);
        glVertexAttribPointer(CProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
}

// The lighting uniforms as the engine's lit program sends them: the light's colours times the
// material's and the body's colour, and the material's shininess.
void SendLit(const CProgramLighting& p, const CLight& light, const Matrix4& P, const Matrix4& V, const SBareDraw& d)
{
    float f[16];
    CopyMatrixFloats(d.model, f);
    // Despite its name, this uniform receives the model matrix alone, without the view.
    glUniformMatrix4fv(p.m_locModelview, 1, GL_FALSE, f);
    CopyMatrixFloats(P * V * d.model, f);
    glUniformMatrix4fv(p.m_locMVP, 1, GL_FALSE, f);
    // The eye in the mesh's own space is the translation of the inverse model-view matrix. For a
    // model matrix that only moves by (-3, -1, 0.8), the eye at (0, -26, 24) becomes (3, -25,
    // 23.2).
    Vector3 eye = inverse(V * d.model).getTranslation();
    glUniform3f(p.m_locEyePosition, eye.getX(), eye.getY(), eye.getZ());
    // The light is brought into the mesh's space as well. The length is taken over all four
    // components, so xyz comes out as a unit vector when w is 0.
    Vector4 l = inverse(d.model) * light.m_posLight;
    l /= length(l);
    glUniform3f(p.m_locLightPosition, l.getX(), l.getY(), l.getZ());
    const Color4f& a = light.m_colorAmbient;
    const Color4f& D = light.m_colorDiffuse;
    const Color4f& c = d.color;
    const Color4f& md = d.material->m_colorDiffuse;
    const Color4f& ms = d.material->m_colorSpecular;
    // The ambient term uses the material's diffuse colour and the specular term the light's
    // diffuse colour. Only the diffuse uniform carries alpha.
    glUniform3f(p.m_locColorAmbient, c.r * a.r * md.r, c.g * a.g * md.g, c.b * a.b * md.b);
    glUniform4f(p.m_locColorDiffuse, c.r * D.r * md.r, c.g * D.g * md.g, c.b * D.b * md.b, c.a * D.a * md.a);
    glUniform3f(p.m_locColorSpecular, c.r * D.r * ms.r, c.g * D.g * ms.g, c.b * D.b * ms.b);
    glUniform1f(p.m_locShininess, d.material->m_fShininess);
    // None of these meshes is skinned, so the shader is told there are no bones.
    glUniform1i(p.m_locBoneCount, 0);
    glBindTexture(GL_TEXTURE_2D, d.texture);
}

// Turns each body into a flat draw record, in the scene's order, and copies the record of the
// reflecting body to bowl as well. bowl is left as it was when no body has the flag.
std::vector<SBareDraw> BareDraws(const CScene& scene, SBareDraw& bowl)
{
    std::vector<SBareDraw> draws;
    for (const CBodyModel* body : scene.m_vBody)
    {
        SBareDraw d;
        d.model = body->m_matrix;
        d.color = body->m_color;
        if (body->m_pGeom)
        {
            const CGeom& g = *body->m_pGeom;
            d.vbo[0] = g.m_vboVert;
            d.vbo[1] = g.m_vboNormal;
            d.vbo[2] = g.m_vboTexCoord;
            // Only the first surface is drawn here, and below only the first mesh and node of a
            // POD; OneMeshScene writes exactly one of each.
            d.ibo = g.m_vSurface[0]->m_idVBO;
            d.count = g.m_vSurface[0]->m_nIndex;
            d.mode = g.m_vSurface[0]->m_modeDraw;
            d.material = &g.m_material;
            // A material without a texture gets the default white one that MakeBenchEngine set up,
            // so the lit program has a texture to sample in either case.
            d.texture = g.m_material.m_pTexture ? g.m_material.m_pTexture->m_idTexture
                                                : CTexture::m_pTexDefaultWhite->m_idTexture;
        }
        else
        {
            const CModelPOD& m = *body->m_pPOD;
            const SPODMesh& mesh = m.m_pod.pMesh[0];
            d.interleaved = true;
            d.vbo[0] = m.m_pVBO[0];
            d.ibo = m.m_pIndexVBO[0];
            // Three indices a face: 36 for a die and 6912 for the bowl.
            d.count = static_cast<GLsizei>(mesh.nNumFaces * 3);
            d.stride = static_cast<GLsizei>(mesh.sVertex.nStride);
            d.offset[0] = mesh.sVertex.nOffset;
            d.offset[1] = mesh.sNormals.nOffset;
            d.offset[2] = mesh.psUVW[0].nOffset;
            // A POD mesh is placed by its node within the body, so the node's matrix is applied
            // first and the body's second.
            d.model = body->m_matrix * body->m_pNodeMatrix[0];
            const CMaterial& mat = m.GetNodeMaterial(0);
            d.material = &mat;
            d.texture = mat.m_pTexture ? mat.m_pTexture->m_idTexture : CTexture::m_pTexDefaultWhite->m_idTexture;
            if (body->m_flag.IsFlag(RF_REFLECT))
            {
                bowl = d;
            }
        }
        draws.push_back(d);
    }
    return draws;
}

void BM_RenderScene(benchmark::State& state)
{
    SBench& b = Bench();
    if (!b.ok)
    {
        state.SkipWithError("no headless ES 2.0 context or scene");
        return;
    }
    // Drops the draws counted by SameFrames and by earlier runs. Google Benchmark may call this
    // function several times with different iteration counts, and each call must divide only its
    // own draws by its own frames.
    b.engine->ResetStats();
    int frames = 0;
    for (auto _ : state)
    {
        b.engine->RenderScene(*b.scene);
        // Waits for the drawing to finish inside the clock, as DrawBareFrame does at its end.
        glFinish();
        ++frames;
    }
    state.counters["draws/frame"] = static_cast<double>(b.engine->GetStats().m_numDrawCall) / frames;
    state.counters["program switches/frame"] = static_cast<double>(b.engine->GetStats().m_numProgramSwitch) / frames;
    // V3D_BENCH_FRAME=file.png keeps the last frame for looking at.
    const char* keep = getenv("V3D_BENCH_FRAME");
    if (keep != nullptr && *keep != 0)
    {
        std::vector<uint8_t> rgba = b.gl->ReadPixels();
        WritePNG(keep, rgba.data(), kWidth, kHeight);
    }
}

// Everything the bare side needs for a frame, worked out once.
struct SBareFrame
{
    std::vector<SBareDraw> draws;
    SBareDraw bowl;
    float skyMVP[16] = {};
};

// The camera and the bodies stand still, so the draw list and the sky matrix can be worked out
// before the clock starts. The per-mesh matrices are still computed in SendLit on every frame.
SBareFrame MakeBareFrame(const SBench& b)
{
    SBareFrame f;
    const CScene& scene = *b.scene;
    f.draws = BareDraws(scene, f.bowl);
    const Matrix4& P = scene.m_camera.m_matProjection;
    Matrix4 skyView = scene.m_camera.m_matModelview;
    // Without its translation the view only turns, which keeps the sky box centred on the eye
    // wherever the camera stands.
    skyView.setTranslation(Vector3(0.0f, 0.0f, 0.0f));
    float s = 0.3f * scene.m_camera.m_fFar;
    // The four vectors are columns: besides scaling by s, they turn the cube a quarter round x,
    // taking its y axis to -z and its z axis to y.
    Matrix4 skyModel(Vector4(s, 0, 0, 0), Vector4(0, 0, -s, 0), Vector4(0, s, 0, 0), Vector4(0, 0, 0, 1));
    CopyMatrixFloats(P * skyView * skyModel, f.skyMVP);
    return f;
}

// One frame of the bare side; the number of draw calls it made.
int DrawBareFrame(const SBench& b, const SBareFrame& f)
{
    CRenderEngineES2& e = *b.engine;
    const CScene& scene = *b.scene;
    const Matrix4& P = scene.m_camera.m_matProjection;
    const Matrix4& V = scene.m_camera.m_matModelview;
    const CGeom& cube = *e.m_pGeomCube;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    // Only depth is cleared, since the sky box covers the whole picture. The clear has to come
    // before glDepthMask(GL_FALSE), because a depth clear obeys the mask.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Sky box.
    glDepthMask(GL_FALSE);
    // The sky is a backdrop: it neither tests nor writes depth, so everything drawn later lands in
    // front of it. Culling is off because the cube is seen from inside.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(e.m_programSkybox.m_idProgram);
    glUniformMatrix4fv(e.m_programSkybox.m_locMVP, 1, GL_FALSE, f.skyMVP);
    glVertexAttrib4f(CProgram::ATTRIB_COLOR, 1, 1, 1, 1);
    glEnableVertexAttribArray(CProgram::ATTRIB_VERTEX);
    glBindBuffer(GL_ARRAY_BUFFER, cube.m_vboVert);
    glVertexAttribPointer(CProgram::ATTRIB_VERTEX, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindTexture(GL_TEXTURE_CUBE_MAP, b.sky->m_idTexture);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cube.m_vSurface[0]->m_idVBO);
    glDrawElements(GL_TRIANGLES, cube.m_vSurface[0]->m_nIndex, GL_UNSIGNED_SHORT, nullptr);
    // Back to the state the lit pass needs, with depth tested and written.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // Lit opaque.
    glUseProgram(e.m_programLighting.m_idProgram);
    // One program serves all the meshes; only uniforms, texture and buffers change from draw to
    // draw.
    for (const SBareDraw& d : f.draws)
    {
        SendLit(e.m_programLighting, scene.m_light, P, V, d);
        BindBare(d);
        glDrawElements(d.mode, d.count, GL_UNSIGNED_SHORT, nullptr);
    }
    // Additive sky-box reflection on the bowl.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    // Adds the reflection to the lit colour already in the frame. The GL_EQUAL depth test limits
    // it to the bowl's visible pixels.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(e.m_programEye.m_idProgram);
    float m[16];
    CopyMatrixFloats(f.bowl.model, m);
    glUniformMatrix4fv(e.m_programEye.m_locModelview, 1, GL_FALSE, m);
    // The same product in the same order as in SendLit, so that the depths can match exactly; a
    // differently rounded matrix would make the GL_EQUAL test drop pixels.
    CopyMatrixFloats(P * V * f.bowl.model, m);
    glUniformMatrix4fv(e.m_programEye.m_locMVP, 1, GL_FALSE, m);
    Vector3 eye = inverse(V * f.bowl.model).getTranslation();
    glUniform3f(e.m_programEye.m_locEyePosition, eye.getX(), eye.getY(), eye.getZ());
    // The bowl's m_fReflect from BuildScene, sent as a constant colour for all vertices.
    glVertexAttrib4f(CProgram::ATTRIB_COLOR, 0.08f, 0.08f, 0.08f, 0.08f);
    BindBare(f.bowl);
    glDrawElements(GL_TRIANGLES, f.bowl.count, GL_UNSIGNED_SHORT, nullptr);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Depth test and blending go back to what the next frame's lit pass expects; with GL_EQUAL
    // left on, its meshes would fail against the cleared depth.
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glFinish();
    // The sky and the reflection, plus one draw a body: 2 + 6 = 8 for the table, the bowl and four
    // dice.
    return 2 + static_cast<int>(f.draws.size());
}

void BM_BareGLES2(benchmark::State& state)
{
    SBench& b = Bench();
    if (!b.ok)
    {
        state.SkipWithError("no headless ES 2.0 context or scene");
        return;
    }
    // Prepared outside the loop, so the clock sees only the drawing and the uniforms.
    SBareFrame frame = MakeBareFrame(b);
    int frames = 0;
    int drawCalls = 0;
    for (auto _ : state)
    {
        drawCalls += DrawBareFrame(b, frame);
        ++frames;
    }
    state.counters["draws/frame"] = static_cast<double>(drawCalls) / frames;
    // Written by hand to match the three glUseProgram calls in DrawBareFrame; adding a pass there
    // means changing it here.
    state.counters["program switches/frame"] = 3;
    // The engine's program is no longer what GL has current.
    b.engine->UseGLSL(&b.engine->m_programSimple);
}

// One frame of each side, pixel by pixel: the pixels whose worst channel differs by more
// than the rounding of two equal computations can give.
bool SameFrames(int& differing, int& worst)
{
    SBench& b = Bench();
    differing = 0;
    worst = 0;
    if (!b.ok)
    {
        return false;
    }
    // Both frames start from the same cleared colour and depth, so no pixel can differ, or agree,
    // because of what was left from before.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    b.engine->RenderScene(*b.scene);
    glFinish();
    std::vector<uint8_t> engine = b.gl->ReadPixels();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBareFrame(b, MakeBareFrame(b));
    std::vector<uint8_t> bare = b.gl->ReadPixels();
    // DrawBareFrame changed the current program behind the engine's back, so the engine is made to
    // set one of its own again, as after the bare benchmark.
    b.engine->UseGLSL(&b.engine->m_programSimple);
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        int d = 0;
        // Only red, green and blue are compared; alpha does not count.
        for (int c = 0; c < 3; ++c)
        {
            d = std::max(d, std::abs(engine[i + c] - bare[i + c]));
        }
        worst = std::max(worst, d);
        // A pixel counts as different from 3 steps up: channel differences of 1, 2 and 0 give d =
        // 2 and pass. worst records the largest difference even when every pixel passes.
        differing += d > 2;
    }
    const char* keep = getenv("V3D_BENCH_FRAME");
    if (keep != nullptr && *keep != 0)
    {
        // The bare frame is saved beside the engine's, so that the two can be compared by eye:
        // frame.png gives frame.png.bare.png.
        WritePNG(std::string(keep) + ".bare.png", bare.data(), kWidth, kHeight);
    }
    return differing == 0;
}

// The function names are also the keys that main passes to PrintRatio, so a renamed benchmark
// needs its new name there too.
BENCHMARK(BM_RenderScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGLES2)->Unit(benchmark::kMicrosecond);

} // namespace

// Checks the pictures first, then runs the benchmarks and prints the ratios from what the reporter
// collected. The check also builds the scene and draws one frame of each side before anything is
// timed.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    int differing = 0;
    int worst = 0;
    if (!SameFrames(differing, worst))
    {
        fprintf(stderr, "render_scene_bench: the engine's and the bare frame differ in %d of %d pixels (worst channel %d): "
                        "the two sides do not draw the same picture\n",
                differing, kWidth * kHeight, worst);
        // No timing is done after a mismatch, and the exit code tells a calling script that the
        // run failed.
        return 1;
    }
    printf("engine and bare GLES2 frames: the same picture (worst channel difference %d)\n", worst);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time of the main thread, where the engine's work is; wall beside it.
    reporter.PrintRatio("RenderScene / bare GLES2, CPU", "BM_RenderScene", "BM_BareGLES2", true);
    reporter.PrintRatio("RenderScene / bare GLES2, wall", "BM_RenderScene", "BM_BareGLES2", false);
    benchmark::Shutdown();
    return 0;
}
