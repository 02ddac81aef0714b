// The POD reader against a file written by the PowerVR exporter and against files our writer
// makes, including a skinned mesh, and against files that lie about what they hold.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/host_file.h"
#include "platform/powervr/pod_scene.h"
#include "tests/support/test_resource.h"
#include "tools/powervr_write/pod_writer.h"

namespace
{

const std::string kExternal = std::string(V3D_SOURCE_DIR) + "/../shared/fixtures/external/";

float FloatAt(const SPODMesh& mesh, const CPODData& d, uint32_t vertex, uint32_t component)
{
    float v;
    memcpy(&v, mesh.pInterleaved.data() + size_t(vertex) * d.nStride + d.nOffset + component * 4, 4);
    return v;
}

// Two triangles of a quad, every vertex tied to two bones of a three-node chain.
SPODScene SkinnedScene()
{
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> uvs = {0, 0, 1, 0, 0, 1, 1, 1};
    const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
    const std::vector<uint8_t> bones = {0, 1, 0, 1, 1, 0, 1, 0};
    const std::vector<float> weights = {0.75f, 0.25f, 0.5f, 0.5f, 1, 0, 0.25f, 0.75f};
    SPODScene scene;
    scene.pMesh.push_back(PODBuildMesh(positions, normals, uvs, indices, 2, bones, weights));
    CPVRTBoneBatches& b = scene.pMesh[0].sBoneBatches;
    b.nBatchBoneMax = 2;
    b.nBatchCnt = 1;
    b.pnBatches = {1, 2};
    b.pnBatchBoneCnt = {2};
    b.pnBatchOffset = {0};
    const float origin[3] = {0, 0, 0};
    const float up[3] = {0, 0, 2};
    const float none[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    scene.pNode.push_back(PODBuildNode("Skin", 0, 0, -1, origin, none, one));
    scene.pNode.push_back(PODBuildNode("Bone01", -1, -1, -1, origin, none, one));
    scene.pNode.push_back(PODBuildNode("Bone02", -1, -1, 1, up, none, one));
    scene.pTexture.push_back({"skin.png"});
    SPODMaterial m;
    m.pszName = "SkinMat";
    m.nIdxTexDiffuse = 0;
    m.fMatOpacity = 0.99f;
    m.pfMatDiffuse[0] = 0.5f;
    m.fMatShininess = 0.3f;
    scene.pMaterial.push_back(m);
    scene.nNumMesh = 1;
    scene.nNumNode = 3;
    scene.nNumMeshNode = 1;
    scene.nNumTexture = 1;
    scene.nNumMaterial = 1;
    scene.nNumFrame = 0;
    return scene;
}

} // namespace

TEST(PodScene, ReadsTheExportersScene)
{
    std::vector<uint8_t> bytes;
    if (!Vantor3D::DefaultReadFile((kExternal + "Scene_float.pod").c_str(), bytes))
    {
        GTEST_SKIP() << "no ../shared/fixtures/external beside the project";
    }
    CPVRTModelPOD pod;
    ASSERT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_SUCCESS) << pod.GetLastError();
    // Counts as the file's scene block states them (2002..2009).
    EXPECT_EQ(pod.nNumMesh, 3u);
    EXPECT_EQ(pod.nNumNode, 5u);
    EXPECT_EQ(pod.nNumMeshNode, 3u);
    EXPECT_EQ(pod.nNumTexture, 2u);
    EXPECT_EQ(pod.nNumMaterial, 2u);
    EXPECT_EQ(pod.nNumCamera, 1u);
    EXPECT_EQ(pod.nNumFrame, 0u);

