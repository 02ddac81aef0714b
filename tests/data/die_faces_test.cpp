// The die as the game shows it: for each of the six ways a die can lie, the side of the model
// that ends up on top carries the picture of the face the game reads for that orientation. The
// model and the texture are the generated files; the top view is drawn here in software (the
// same transforms the engine applies: body rotation, then the Y-up quarter turn) and its pips
// are counted.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/world_dice.h"
#include "platform/powervr/pod_scene.h"
#include "tests/data/data_test_util.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/dice_texture.h"

namespace
{

// Checks the drawn die against the face reading in two ways: by the texture coordinates of the
// upward side, and by pips counted in a picture rasterised from above. Both tests take a body
// rotation from Orientations, read its face from the matrix's third row, and draw with the body
// rotation times kYUp. The first compares UV bounds with the face's texture cell; the second sends
// TopView's picture to CountPips, which relies on alpha to tell die from background. Matrices act
// on column vectors, so in a product the right-hand one applies first.
struct SMat3
{
    // m[row][col]
    float m[3][3];

    static SMat3 Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
    static SMat3 RotX(float a) { return {{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}}; }
    static SMat3 RotY(float a) { return {{{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}}}; }
    static SMat3 RotZ(float a) { return {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}}; }

    SMat3 operator*(const SMat3& b) const
    {
        SMat3 r{};
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
            }
        }
        return r;
    }
    // Writes out while still reading v, so the two arrays must not overlap.
    void Apply(const float v[3], float out[3]) const
    {
        for (int i = 0; i < 3; ++i)
        {
            out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
        }
    }
};

constexpr float kHalfPi = 1.57079632679f;

// The game's face reading, the world's own, from the body's world-up axis components.
int ReadFace(const SMat3& body)
{
    // Row 2 holds the world z of each body axis. RotY(-90 degrees) gives about (1, 0, 0) there,
    // meaning the body's +X points up.
    return CWorldDice::GetDicePoint(body.m[2][0], body.m[2][1], body.m[2][2]);
}

// Flat arrays: three floats per vertex in pos and normal, two in uv, and three entries of index
// per triangle.
struct SDieModel
{
    std::vector<float> pos;
    std::vector<float> normal;
    std::vector<float> uv;
    std::vector<uint16_t> index;
};

// Reads component c of vertex v from the shared vertex buffer, taking each component as a 4-byte
// float. It checks no bounds; LoadDie first makes sure that the mesh is interleaved.
float FloatAt(const SPODMesh& mesh, const CPODData& d, uint32_t v, uint32_t c)
{
    float f;
    memcpy(&f, mesh.pInterleaved.data() + size_t(v) * d.nStride + d.nOffset + c * 4, 4);
    return f;
}

// Appends the first mesh of the file to die, so die must come in empty. On false, error holds the
// reason.
bool LoadDie(SDieModel& die, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!datatest::ReadRes("data_dice/model/dice.POD", bytes))
    {
        error = "no dice.POD";
        return false;
    }
    CPVRTModelPOD pod;
    if (pod.ReadFromMemory(bytes.data(), bytes.size()) != PVR_SUCCESS || pod.nNumMesh < 1)
    {
        error = pod.GetLastError();
        return false;
    }
    const SPODMesh& mesh = pod.pMesh[0];
    // FloatAt needs interleaved data, and the index copy below needs 16-bit indices, so other
    // layouts stop here instead of being misread.
    if (!mesh.IsInterleaved() || mesh.psUVW.empty() || mesh.sNormals.n != 3 || mesh.sFaces.eType != EPODDataUnsignedShort)
    {
        error = "dice mesh is not interleaved with normals, UVs and 16-bit indices";
        return false;
    }
    for (uint32_t v = 0; v < mesh.nNumVertex; ++v)
    {
        for (uint32_t c = 0; c < 3; ++c)
        {
            die.pos.push_back(FloatAt(mesh, mesh.sVertex, v, c));
            die.normal.push_back(FloatAt(mesh, mesh.sNormals, v, c));
        }
        die.uv.push_back(FloatAt(mesh, mesh.psUVW[0], v, 0));
        die.uv.push_back(FloatAt(mesh, mesh.psUVW[0], v, 1));
    }
    die.index.resize(mesh.nNumFaces * 3);
    memcpy(die.index.data(), mesh.sFaces.pData.data(), die.index.size() * 2);
    return true;
}

struct SOrientation
{
    const char* name;
    SMat3 body;
};

std::vector<SOrientation> Orientations()
{
    // Each rest pose also turned about the vertical, which must not change the reading.
    const SMat3 yaw = SMat3::RotZ(0.4f);
    // Yaw stands on the left, so it turns the posed die about the world's vertical and leaves row
    // 2 of the matrix as it was.
    return {
        {"+Z up", yaw * SMat3::Identity()},
        {"-Z up", yaw * SMat3::RotX(2.0f * kHalfPi)},
        {"+X up", yaw * SMat3::RotY(-kHalfPi)},
        {"-X up", yaw * SMat3::RotY(kHalfPi)},
        {"+Y up", yaw * SMat3::RotX(kHalfPi)},
        {"-Y up", yaw * SMat3::RotX(-kHalfPi)},
    };
}

