// The generated textures read back through the PVR reader: sizes, formats and mip levels as
// the game loads them, the face pictures where the face table puts them, wood that tiles and a
// sky box whose faces meet without seams. Previews of each go to the build's data-previews/.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/data/data_test_util.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/dice_texture.h"

namespace
{

struct STextureCase
{
    const char* name;
    uint32_t width;
    uint32_t height;
    uint32_t faces;
    bool mipmaps;
};

TEST(GeneratedTextures, SizesFacesAndLevels)
{
    CScopedTestResource res;
    const STextureCase cases[] = {
        {"data_dice/model/texture/dice_1.pvr", 512, 256, 1, true},
        {"data_dice/model/texture/dice_2.pvr", 512, 256, 1, true},
        {"data_dice/model/texture/wood1024.pvr", 1024, 1024, 1, true},
        {"data_dice/model/texture/bowl_wood.pvr", 512, 512, 1, true},
        {"data_dice/cubemap/skybox_256.pvr", 256, 256, 6, false},
    };
    for (const STextureCase& c : cases)
    {
        std::vector<uint8_t> bytes;
        SPVRTextureInfo info;
        datatest::SDecoded image;
        std::string error;
        ASSERT_TRUE(datatest::DecodePVR(c.name, bytes, info, 0, 0, image, error)) << c.name << ": " << error;
        EXPECT_EQ(info.header.u32Width, c.width) << c.name;
        EXPECT_EQ(info.header.u32Height, c.height) << c.name;
        EXPECT_EQ(info.header.u32NumFaces, c.faces) << c.name;
        const uint32_t levels = uint32_t(std::log2(double(std::max(c.width, c.height)))) + 1;
        EXPECT_EQ(info.header.u32MIPMapCount, c.mipmaps ? levels : 1u) << c.name;
        if (c.mipmaps)
        {
            // The smallest level decodes too, and is one texel.
            datatest::SDecoded smallest;
            ASSERT_TRUE(PVRTTextureDecodeRGBA(info, levels - 1, 0, smallest.rgba)) << c.name;
            EXPECT_EQ(smallest.rgba.size(), 4u) << c.name;
        }
    }
}

// Pips found in the 100 x 100 face square of a cell, in the picture as a person sees it.
int PipsInCell(const datatest::SDecoded& stored, int face)
{
    int cx = 0;
    int cy = 0;
    DiceGen::DiceFaceCell(face, cx, cy);
    const int x0 = cx + DiceGen::kDiceFaceInset;
    const int y0 = cy + DiceGen::kDiceFaceInset;
    // The body colour: the cell's corner, outside the face square.
    const uint8_t* body = stored.At(uint32_t(cx + 2), stored.height - 1 - uint32_t(cy + 2));
    std::vector<uint8_t> mask(100 * 100, 0);
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            // Stored bottom row first.
            const uint8_t* p = stored.At(uint32_t(x0 + x), stored.height - 1 - uint32_t(y0 + y));
            double d = 0;
            for (int c = 0; c < 3; ++c)
            {
                d += double(p[c] - body[c]) * double(p[c] - body[c]);
            }
            mask[size_t(y * 100 + x)] = std::sqrt(d) > 90.0;
        }
    }
    return datatest::CountBlobs(mask, 100, 100, 8);
}