    const char* nodes[] = {"Plane01", "Sphere01", "Teapot01", "Camera01", "Camera01Target"};
    const int meshOf[] = {0, 1, 2};
    const int materialOf[] = {0, -1, 1, -1, -1};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(pod.pNode[i].pszName, nodes[i]);
        EXPECT_EQ(pod.pNode[i].nIdxMaterial, materialOf[i]);
        EXPECT_EQ(pod.pNode[i].nIdxParent, -1);
        if (i < 3)
        {
            EXPECT_EQ(pod.pNode[i].nIdx, meshOf[i]);
        }
    }
    EXPECT_EQ(pod.pTexture[0].pszName, "TableCover.bmp");
    EXPECT_EQ(pod.pTexture[1].pszName, "kettle.bmp");
    EXPECT_EQ(pod.pMaterial[0].pszName, "Material #1");
    EXPECT_EQ(pod.pMaterial[0].nIdxTexDiffuse, 0);
    EXPECT_EQ(pod.pMaterial[1].nIdxTexDiffuse, 1);
    EXPECT_FLOAT_EQ(pod.pMaterial[0].fMatOpacity, 1.0f);
    EXPECT_FLOAT_EQ(pod.pMaterial[0].fMatShininess, 0.25f);
    EXPECT_NEAR(pod.pMaterial[0].pfMatSpecular[0], 0.9f, 1e-6);

    // Every mesh: interleaved, 32-byte vertices of position, normal and one UV set.
    const uint32_t vertices[] = {4, 1518, 646};
    const uint32_t faces[] = {2, 960, 1044};
    for (int i = 0; i < 3; ++i)
    {
        const SPODMesh& m = pod.pMesh[i];
        EXPECT_TRUE(m.IsInterleaved());
        EXPECT_EQ(m.nNumVertex, vertices[i]);
        EXPECT_EQ(m.nNumFaces, faces[i]);
        EXPECT_EQ(m.ePrimitiveType, ePODTriangles);
        EXPECT_EQ(PVRTModelPODCountIndices(m), faces[i] * 3);
        EXPECT_EQ(m.sFaces.eType, EPODDataUnsignedShort);
        EXPECT_EQ(m.sVertex.eType, EPODDataFloat);
        EXPECT_EQ(m.sVertex.n, 3u);
        EXPECT_EQ(m.sVertex.nStride, 32u);
        EXPECT_EQ(m.sVertex.nOffset, 0u);
        EXPECT_EQ(m.sNormals.n, 3u);
        EXPECT_EQ(m.sNormals.nOffset, 12u);
        ASSERT_EQ(m.psUVW.size(), 1u);
        EXPECT_EQ(m.psUVW[0].n, 2u);
        EXPECT_EQ(m.psUVW[0].nOffset, 24u);
        EXPECT_EQ(m.sBoneIdx.n, 0u);
        EXPECT_EQ(m.sBoneBatches.nBatchCnt, 0);
        EXPECT_EQ(m.pInterleaved.size(), size_t(vertices[i]) * 32);
    }
    // The plane's first vertex as stored: (-400, 0, -400), normal +Y.
    EXPECT_FLOAT_EQ(FloatAt(pod.pMesh[0], pod.pMesh[0].sVertex, 0, 0), -400.0f);
    EXPECT_FLOAT_EQ(FloatAt(pod.pMesh[0], pod.pMesh[0].sVertex, 0, 2), -400.0f);
    EXPECT_FLOAT_EQ(FloatAt(pod.pMesh[0], pod.pMesh[0].sNormals, 0, 1), 1.0f);

    // Sphere01: translation (74.54, 58.54, -69.81) and uniform scale 0.2984 in its node block,
    // identity rotation; its world matrix is T * S.
    pod.SetFrame(0);
    const PVRTMat4 w = pod.GetWorldMatrix(1);
    const float* pos = pod.pNode[1].pfAnimPosition.data();
    const float s = pod.pNode[1].pfAnimScale[0];
    EXPECT_NEAR(s, 0.298416f, 1e-5);
    const float expected[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, pos[0], pos[1], pos[2], 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(w.f[i], expected[i], 1e-5) << "element " << i;
    }
    EXPECT_NEAR(w.f[12], 74.5435f, 1e-3);
    EXPECT_NEAR(w.f[14], -69.8104f, 1e-3);

    // Camera01 (node 3) aims at Camera01Target (node 4). Its rotation quaternion, read the way
    // the exporter wrote it, turns the camera's local -Y axis exactly onto that line (Y-up
    // export of a camera that looks down its own -Z); the other two axes are square to it.
    const PVRTMat4 cam = pod.GetWorldMatrix(3);
    const PVRTMat4 target = pod.GetWorldMatrix(4);
    float aim[3] = {target.f[12] - cam.f[12], target.f[13] - cam.f[13], target.f[14] - cam.f[14]};
    const float len = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
    for (float& v : aim)
    {
        v /= len;
    }
    auto along = [&](int column) {
        return cam.f[column * 4] * aim[0] + cam.f[column * 4 + 1] * aim[1] + cam.f[column * 4 + 2] * aim[2];
    };
    EXPECT_NEAR(along(1), -1.0f, 1e-4);
    EXPECT_NEAR(along(0), 0.0f, 1e-4);
    EXPECT_NEAR(along(2), 0.0f, 1e-4);
}

