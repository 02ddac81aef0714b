// The generated models as files: the die a cube of edge 1 with rounded edges, the bowl sitting
// on the table with its floor on the dice world's ground plane and an opening wide enough for
// the held dice, the physics copy lying just behind the drawn inside, and every triangle
// facing out of the surface it belongs to (lighting and culling depend on it).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/powervr/pod_scene.h"
#include "tests/data/data_test_util.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/assets.h"

namespace
{

struct SMesh
{
    std::vector<float> pos;
    std::vector<float> normal;
    std::vector<uint16_t> index;
    uint32_t stride = 0;

    size_t Vertices() const { return pos.size() / 3; }
    const float* P(size_t v) const { return &pos[v * 3]; }
    const float* N(size_t v) const { return &normal[v * 3]; }
};

bool LoadMesh(const std::string& name, SMesh& out, std::string& error)
{
    std::vector<uint8_t> bytes;
    CPVRTModelPOD pod;
    if (!datatest::ReadRes(name, bytes) || pod.ReadFromMemory(bytes.data(), bytes.size()) != PVR_SUCCESS)
    {
        error = name + " does not load";
        return false;
    }
    const SPODMesh& m = pod.pMesh[0];
    if (!m.IsInterleaved() || m.sVertex.nOffset != 0 || m.sFaces.eType != EPODDataUnsignedShort ||
        m.ePrimitiveType != ePODTriangles)
    {
        error = name + ": not interleaved, positions first, 16-bit triangle list";
        return false;
    }
    out.stride = m.sVertex.nStride;
    for (uint32_t v = 0; v < m.nNumVertex; ++v)
    {
        for (uint32_t c = 0; c < 3; ++c)
        {
            float f;
            memcpy(&f, m.pInterleaved.data() + size_t(v) * m.sVertex.nStride + c * 4, 4);
            out.pos.push_back(f);
            if (m.sNormals.n == 3)
            {
                memcpy(&f, m.pInterleaved.data() + size_t(v) * m.sNormals.nStride + m.sNormals.nOffset + c * 4, 4);
                out.normal.push_back(f);
            }
        }
    }
    out.index.resize(size_t(m.nNumFaces) * 3);
    memcpy(out.index.data(), m.sFaces.pData.data(), out.index.size() * 2);
    return true;
}

// Triangles whose winding disagrees with the normals of their corners (seen from the side
// the normals point to, a triangle must run counter-clockwise).
int BackwardTriangles(const SMesh& m)
{
    int backward = 0;
    for (size_t t = 0; t + 2 < m.index.size(); t += 3)
    {
        const float* a = m.P(m.index[t]);
        const float* b = m.P(m.index[t + 1]);
        const float* c = m.P(m.index[t + 2]);
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        float avg[3] = {0, 0, 0};
        for (size_t k = 0; k < 3; ++k)
        {
            for (int i = 0; i < 3; ++i)
            {
                avg[i] += m.N(m.index[t + k])[i];
            }
        }
        const float area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (area < 1e-9f)
        {
            ++backward;
            continue;
        }
        if (n[0] * avg[0] + n[1] * avg[1] + n[2] * avg[2] <= 0.0f)
        {
            ++backward;
        }
    }
    return backward;
}

TEST(GeneratedMeshes, DieIsARoundedCubeOfEdgeOne)
{
    CScopedTestResource res;
    SMesh die;
    std::string error;
    ASSERT_TRUE(LoadMesh("data_dice/model/dice.POD", die, error)) << error;
    ASSERT_EQ(die.normal.size(), die.pos.size());
    EXPECT_EQ(BackwardTriangles(die), 0);
    float extent[3] = {0, 0, 0};
    float farthest = 0;
    for (size_t v = 0; v < die.Vertices(); ++v)
    {
        const float* p = die.P(v);
        for (int i = 0; i < 3; ++i)
        {
            extent[i] = std::max(extent[i], std::fabs(p[i]));
        }
        farthest = std::max(farthest, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
        const float* n = die.N(v);
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f);
    }
    for (float e : extent)
    {
        EXPECT_NEAR(e, 0.5f, 1e-5f) << "the flat faces lie at half the edge";
    }
    // Rounded corners: well inside the sharp cube's corner (0.866 from the centre).
    EXPECT_LT(farthest, 0.83f);
    EXPECT_GT(farthest, 0.75f);
}

TEST(GeneratedMeshes, BowlSitsOnTheTableWithItsFloorOnTheGroundPlane)
{
    CScopedTestResource res;
    SMesh bowl;
    std::string error;
    ASSERT_TRUE(LoadMesh("data_dice/model/bowl.POD", bowl, error)) << error;
    EXPECT_EQ(BackwardTriangles(bowl), 0);
    const DiceGen::SBowlSize size = DiceGen::GameBowlSize();
    float lowest = 1e9f;
    float highest = -1e9f;
    float floorTop = -1e9f;
    for (size_t v = 0; v < bowl.Vertices(); ++v)
    {
        // Y-up: y is the height, the world's z once the body's quarter turn is applied.
        const float* p = bowl.P(v);
        const float r = std::sqrt(p[0] * p[0] + p[2] * p[2]);
        lowest = std::min(lowest, p[1]);
        highest = std::max(highest, p[1]);
        // Upward-facing points near the middle: the inner floor.
        if (r < size.floorRadius - 0.5f && bowl.N(v)[1] > 0.99f)
        {
            floorTop = std::max(floorTop, p[1]);
        }
    }
    // The outside never comes near the inside: the wall keeps its thickness all the way up.
    float thinnest = 1e9f;
    for (size_t v = 0; v < bowl.Vertices(); ++v)
    {
        const float* p = bowl.P(v);
        const float* n = bowl.N(v);
        const float r = std::sqrt(p[0] * p[0] + p[2] * p[2]);
        const float outward = r > 0 ? (n[0] * p[0] + n[2] * p[2]) / r : 0.0f;
        if (outward > 0.3f && p[1] > size.floorHeight && p[1] < size.rimHeight)
        {
            thinnest = std::min(thinnest, r - DiceGen::BowlInnerRadiusAt(size, p[1]));
        }
    }
    EXPECT_GT(thinnest, 0.4f) << "the bowl's wall is too thin somewhere";
    EXPECT_NEAR(lowest, 0.0f, 1e-5f) << "the foot stands on the table plane z = 0";
    EXPECT_NEAR(floorTop, 1.1f, 1e-4f) << "the inner floor is the ground plane z = 1.1";
    EXPECT_NEAR(highest, size.rimHeight + size.rimRound, 1e-3f);
    // Four dice held up to 3.5 from the middle, 1.1 apart around it, fit through the opening
    // with room for a die's half diagonal.
    EXPECT_GT(size.lipRadius, 3.5f + 1.1f + 0.87f);
    // And they are held (at height 6) below the rim's top, inside the bowl, not over the wood.
    EXPECT_GT(size.rimHeight + size.rimRound, 6.0f);
}

TEST(GeneratedMeshes, PhysicsCopyLiesJustBehindTheDrawnInside)
{
    CScopedTestResource res;
    SMesh copy;
    std::string error;
    ASSERT_TRUE(LoadMesh("data_dice/model/bowl_physics.POD", copy, error)) << error;
    EXPECT_TRUE(copy.normal.empty()) << "positions only";
    EXPECT_EQ(copy.stride, 12u);
    SMesh drawn;
    ASSERT_TRUE(LoadMesh("data_dice/model/bowl.POD", drawn, error)) << error;
    EXPECT_LT(copy.index.size() * 4, drawn.index.size()) << "the copy has far fewer triangles";
    const DiceGen::SBowlSize size = DiceGen::GameBowlSize();
    const std::vector<DiceGen::SProfilePoint> section = DiceGen::BowlProfile(size);
    int checked = 0;
    for (size_t v = 0; v < copy.Vertices(); ++v)
    {
        const float* p = copy.P(v);
        const float r = std::sqrt(p[0] * p[0] + p[2] * p[2]);
        if (p[1] < size.floorHeight)
        {
            // The floor, lowered under the ground plane that carries the dice.
            EXPECT_GT(p[1], size.floorHeight - 0.2f);
            continue;
        }
        // The rim's rounded top and outer edge are not part of the inside.
        if (p[1] > size.rimHeight - 0.1f || r > size.wallRadius + 0.2f)
        {
            continue;
        }
        // In the wood, not in the bowl's space...
        EXPECT_GT(r - DiceGen::BowlInnerRadiusAt(size, p[1]), -0.01f) << "vertex " << v << " at height " << p[1];
        // ...by the mesh's collision margin from the drawn section.
        float nearest = 1e9f;
        for (size_t k = 0; k + 1 < section.size(); ++k)
        {
            const float ar = section[k].r;
            const float ah = section[k].h;
            const float dr = section[k + 1].r - ar;
            const float dh = section[k + 1].h - ah;
            const float len2 = dr * dr + dh * dh;
            const float t = len2 > 0 ? std::min(1.0f, std::max(0.0f, ((r - ar) * dr + (p[1] - ah) * dh) / len2)) : 0.0f;
            nearest = std::min(nearest, std::hypot(r - (ar + t * dr), p[1] - (ah + t * dh)));
        }
        EXPECT_NEAR(nearest, DiceGen::kBowlPhysicsMargin, 0.02f) << "vertex " << v << " at height " << p[1];
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

} // namespace