TEST(GeneratedTextures, FacePicturesSitWhereTheFaceTableSays)
{
    CScopedTestResource res;
    for (const char* name : {"data_dice/model/texture/dice_1.pvr", "data_dice/model/texture/dice_2.pvr"})
    {
        std::vector<uint8_t> bytes;
        SPVRTextureInfo info;
        datatest::SDecoded image;
        std::string error;
        ASSERT_TRUE(datatest::DecodePVR(name, bytes, info, 0, 0, image, error)) << error;
        datatest::WritePreview(std::string(name).substr(std::string(name).rfind('/') + 1) + ".png", image, true);
        for (int face = 1; face <= 6; ++face)
        {
            EXPECT_EQ(PipsInCell(image, face), face) << name << " face " << face;
        }
        // The blank cell (faces outside 1..6) and the unused one show no pips.
        EXPECT_EQ(PipsInCell(image, 7), 0) << name;
        EXPECT_EQ(PipsInCell(image, -1), 0) << name;
        // Nothing of a face picture spills out of its 100 x 100 square: a cell's margin is
        // plain body colour all round.
        for (int face = 1; face <= 6; ++face)
        {
            int cx = 0;
            int cy = 0;
            DiceGen::DiceFaceCell(face, cx, cy);
            const uint8_t* body = image.At(uint32_t(cx + 2), image.height - 1 - uint32_t(cy + 2));
            int off = 0;
            for (int y = 0; y < DiceGen::kDiceCell; ++y)
            {
                for (int x = 0; x < DiceGen::kDiceCell; ++x)
                {
                    const bool inSquare = x >= 14 && x < 114 && y >= 14 && y < 114;
                    if (inSquare)
                    {
                        continue;
                    }
                    const uint8_t* p = image.At(uint32_t(cx + x), image.height - 1 - uint32_t(cy + y));
                    off += std::abs(p[0] - body[0]) + std::abs(p[1] - body[1]) + std::abs(p[2] - body[2]) > 60;
                }
            }
            EXPECT_EQ(off, 0) << name << " face " << face;
        }
    }
}

// Mean absolute difference of two rows (or columns) of a decoded image.
double LineDiff(const datatest::SDecoded& im, bool rows, uint32_t a, uint32_t b)
{
    const uint32_t n = rows ? im.width : im.height;
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint8_t* p = rows ? im.At(i, a) : im.At(a, i);
        const uint8_t* q = rows ? im.At(i, b) : im.At(b, i);
        for (int c = 0; c < 3; ++c)
        {
            sum += std::abs(int(p[c]) - int(q[c]));
        }
    }
    return sum / (3.0 * n);
}

TEST(GeneratedTextures, WoodTilesWithoutAVisibleSeam)
{
    CScopedTestResource res;
    for (const char* name : {"data_dice/model/texture/wood1024.pvr", "data_dice/model/texture/bowl_wood.pvr"})
    {
        std::vector<uint8_t> bytes;
        SPVRTextureInfo info;
        datatest::SDecoded im;
        std::string error;
        ASSERT_TRUE(datatest::DecodePVR(name, bytes, info, 0, 0, im, error)) << error;
        datatest::WritePreview(std::string(name).substr(std::string(name).rfind('/') + 1) + ".png", im, true);
        for (bool rows : {true, false})
        {
            const uint32_t n = rows ? im.height : im.width;
            double inside = 0;
            double worst = 0;
            for (uint32_t i = 0; i + 1 < n; ++i)
            {
                const double d = LineDiff(im, rows, i, i + 1);
                inside += d;
                worst = std::max(worst, d);
            }
            inside /= double(n - 1);
            const double wrap = LineDiff(im, rows, n - 1, 0);
            // The wrap-around edge is no worse than the steps inside the picture.
            EXPECT_LE(wrap, std::max(2.0 * inside, worst)) << name << (rows ? " rows" : " columns");
        }
        // Grain means contrast: the brightness must vary across the picture.
        double sum = 0;
        double sum2 = 0;
        for (size_t i = 0; i < im.rgba.size(); i += 4)
        {
            const double l = 0.3 * im.rgba[i] + 0.59 * im.rgba[i + 1] + 0.11 * im.rgba[i + 2];
            sum += l;
            sum2 += l * l;
        }
        const double n = double(im.rgba.size() / 4);
        EXPECT_GT(std::sqrt(sum2 / n - (sum / n) * (sum / n)), 6.0) << name << ": a flat picture is no wood";
    }
}