// The model's quarter turn for Y-up data: the drawn matrix is body x Rx(+90 degrees).
const SMat3 kYUp = SMat3::RotX(kHalfPi);

// A failed load in SetUp is fatal, so the test body does not run on an empty model.
class DieFacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LoadDie(m_die, error)) << error;
    }

    CScopedTestResource m_res;
    SDieModel m_die;
};

TEST_F(DieFacesTest, TopSideTextureLiesInTheCellOfTheFaceRead)
{
    for (const SOrientation& o : Orientations())
    {
        const int face = ReadFace(o.body);
        // The face picks the texture cell and the pip list below, so a reading under 1 must stop
        // the test here.
        ASSERT_GE(face, 1) << o.name;
        int cellX = 0;
        int cellY = 0;
        DiceGen::DiceFaceCell(face, cellX, cellY);
        const SMat3 drawn = o.body * kYUp;
        // The bounds start inside out, so the first upward vertex sets all four.
        float minX = 1e9f;
        float minY = 1e9f;
        float maxX = -1e9f;
        float maxY = -1e9f;
        int top = 0;
        for (size_t v = 0; v < m_die.pos.size() / 3; ++v)
        {
            float n[3];
            drawn.Apply(&m_die.normal[v * 3], n);
            // Keeps normals within about 2.6 degrees of straight up, which is the flat top without
            // the rounded edges.
            if (n[2] < 0.999f)
            {
                continue;
            }
            ++top;
            // Pixels of the picture, y from its top: v points up the picture.
            const float px = m_die.uv[v * 2] * DiceGen::kDiceTexWidth;
            // Turns v over: v = 1 gives row 0, the top of the picture, and v = 0 gives the full
            // height.
            const float py = (1.0f - m_die.uv[v * 2 + 1]) * DiceGen::kDiceTexHeight;
            minX = std::min(minX, px);
            minY = std::min(minY, py);
            maxX = std::max(maxX, px);
            maxY = std::max(maxY, py);
        }
        // With no upward vertex the inside-out bounds would pass the four cell checks below
        // without testing anything.
        ASSERT_GT(top, 0) << o.name;
        EXPECT_GE(minX, cellX) << o.name;
        EXPECT_GE(minY, cellY) << o.name;
        EXPECT_LE(maxX, cellX + DiceGen::kDiceCell) << o.name;
        EXPECT_LE(maxY, cellY + DiceGen::kDiceCell) << o.name;
        // The flat top shows every pip of the face picture.
        DiceGen::SPip pips[6];
        const int count = DiceGen::DicePips(face, pips);
        for (int i = 0; i < count; ++i)
        {
            // Pip positions count from the inset corner of the cell, so cell origin and inset are
            // both added.
            const float x = cellX + DiceGen::kDiceFaceInset + pips[i].x;
            const float y = cellY + DiceGen::kDiceFaceInset + pips[i].y;
            // Tests the pip's whole disc, not just its centre, against the flat top's bounds.
            EXPECT_GE(x - pips[i].radius, minX) << o.name;
            EXPECT_LE(x + pips[i].radius, maxX) << o.name;
            EXPECT_GE(y - pips[i].radius, minY) << o.name;
            EXPECT_LE(y + pips[i].radius, maxY) << o.name;
        }
    }
}