TEST(PodScene, WrittenSkinnedSceneRoundTrips)
{
    const SPODScene scene = SkinnedScene();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(PODWriteToMemory(scene, bytes, &error)) << error;
    CPVRTModelPOD pod;
    ASSERT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_SUCCESS) << pod.GetLastError();
    ASSERT_EQ(pod.nNumMesh, 1u);
    ASSERT_EQ(pod.nNumNode, 3u);
    const SPODMesh& a = scene.pMesh[0];
    const SPODMesh& m = pod.pMesh[0];
    EXPECT_EQ(m.pInterleaved, a.pInterleaved);
    EXPECT_EQ(m.sFaces.pData, a.sFaces.pData);
    EXPECT_EQ(m.sBoneIdx.eType, EPODDataUnsignedByte);
    EXPECT_EQ(m.sBoneIdx.n, 2u);
    EXPECT_EQ(m.sBoneIdx.nOffset, a.sBoneIdx.nOffset);
    EXPECT_EQ(m.sBoneWeight.nOffset, a.sBoneWeight.nOffset);
    EXPECT_EQ(m.sBoneWeight.nStride, a.sVertex.nStride);
    EXPECT_EQ(m.sBoneBatches.nBatchCnt, 1);
    EXPECT_EQ(m.sBoneBatches.nBatchBoneMax, 2);
    EXPECT_EQ(m.sBoneBatches.pnBatches, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m.sBoneBatches.pnBatchBoneCnt, (std::vector<int32_t>{2}));
    EXPECT_EQ(m.sBoneBatches.pnBatchOffset, (std::vector<int32_t>{0}));
    EXPECT_FLOAT_EQ(FloatAt(m, m.sBoneWeight, 3, 1), 0.75f);
    EXPECT_EQ(pod.pNode[2].pszName, "Bone02");
    EXPECT_EQ(pod.pNode[2].nIdxParent, 1);
    EXPECT_EQ(pod.pTexture[0].pszName, "skin.png");
    EXPECT_FLOAT_EQ(pod.pMaterial[0].fMatOpacity, 0.99f);
    EXPECT_FLOAT_EQ(pod.pMaterial[0].pfMatDiffuse[0], 0.5f);
    // Bone02 sits 2 above its parent.
    EXPECT_FLOAT_EQ(pod.GetWorldMatrix(2).f[14], 2.0f);

    // Written again, the bytes are the same: the writer is deterministic and loses nothing.
    std::vector<uint8_t> again;
    ASSERT_TRUE(PODWriteToMemory(pod, again, &error)) << error;
    EXPECT_EQ(again, bytes);
}