// GL's cube-map addressing: the face of a direction and the texel it samples there.
void CubeLookup(const float d[3], int size, int& face, int& x, int& y)
{
    const float ax = std::fabs(d[0]);
    const float ay = std::fabs(d[1]);
    const float az = std::fabs(d[2]);
    float sc;
    float tc;
    float ma;
    if (ax >= ay && ax >= az)
    {
        face = d[0] > 0 ? 0 : 1;
        sc = d[0] > 0 ? -d[2] : d[2];
        tc = -d[1];
        ma = ax;
    }
    else if (ay >= az)
    {
        face = d[1] > 0 ? 2 : 3;
        sc = d[0];
        tc = d[1] > 0 ? d[2] : -d[2];
        ma = ay;
    }
    else
    {
        face = d[2] > 0 ? 4 : 5;
        sc = d[2] > 0 ? d[0] : -d[0];
        tc = -d[1];
        ma = az;
    }
    const float s = (sc / ma + 1.0f) * 0.5f;
    const float t = (tc / ma + 1.0f) * 0.5f;
    x = std::min(size - 1, std::max(0, int(s * float(size))));
    y = std::min(size - 1, std::max(0, int(t * float(size))));
}

TEST(GeneratedTextures, SkyBoxFacesMeetWithoutSeams)
{
    CScopedTestResource res;
    std::vector<uint8_t> bytes;
    SPVRTextureInfo info;
    datatest::SDecoded first;
    std::string error;
    ASSERT_TRUE(datatest::DecodePVR("data_dice/cubemap/skybox_256.pvr", bytes, info, 0, 0, first, error)) << error;
    std::vector<datatest::SDecoded> faces(6);
    for (uint32_t f = 0; f < 6; ++f)
    {
        faces[f].width = faces[f].height = 256;
        ASSERT_TRUE(PVRTTextureDecodeRGBA(info, 0, f, faces[f].rgba));
        datatest::WritePreview("skybox_" + std::to_string(f) + ".png", faces[f], false);
    }
    const int size = 256;
    // Walk the border texels of every face, step one texel past the edge along the face and
    // compare with the texel the cube map samples there on the neighbouring face.
    double worst = 0;
    int compared = 0;
    for (int f = 0; f < 6; ++f)
    {
        for (int i = 0; i < size; ++i)
        {
            const int border[4][2] = {{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}};
            for (const auto& b : border)
            {
                // Texel centre in [-1, 1], pushed out to just beyond the edge.
                float sc = 2.0f * (float(b[0]) + 0.5f) / size - 1.0f;
                float tc = 2.0f * (float(b[1]) + 0.5f) / size - 1.0f;
                const float out = 1.0f + 1.0f / size;
                if (b[0] == 0)
                {
                    sc = -out;
                }
                else if (b[0] == size - 1)
                {
                    sc = out;
                }
                if (b[1] == 0)
                {
                    tc = -out;
                }
                else if (b[1] == size - 1)
                {
                    tc = out;
                }
                static const float axes[6][3][3] = {
                    // sc axis, tc axis, major axis, per face as GL addresses them.
                    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
                    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
                    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
                };
                float d[3];
                for (int k = 0; k < 3; ++k)
                {
                    d[k] = axes[f][0][k] * sc + axes[f][1][k] * tc + axes[f][2][k];
                }
                int nf = 0;
                int nx = 0;
                int ny = 0;
                CubeLookup(d, size, nf, nx, ny);
                if (nf == f)
                {
                    continue;
                }
                const uint8_t* p = faces[size_t(f)].At(uint32_t(b[0]), uint32_t(b[1]));
                const uint8_t* q = faces[size_t(nf)].At(uint32_t(nx), uint32_t(ny));
                double diff = 0;
                for (int c = 0; c < 3; ++c)
                {
                    diff += std::abs(int(p[c]) - int(q[c]));
                }
                worst = std::max(worst, diff / 3.0);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 6 * 4 * 200);
    // Neighbouring texels across an edge differ no more than neighbours within a face.
    EXPECT_LT(worst, 12.0);
}

} // namespace