// Draws the die seen straight from above (orthographic, world x right, world y up) and
// returns, per pixel, the texel of the dice texture it shows (alpha 0 off the die).
datatest::SDecoded TopView(const SDieModel& die, const SMat3& body, const datatest::SDecoded& tex, int size)
{
    datatest::SDecoded out;
    out.width = uint32_t(size);
    out.height = uint32_t(size);
    out.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    // Holds the highest z drawn so far at each pixel; the viewer looks down, so greater z is
    // nearer.
    std::vector<float> depth(size_t(size) * size_t(size), -1e9f);
    const SMat3 drawn = body * kYUp;
    // Half the width of the view in world units. At size 160, w = -0.8 maps to 0, w = 0 to 80 and
    // w = 0.5 to 130, so one unit covers 100 pixels.
    const float extent = 0.8f;
    auto toPixel = [&](float w) { return (w + extent) / (2.0f * extent) * float(size); };
    for (size_t t = 0; t + 2 < die.index.size(); t += 3)
    {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
        {
            drawn.Apply(&die.pos[size_t(die.index[t + size_t(k)]) * 3], p[k]);
        }
        float sx[3];
        float sy[3];
        for (int k = 0; k < 3; ++k)
        {
            sx[k] = toPixel(p[k][0]);
            // World y goes up while image rows go down, hence the subtraction.
            sy[k] = float(size) - toPixel(p[k][1]);
        }
        // Twice the signed area. The weights below divide by it with its sign, so triangles of
        // either winding are filled.
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        // Sides seen edge-on project to almost no area and would make the weights divide by nearly
        // zero.
        if (std::fabs(area) < 1e-9f)
        {
            continue;
        }
        // The box is clamped to the image; a triangle wholly outside leaves an empty range.
        const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
        const int x1 = std::min(size - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
        const int y1 = std::min(size - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                const float cx = float(x) + 0.5f;
                const float cy = float(y) + 0.5f;
                // Each weight is the share of the area opposite its corner: 1 at that corner, 0 on
                // the far edge.
                const float w0 = ((sx[1] - cx) * (sy[2] - cy) - (sx[2] - cx) * (sy[1] - cy)) / area;
                const float w1 = ((sx[2] - cx) * (sy[0] - cy) - (sx[0] - cx) * (sy[2] - cy)) / area;
                const float w2 = 1.0f - w0 - w1;
                // A zero weight still counts as inside, so no gap opens along an edge shared by
                // two triangles.
                if (w0 < 0 || w1 < 0 || w2 < 0)
                {
                    continue;
                }
                const float z = w0 * p[0][2] + w1 * p[1][2] + w2 * p[2][2];
                float& d = depth[size_t(y) * size_t(size) + size_t(x)];
                // On equal height the triangle drawn first stays.
                if (z <= d)
                {
                    continue;
                }
                d = z;
                float u = 0;
                float v = 0;
                const float w[3] = {w0, w1, w2};
                for (int k = 0; k < 3; ++k)
                {
                    u += w[k] * die.uv[size_t(die.index[t + size_t(k)]) * 2];
                    v += w[k] * die.uv[size_t(die.index[t + size_t(k)]) * 2 + 1];
                }
                // GL samples row v x height of the data as stored.
                const uint32_t tx = std::min(tex.width - 1, uint32_t(std::max(0.0f, u * float(tex.width))));
                // No flip here, unlike the cell test, since rows are taken as stored. The clamp
                // brings v = 1 back to the last row.
                const uint32_t ty = std::min(tex.height - 1, uint32_t(std::max(0.0f, v * float(tex.height))));
                uint8_t* o = &out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
                memcpy(o, tex.At(tx, ty), 4);
                // Replaces the texel's own alpha, because CountPips takes any non-zero alpha as
                // part of the die.
                o[3] = 255;
            }
        }
    }
    return out;
}

// Pips are the pixels far from the die's average colour.
int CountPips(const datatest::SDecoded& view)
{
    double mean[3] = {0, 0, 0};
    int covered = 0;
    for (size_t i = 0; i < view.rgba.size(); i += 4)
    {
        if (view.rgba[i + 3])
        {
            for (int c = 0; c < 3; ++c)
            {
                mean[c] += view.rgba[i + size_t(c)];
            }
            ++covered;
        }
    }
    for (double& m : mean)
    {
        // An empty view has no covered pixels; dividing by 1 then keeps the mean at zero.
        m /= std::max(1, covered);
    }
    std::vector<uint8_t> mask(view.rgba.size() / 4, 0);
    for (size_t i = 0; i < mask.size(); ++i)
    {
        const uint8_t* p = &view.rgba[i * 4];
        double d = 0;
        for (int c = 0; c < 3; ++c)
        {
            d += (p[c] - mean[c]) * (p[c] - mean[c]);
        }
        // The distance is taken over all three channels: a pixel 60 off in each is about 104 away
        // and counts, one 50 off is about 87 and does not. The alpha test keeps out the
        // background, whose black could also be far from the mean.
        mask[i] = p[3] && std::sqrt(d) > 90.0;
    }
    return datatest::CountBlobs(mask, int(view.width), int(view.height), 8);
}

// Unlike the cell test, this one goes through the texture's pixels, so it also catches a wrong
// picture in the right cell.
TEST_F(DieFacesTest, TopViewShowsThePipsOfTheFaceRead)
{
    for (const char* texture : {"dice_1", "dice_2"})
    {
        std::vector<uint8_t> bytes;
        SPVRTextureInfo info;
        datatest::SDecoded tex;
        std::string error;
        ASSERT_TRUE(datatest::DecodePVR(std::string("data_dice/model/texture/") + texture + ".pvr", bytes, info, 0, 0,
                                        tex, error))
            << error;
        for (const SOrientation& o : Orientations())
        {
            const int face = ReadFace(o.body);
            const datatest::SDecoded view = TopView(m_die, o.body, tex, 160);
            // Written before the count is checked, under a name with texture and face, so each
            // pose's picture can be looked at when the check fails.
            datatest::WritePreview(std::string("top_") + texture + "_" + std::to_string(face) + ".png", view, false);
            EXPECT_EQ(CountPips(view), face) << texture << " " << o.name;
        }
    }
}

} // namespace