TEST(PodScene, AnimatedNodesInterpolateBetweenFrames)
{
    SPODScene scene = SkinnedScene();
    scene.nNumFrame = 3;
    scene.nFPS = 30;
    SPODNode& bone = scene.pNode[1];
    bone.nAnimFlags = ePODHasPositionAni | ePODHasRotationAni;
    bone.pfAnimPosition = {0, 0, 0, 10, 0, 0, 10, 20, 0};
    // Quarter turns about Z, stored as the exporters store them.
    const float h = std::sqrt(0.5f);
    bone.pfAnimRotation = {0, 0, 0, 1, 0, 0, h, h, 0, 0, 1, 0};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(PODWriteToMemory(scene, bytes, &error)) << error;
    CPVRTModelPOD pod;
    ASSERT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_SUCCESS) << pod.GetLastError();
    pod.SetFrame(0.5f);
    EXPECT_NEAR(pod.GetWorldMatrix(1).f[12], 5.0f, 1e-5);
    pod.SetFrame(2.0f);
    const PVRTMat4 w = pod.GetWorldMatrix(1);
    EXPECT_NEAR(w.f[12], 10.0f, 1e-5);
    EXPECT_NEAR(w.f[13], 20.0f, 1e-5);
    // A half turn about Z either way maps X to -X.
    EXPECT_NEAR(w.f[0], -1.0f, 1e-5);
    // Frames past the end stay on the last one.
    pod.SetFrame(9.0f);
    EXPECT_FLOAT_EQ(pod.GetFrame(), 2.0f);
    // The child follows its animated parent.
    EXPECT_NEAR(pod.GetWorldMatrix(2).f[12], 10.0f, 1e-5);
    EXPECT_NEAR(pod.GetWorldMatrix(2).f[14], 2.0f, 1e-5);
}

// Older exporters wrote animated node data with neither the nodes' flags block nor the
// scene's frame rate: the tracks' lengths say which nodes move, and the rate is the format's.
TEST(PodScene, AnimationWithoutFlagsOrRateBlocksPlaysAsWrittenWithThem)
{
    SPODScene scene = SkinnedScene();
    const uint32_t frames = 17;
    scene.nNumFrame = frames;
    scene.nFPS = PVRTMODELPOD_DEFAULT_FPS;
    SPODNode& root = scene.pNode[1];
    SPODNode& tip = scene.pNode[2];
    root.nAnimFlags = ePODHasPositionAni | ePODHasRotationAni;
    tip.nAnimFlags = ePODHasScaleAni | ePODHasMatrixAni;
    root.pfAnimPosition.clear();
    root.pfAnimRotation.clear();
    tip.pfAnimScale.clear();
    tip.pfAnimMatrix.clear();
    for (uint32_t f = 0; f < frames; ++f)
    {
        const float t = float(f) / float(frames - 1);
        root.pfAnimPosition.insert(root.pfAnimPosition.end(), {3.0f * t, -t, 0.5f * t * t});
        const float half = 0.5f * 3.14159265f * t;
        root.pfAnimRotation.insert(root.pfAnimRotation.end(), {0.0f, 0.0f, -std::sin(half), std::cos(half)});
        tip.pfAnimScale.insert(tip.pfAnimScale.end(), {1.0f + t, 1.0f, 1.0f - 0.5f * t, 0, 0, 0, 0});
        tip.pfAnimMatrix.insert(tip.pfAnimMatrix.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t, 2.0f * t, 2.0f, 1});
    }
    std::vector<uint8_t> full;
    std::vector<uint8_t> legacy;
    std::string error;
    ASSERT_TRUE(PODWriteToMemory(scene, full, &error)) << error;
    SPODWriteLayout old;
    old.bAnimFlags = false;
    old.bFrameRate = false;
    ASSERT_TRUE(PODWriteToMemory(scene, legacy, &error, old)) << error;
    ASSERT_LT(legacy.size(), full.size());

    CPVRTModelPOD withBlocks;
    CPVRTModelPOD withoutBlocks;
    ASSERT_EQ(withBlocks.ReadFromMemory(full.data(), full.size()), PVR_SUCCESS) << withBlocks.GetLastError();
    ASSERT_EQ(withoutBlocks.ReadFromMemory(legacy.data(), legacy.size()), PVR_SUCCESS)
        << withoutBlocks.GetLastError();
    EXPECT_EQ(withoutBlocks.nFPS, PVRTMODELPOD_DEFAULT_FPS);
    for (uint32_t n = 0; n < 3; ++n)
    {
        EXPECT_EQ(withoutBlocks.pNode[n].nAnimFlags, withBlocks.pNode[n].nAnimFlags) << "node " << n;
    }
    for (uint32_t f = 0; f < frames; ++f)
    {
        withBlocks.SetFrame(float(f));
        withoutBlocks.SetFrame(float(f));
        for (uint32_t n = 0; n < 3; ++n)
        {
            const PVRTMat4 a = withBlocks.GetWorldMatrix(n);
            const PVRTMat4 b = withoutBlocks.GetWorldMatrix(n);
            for (int i = 0; i < 16; ++i)
            {
                EXPECT_FLOAT_EQ(b.f[i], a.f[i]) << "frame " << f << " node " << n << " element " << i;
            }
        }
    }
    // And it really moves: the bones' world matrices differ from frame to frame.
    withoutBlocks.SetFrame(0.0f);
    const PVRTMat4 first = withoutBlocks.GetWorldMatrix(2);
    withoutBlocks.SetFrame(float(frames - 1));
    const PVRTMat4 last = withoutBlocks.GetWorldMatrix(2);
    EXPECT_GT(std::fabs(last.f[12] - first.f[12]), 1.0f);
    EXPECT_GT(std::fabs(last.f[0] - first.f[0]), 0.5f);

    // A track whose length fits no frame count is still refused, flags block or not.
    SPODScene bad = scene;
    bad.pNode[1].pfAnimPosition.resize(5 * 3);
    std::vector<uint8_t> bytes;
    PODWriteToMemoryUnchecked(bad, bytes, old);
    CPVRTModelPOD pod;
    EXPECT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_FAIL);
    EXPECT_NE(pod.GetLastError().find("position"), std::string::npos) << pod.GetLastError();

    // The report tool says what it found in each, and why it refuses the bad one, in one line.
    const std::string dir = std::string(V3D_BINARY_DIR) + "/tests/models/";
    const std::string legacyPath = dir + "legacy_animated.pod";
    const std::string badPath = dir + "legacy_bad_track.pod";
    for (const auto& file : {std::make_pair(&legacyPath, &legacy), std::make_pair(&badPath, &bytes)})
    {
        FILE* f = fopen(file.first->c_str(), "wb");
        ASSERT_NE(f, nullptr) << *file.first;
        EXPECT_EQ(fwrite(file.second->data(), 1, file.second->size(), f), file.second->size());
        fclose(f);
    }
    std::string report;
    FILE* tool = popen((std::string(V3D_POWERVR_INFO) + " '" + legacyPath + "' '" + badPath + "'").c_str(), "r");
    ASSERT_NE(tool, nullptr);
    char line[512];
    while (fgets(line, sizeof(line), tool))
    {
        report += line;
    }
    EXPECT_NE(pclose(tool), 0) << "one file is refused";
    EXPECT_NE(report.find("animation: 17 frames at 30 fps, 2 animated nodes (\"Bone01\", \"Bone02\")"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("legacy_bad_track.pod: refused: "), std::string::npos) << report;
    EXPECT_NE(report.find("position"), std::string::npos) << report;
}

// Inputs the fuzzer found faults with (each a file whose checks once read past its nodes): every
// one is refused with the fault of its nodes, and leaves the model empty.
TEST(PodScene, FuzzerRegressionInputsAreRefused)
{
    CScopedTestResource host;
    const std::string folder = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/powervr/pod/";
    const char* files[] = {"ancestor_parent_out_of_range.pod"};
    for (const char* name : files)
    {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(Vantor3D::DefaultReadFile((folder + name).c_str(), bytes)) << name;
        CPVRTModelPOD pod;
        EXPECT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_FAIL) << name;
        EXPECT_EQ(pod.GetLastError().rfind("node ", 0), 0u) << name << ": " << pod.GetLastError();
        EXPECT_TRUE(pod.pNode.empty()) << name;
    }
}

TEST(PodScene, StoredQuaternionsTurnTheWayTheWriterDocuments)
{
    SPODScene scene = SkinnedScene();
    // A quarter turn about +Z, stored as (-a sin(t/2), cos(t/2)).
    const float h = std::sqrt(0.5f);
    scene.pNode[1].pfAnimRotation = {0, 0, -h, h};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PODWriteToMemory(scene, bytes, nullptr));
    CPVRTModelPOD pod;
    ASSERT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_SUCCESS);
    const PVRTMat4 m = pod.GetWorldMatrix(1);
    // X turns onto +Y, Y onto -X.
    EXPECT_NEAR(m.f[0], 0.0f, 1e-6);
    EXPECT_NEAR(m.f[1], 1.0f, 1e-6);
    EXPECT_NEAR(m.f[4], -1.0f, 1e-6);
    EXPECT_NEAR(m.f[5], 0.0f, 1e-6);
    // The child two units up its parent's Z stays on the axis.
    EXPECT_NEAR(pod.GetWorldMatrix(2).f[14], 2.0f, 1e-6);
}

TEST(PodScene, LyingFilesLoadNothingAndSayWhy)
{
    CScopedTestResource host;
    const SPODScene good = SkinnedScene();
    struct SCase
    {
        const char* what;
        void (*spoil)(SPODScene&);
        const char* reason;
    } cases[] = {
        {"face index past the vertices", [](SPODScene& s) { s.pMesh[0].sFaces.pData[0] = 9; }, "face index"},
        {"parent loop", [](SPODScene& s) { s.pNode[1].nIdxParent = 2; }, "own ancestor"},
        // Node 0's chain runs through node 1 before node 1's own parent has been checked.
        {"ancestor's parent out of range",
         [](SPODScene& s)
         {
             s.pNode[0].nIdxParent = 2;
             s.pNode[1].nIdxParent = 0x7ffffff0;
         },
         "node 1 names a parent"},
        {"material out of range", [](SPODScene& s) { s.pNode[0].nIdxMaterial = 5; }, "material"},
        {"texture out of range", [](SPODScene& s) { s.pMaterial[0].nIdxTexDiffuse = 3; }, "texture"},
        {"bone names a missing node", [](SPODScene& s) { s.pMesh[0].sBoneBatches.pnBatches[1] = 7; }, "bone batch"},
        {"attribute past the vertex", [](SPODScene& s) { s.pMesh[0].sNormals.nOffset = 40; }, "normals"},
        {"mesh node without a mesh", [](SPODScene& s) { s.pNode[0].nIdx = 4; }, "mesh node"},
        // Three times this face count wraps to 2 in 32 bits; the six indices present must not pass.
        {"face count that wraps", [](SPODScene& s) { s.pMesh[0].nNumFaces = 0x55555556u; }, "fewer face indices"},
    };
    for (const SCase& c : cases)
    {
        SPODScene bad = good;
        c.spoil(bad);
        std::string error;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(PODWriteToMemory(bad, bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The same scene on disk, as a hostile file would hold it, is refused by the reader.
        PODWriteToMemoryUnchecked(bad, bytes);
        CPVRTModelPOD pod;
        EXPECT_EQ(pod.ReadFromMemory(bytes.data(), bytes.size()), PVR_FAIL) << c.what;
        EXPECT_NE(pod.GetLastError().find(c.reason), std::string::npos) << c.what << ": " << pod.GetLastError();
        EXPECT_TRUE(pod.pNode.empty()) << c.what;
    }

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PODWriteToMemory(good, bytes, nullptr));
    // Every cut of the file is refused, never read past.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        CPVRTModelPOD pod;
        EXPECT_EQ(pod.ReadFromMemory(bytes.data(), cut), PVR_FAIL) << "cut at " << cut;
        EXPECT_EQ(pod.nNumMesh, 0u);
        EXPECT_TRUE(pod.pMesh.empty());
    }
    EXPECT_TRUE(host->HasLog("POD: "));

    // A count that says more meshes than the file holds.
    std::vector<uint8_t> lying = bytes;
    for (size_t i = 0; i + 12 <= lying.size(); ++i)
    {
        uint32_t tag;
        memcpy(&tag, &lying[i], 4);
        if (tag == ePODFileNumMesh)
        {
            const uint32_t many = 3;
            memcpy(&lying[i + 8], &many, 4);
            break;
        }
    }
    CPVRTModelPOD pod;
    EXPECT_EQ(pod.ReadFromMemory(lying.data(), lying.size()), PVR_FAIL);
    EXPECT_NE(pod.GetLastError().find("counts"), std::string::npos) << pod.GetLastError();

    // A data block whose length runs past the end.
    lying = bytes;
    const uint32_t huge = 0x7FFFFFF0u;
    memcpy(&lying[4], &huge, 4);
    EXPECT_EQ(pod.ReadFromMemory(lying.data(), lying.size()), PVR_FAIL);
}
