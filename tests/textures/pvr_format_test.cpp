// PVR files in both header generations and PVRTC decoding: files written by the PowerVR tools,
// files our writer makes (every pixel kind, mip chains, six-face cube maps) and files that lie.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/io/host_file.h"
#include "platform/powervr/pvr_format.h"
#include "platform/powervr/pvrtc.h"
#include "tests/textures/image_file.h"
#include "tools/powervr_write/pvr_writer.h"

namespace
{

// These files live outside the source tree, so tests that read them skip when they cannot be
// opened.
const std::string kExternal = std::string(V3D_SOURCE_DIR) + "/../shared/fixtures/external/";
const std::string kGolden = std::string(V3D_SOURCE_DIR) + "/tests/golden/textures/";
const std::string kOut = std::string(V3D_BINARY_DIR) + "/textures-out/";

// A picture with structure in every channel: gradients, a disc and a translucent band.
std::vector<uint8_t> Pattern(uint32_t w, uint32_t h, bool opaque)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 0; x < w; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            // Coordinates are taken at texel centres and run from -0.5 to 0.5. The disc test
            // compares squares, so 0.09 means a radius of 0.3 of the picture.
            const float dx = (x + 0.5f) / w - 0.5f;
            const float dy = (y + 0.5f) / h - 0.5f;
            const bool disc = dx * dx + dy * dy < 0.09f;
            // Dividing by w - 1 makes the last column reach 255: with w = 64, x = 63 gives 63 *
            // 255 / 63. A one-texel side divides by 1 instead of 0.
            p[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = disc ? 230 : 40;
            // The upper half is solid and the lower half has alpha 96; for h = 32 the change falls
            // between rows 15 and 16.
            p[3] = opaque ? 255 : uint8_t(y < h / 2 ? 255 : 96);
        }
    }
    return rgba;
}

// Peak signal-to-noise ratio in decibels over all channels, where higher means closer. A mean
// squared error of 1 gives about 48.1. Identical buffers would divide by zero, so they get 99.
// Both buffers must have the same size and must not be empty.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The decoded picture is written before anything is compared, so it is there to look at when the
// reference cannot be read or differs. A failed ASSERT here leaves only this helper; the calling
// test goes on.
void CheckAgainstGolden(const std::string& name, const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h)
{
    // The result is ignored because the directory may already exist; if it could not be made, the
    // write below fails and reports it.
    mkdir(kOut.c_str(), 0755);
    ASSERT_TRUE(WritePngRGBA(kOut + name, rgba.data(), w, h));
    std::vector<uint8_t> golden;
    uint32_t gw = 0;
    uint32_t gh = 0;
    ASSERT_TRUE(ReadPngRGBA(kGolden + name, golden, gw, gh)) << "no reference " << kGolden + name
                                                             << "; the decoded image is " << kOut + name;
    // MaxChannelDifference gives -1 for unequal sizes, which would pass the upper bound below, so
    // the dimensions are asserted first.
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    EXPECT_LE(MaxChannelDifference(golden, rgba), 1) << name << " differs from its reference; see " << kOut + name;
}

// One 8-byte PVRTC word: the modulation bits come first, then the two packed colours. memcpy keeps
// the machine's byte order, which matches the format on little-endian hosts.
std::vector<uint8_t> Word(uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> w(8);
    memcpy(w.data(), &modulation, 4);
    memcpy(w.data() + 4, &colour, 4);
    return w;
}

// One word repeated over an 8 x 8 (4 bpp) or 16 x 8 (2 bpp) image, so every texel sees the
// same endpoints.
std::vector<uint8_t> Repeated(uint32_t modulation, uint32_t colour)
{
    // Four words make a 2 x 2 block of words, 32 bytes in all. A word covers 4 x 4 texels at 4 bpp
    // and 8 x 4 at 2 bpp.
    std::vector<uint8_t> data;
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> w = Word(modulation, colour);
        data.insert(data.end(), w.begin(), w.end());
    }
    return data;
}

// Opaque red in A (R5 G5 B4), opaque blue in B (R5 G5 B5).
constexpr uint32_t kRedBlue = (0x8000u | 0x001Fu) << 16 | (0x8000u | (31u << 10));

} // namespace

// Checks the parsed header and the place of each mip level without decoding any pixels.
// u32MIPMapCount counts the base level too, so a file that stores 5 levels below its base reports
// 6.
TEST(PvrFormat, ReadsTheToolsLegacyFiles)
{
    struct SCase
    {
        const char* file;
        uint32_t size;
        uint32_t levels;
        EPVRPixelKind kind;
    } cases[] = {
        // Belt.pvr header: 32 x 32, flags 0x10319 (PVRTC 4 bpp, mip-mapped, twiddled, flipped),
        // 5 levels below the base, alpha mask 0.
        {"Belt.pvr", 32, 6, PVRK_PVRTC4_RGB},
        // ui_bg.pvr header: 512 x 512, flags 0x219, no mip levels, alpha mask 1.
        {"ui_bg.pvr", 512, 1, PVRK_PVRTC4_RGBA},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> bytes;
        // The path is rebuilt for each case; one unreadable file skips the whole test, including
        // the cases after it.
        if (!Vantor3D::DefaultReadFile((kExternal + c.file).c_str(), bytes))
        {
            GTEST_SKIP() << "no ../shared/fixtures/external beside the project";
        }
        SPVRTextureInfo info;
        std::string error;
        ASSERT_TRUE(PVRTTextureParse(bytes.data(), bytes.size(), info, error)) << c.file << ": " << error;
        EXPECT_TRUE(info.legacy);
        EXPECT_EQ(info.kind, c.kind) << c.file;
        EXPECT_EQ(info.header.u32Width, c.size);
        EXPECT_EQ(info.header.u32Height, c.size);
        EXPECT_EQ(info.header.u32MIPMapCount, c.levels);
        EXPECT_EQ(info.header.u32NumFaces, 1u);
        for (uint32_t level = 0; level < c.levels; ++level)
        {
            // Each level halves the edge: 32, 16, 8, 4, 2, 1 for Belt.pvr. The slice size must
            // agree with PVRTCDataSize, so the parser and the decoder count bytes the same way.
            const uint32_t edge = c.size >> level;
            EXPECT_EQ(info.Slice(level, 0).width, edge);
            EXPECT_EQ(info.Slice(level, 0).size, PVRTCDataSize(edge, edge, false));
        }
        // The levels fill the file exactly.
        const SPVRTextureInfo::SSlice& last = info.Slice(c.levels - 1, 0);
        EXPECT_EQ(size_t(last.data + last.size - bytes.data()), bytes.size()) << c.file;
    }
}

// Decodes the same files to pixels and compares them with stored pictures. The slices in info
// point into belt or bg, so those vectors must stay alive and unchanged until the decoding is
// done.
TEST(PvrFormat, DecodedToolFilesMatchTheirReferences)
{
    std::vector<uint8_t> belt;
    std::vector<uint8_t> bg;
    if (!Vantor3D::DefaultReadFile((kExternal + "Belt.pvr").c_str(), belt) || !Vantor3D::DefaultReadFile((kExternal + "ui_bg.pvr").c_str(), bg))
    {
        GTEST_SKIP() << "no ../shared/fixtures/external beside the project";
    }
    SPVRTextureInfo info;
    std::string error;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(PVRTTextureParse(belt.data(), belt.size(), info, error)) << error;
    for (uint32_t level = 0; level < info.header.u32MIPMapCount; ++level)
    {
        ASSERT_TRUE(PVRTTextureDecodeRGBA(info, level, 0, rgba));
        // Level 3, for example, is 4 x 4 and is compared with Belt_level3.png.
        const uint32_t edge = 32 >> level;
        CheckAgainstGolden("Belt_level" + std::to_string(level) + ".png", rgba, edge, edge);
    }
    // info is reused, so from here on its slices refer to bg and no longer to belt.
    ASSERT_TRUE(PVRTTextureParse(bg.data(), bg.size(), info, error)) << error;
    ASSERT_TRUE(PVRTTextureDecodeRGBA(info, 0, 0, rgba));
    CheckAgainstGolden("ui_bg.png", rgba, 512, 512);
    // The picture covers the upper-left 480 x 320; the rest of the atlas is transparent.
    EXPECT_EQ(rgba[(size_t(400) * 512 + 500) * 4 + 3], 0);
    EXPECT_EQ(rgba[(size_t(100) * 512 + 100) * 4 + 3], 255);
}

// With the same endpoints at every texel, the result depends on the modulation bits alone. At 4
// bpp each texel has two bits, and 00, 01, 10 and 11 mean weights 0, 3, 5 and 8 out of 8 towards
// colour B. Setting bit 0 of the colour half changes 10 to an even mix with alpha 0, hence 255 * 4
// / 8 = 127 in the punch-through case.
TEST(PvrtcDecode, EndpointsAndModulationWeights)
{
    struct SCase
    {
        const char* what;
        uint32_t modulation;
        uint32_t colour;
        bool is2bpp;
        // RGBA after truncating division: weight 3 gives red 255 * 5 / 8 = 159 and blue 255 * 3 /
        // 8 = 95.
        uint8_t expected[4];
    } cases[] = {
        {"4bpp weight 0 is colour A", 0x00000000u, kRedBlue, false, {255, 0, 0, 255}},
        {"4bpp weight 8 is colour B", 0xFFFFFFFFu, kRedBlue, false, {0, 0, 255, 255}},
        // 3/8 of the way: red 255 * 5/8, blue 255 * 3/8.
        {"4bpp weight 3", 0x55555555u, kRedBlue, false, {159, 0, 95, 255}},
        {"4bpp weight 5", 0xAAAAAAAAu, kRedBlue, false, {95, 0, 159, 255}},
        {"4bpp punch-through is transparent", 0xAAAAAAAAu, kRedBlue | 1u, false, {127, 0, 127, 0}},
        {"2bpp direct bit 0 is A", 0x00000000u, kRedBlue, true, {255, 0, 0, 255}},
        {"2bpp direct bit 1 is B", 0xFFFFFFFFu, kRedBlue, true, {0, 0, 255, 255}},
    };
    for (const SCase& c : cases)
    {
        const std::vector<uint8_t> data = Repeated(c.modulation, c.colour);
        // The same four words span 16 x 8 texels at 2 bpp but 8 x 8 at 4 bpp.
        const uint32_t w = c.is2bpp ? 16 : 8;
        std::vector<uint8_t> rgba(size_t(w) * 8 * 4);
        ASSERT_TRUE(PVRTDecompressPVRTC(data.data(), data.size(), c.is2bpp, w, 8, rgba.data())) << c.what;
        // Every texel is checked, because those at the borders blend with words from the opposite
        // edge.
        for (size_t t = 0; t < size_t(w) * 8; ++t)
        {
            for (int ch = 0; ch < 4; ++ch)
            {
                ASSERT_EQ(rgba[t * 4 + ch], c.expected[ch]) << c.what << " texel " << t << " channel " << ch;
            }
        }
    }
}

TEST(PvrtcDecode, TranslucentEndpointsAndTwoBppInterpolation)
{
    // Translucent A: alpha 3 bits 7 -> 14/15; red 4 bits 15; green 0; blue 0.
    const uint32_t translucentA = (7u << 12) | (15u << 8);
    // The upper half of the colour is opaque black for B. Modulation 0 picks A everywhere, so B
    // must not show in the result.
    std::vector<uint8_t> data = Repeated(0, translucentA | (0x8000u << 16));
    std::vector<uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(PVRTDecompressPVRTC(data.data(), data.size(), false, 8, 8, rgba.data()));
    EXPECT_EQ(rgba[0], 255);
    // Alpha 14 of 15 widens to eight bits as 14 * 17 = 238.
    EXPECT_EQ(rgba[3], 238);

    // 2bpp interpolated mode: stored texels at weight 8 (value 3), the others take the mean of
    // their neighbours, also 8, so the whole image is colour B.
    data = Repeated(0xFFFFFFFEu, kRedBlue | 1u);
    // Resizes for the wider 2 bpp image and clears the first result, so no old byte can satisfy
    // the checks below.
    rgba.assign(16 * 8 * 4, 0);
    ASSERT_TRUE(PVRTDecompressPVRTC(data.data(), data.size(), true, 16, 8, rgba.data()));
    for (size_t t = 0; t < 16 * 8; ++t)
    {
        ASSERT_EQ(rgba[t * 4 + 0], 0) << t;
        ASSERT_EQ(rgba[t * 4 + 2], 255) << t;
    }
}

// The three refusals have different causes: 12 is not a power of two, 16 x 16 at 4 bpp needs 128
// bytes where 32 are given, and 8 x 8 needs 32 where 31 are given.
TEST(PvrtcDecode, RefusesBadSizesAndShortData)
{
    std::vector<uint8_t> data(32, 0);
    // The fill value 7 shows later whether a refused call wrote to the output.
    std::vector<uint8_t> rgba(64 * 64 * 4, 7);
    EXPECT_FALSE(PVRTDecompressPVRTC(data.data(), data.size(), false, 12, 8, rgba.data()));
    EXPECT_FALSE(PVRTDecompressPVRTC(data.data(), data.size(), false, 16, 16, rgba.data()));
    EXPECT_FALSE(PVRTDecompressPVRTC(data.data(), 31, false, 8, 8, rgba.data()));
    EXPECT_EQ(rgba[0], 7);
    // Images below 2 x 2 words decode from the minimum data.
    EXPECT_TRUE(PVRTDecompressPVRTC(data.data(), data.size(), false, 1, 1, rgba.data()));
    // 4 x 2 is smaller than a single 2 bpp word of 8 x 4 texels, and the 32 bytes still suffice.
    EXPECT_TRUE(PVRTDecompressPVRTC(data.data(), data.size(), true, 4, 2, rgba.data()));
}

// Bits of y and x alternate from the lowest up, y first, until the shorter side runs out; the
// remaining bits of the longer side go on top. For (13, 2) in 16 x 4, x is 1101 and y is 10. The
// two low bits of each interleave to 0110, which is 6, and the upper bits 11 of x add 48, giving
// 54.
TEST(PvrFormat, MortonOrderPutsYInTheLowBit)
{
    // The worked example of the format description: word (13, 2) of 16 x 4 words is 54.
    EXPECT_EQ(PVRTwiddleIndex(13, 2, 16, 4), 54u);
    EXPECT_EQ(PVRTwiddleIndex(0, 1, 4, 4), 1u);
    EXPECT_EQ(PVRTwiddleIndex(1, 0, 4, 4), 2u);
    // The far corner of a 4 x 4 square gets the last index, 15.
    EXPECT_EQ(PVRTwiddleIndex(3, 3, 4, 4), 15u);
    // Taller than wide: the extra bits of y follow.
    EXPECT_EQ(PVRTwiddleIndex(1, 3, 2, 4), 7u);
}

// Each kind is built once and then written in both header generations, so a difference between the
// two runs comes from the container and not from the encoding.
TEST(PvrWriter, EveryKindRoundTripsInBothGenerations)
{
    struct SCase
    {
        EPVRPixelKind kind;
        // Kinds with no alpha, or one bit of it, get an opaque picture, since they could not hold
        // the band of alpha 96.
        bool opaque;
        // Largest allowed channel error. Five bits step by about 8.2, so rounding is off by at
        // most 4; four bits step by 17, so by at most 8. The value 255 turns the check off for
        // PVRTC, which is judged by minPsnr alone, while a minPsnr of 99 demands an exact copy.
        int tolerance;
        // PVRTC wraps its endpoint images around the edges, so a picture that does not tile
        // (as this one) loses most at its borders.
        double minPsnr;
    } cases[] = {
        {PVRK_RGBA8888, false, 0, 99},
        {PVRK_BGRA8888, false, 0, 99},
        {PVRK_RGB888, true, 0, 99},
        {PVRK_RGB565, true, 4, 40},
        {PVRK_RGBA4444, false, 8, 32},
        {PVRK_RGBA5551, true, 4, 40},
        {PVRK_PVRTC4_RGB, true, 255, 22},
        {PVRK_PVRTC4_RGBA, false, 255, 20},
        {PVRK_PVRTC2_RGB, true, 255, 18},
        {PVRK_PVRTC2_RGBA, false, 255, 16},
    };
    // The sides differ so that swapped width and height are noticed. The chain follows the longer
    // side: 64, 32, 16, 8, 4, 2, 1 makes seven levels.
    const uint32_t w = 64;
    const uint32_t h = 32;
    for (const SCase& c : cases)
    {
        const std::vector<uint8_t> source = Pattern(w, h, c.opaque);
        SPVRWriteImage image;
        std::string error;
        ASSERT_TRUE(PVRBuildImage({source.data()}, w, h, c.kind, true, image, &error)) << error;
        EXPECT_EQ(image.levels, 7u);
        for (int legacy = 0; legacy < 2; ++legacy)
        {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(legacy ? PVRWriteLegacy(image, bytes, &error) : PVRWriteV3(image, bytes, &error)) << error;
            SPVRTextureInfo info;
            ASSERT_TRUE(PVRTTextureParse(bytes.data(), bytes.size(), info, error)) << c.kind << ": " << error;
            EXPECT_EQ(info.kind, c.kind);
            EXPECT_EQ(bool(info.legacy), bool(legacy));
            EXPECT_EQ(info.header.u32Width, w);
            EXPECT_EQ(info.header.u32Height, h);
            EXPECT_EQ(info.header.u32MIPMapCount, 7u);
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(PVRTTextureDecodeRGBA(info, 0, 0, rgba));
            if (c.tolerance < 255)
            {
                EXPECT_LE(MaxChannelDifference(rgba, source), c.tolerance) << "kind " << c.kind;
            }
            EXPECT_GE(Psnr(rgba, source), c.minPsnr) << "kind " << c.kind;
            // The smallest level is the mean of the picture.
            ASSERT_TRUE(PVRTTextureDecodeRGBA(info, 6, 0, rgba));
            // Level 6 is 1 x 1, a single RGBA texel.
            EXPECT_EQ(rgba.size(), 4u);
        }
    }
    // Luminance kinds keep grey pictures exactly.
    std::vector<uint8_t> grey(16 * 16 * 4);
    // The 256 texels hold each grey value once. Alpha runs the other way, so texel 10 has grey 10
    // and alpha 245, and swapping the two channels would be noticed.
    for (size_t i = 0; i < 256; ++i)
    {
        grey[i * 4] = grey[i * 4 + 1] = grey[i * 4 + 2] = uint8_t(i);
        grey[i * 4 + 3] = uint8_t(255 - i);
    }
    SPVRWriteImage image;
    ASSERT_TRUE(PVRBuildImage({grey.data()}, 16, 16, PVRK_LA88, false, image));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PVRWriteV3(image, bytes));
    SPVRTextureInfo info;
    std::string error;
    ASSERT_TRUE(PVRTTextureParse(bytes.data(), bytes.size(), info, error)) << error;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(PVRTTextureDecodeRGBA(info, 0, 0, rgba));
    EXPECT_EQ(rgba, grey);
}

// Flat faces stay the same colour at every mip level, so one expected colour per face serves the
// whole chain, and a wrong level or face offset shows up as another face's colour.
TEST(PvrWriter, SixFaceCubeMapsKeepTheirFacesApart)
{
    const uint8_t colours[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                   {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    std::vector<std::vector<uint8_t>> faces(6);
    std::vector<const uint8_t*> pointers;
    for (int f = 0; f < 6; ++f)
    {
        for (int i = 0; i < 16 * 16; ++i)
        {
            faces[f].insert(faces[f].end(), colours[f], colours[f] + 4);
        }
        // Taken only after the face is filled, because insert may move its storage. The outer
        // vector has its final size from the start, so the pointers stay valid.
        pointers.push_back(faces[f].data());
    }
    // One plain and one block-compressed kind, since their level sizes are computed differently.
    for (EPVRPixelKind kind : {PVRK_RGBA8888, PVRK_PVRTC4_RGB})
    {
        SPVRWriteImage image;
        std::string error;
        ASSERT_TRUE(PVRBuildImage(pointers, 16, 16, kind, true, image, &error)) << error;
        for (int legacy = 0; legacy < 2; ++legacy)
        {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(legacy ? PVRWriteLegacy(image, bytes, &error) : PVRWriteV3(image, bytes, &error)) << error;
            SPVRTextureInfo info;
            ASSERT_TRUE(PVRTTextureParse(bytes.data(), bytes.size(), info, error)) << error;
            ASSERT_EQ(info.header.u32NumFaces, 6u);
            // 16, 8, 4, 2 and 1 make five levels.
            ASSERT_EQ(info.header.u32MIPMapCount, 5u);
            for (uint32_t level = 0; level < 5; ++level)
            {
                for (uint32_t f = 0; f < 6; ++f)
                {
                    std::vector<uint8_t> rgba;
                    ASSERT_TRUE(PVRTTextureDecodeRGBA(info, level, f, rgba));
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        // PVRTC keeps five bits a channel.
                        EXPECT_NEAR(rgba[ch], colours[f][ch], 8)
                            << "kind " << kind << " legacy " << legacy << " level " << level << " face " << f;
                    }
                }
            }
        }
    }
}

// Each case spoils one aspect of a file that is otherwise valid and expects a refusal for that
// very reason.
TEST(PvrFormat, LyingHeadersLoadNothing)
{
    const std::vector<uint8_t> source = Pattern(32, 32, true);
    SPVRWriteImage image;
    ASSERT_TRUE(PVRBuildImage({source.data()}, 32, 32, PVRK_PVRTC4_RGB, true, image));
    std::vector<uint8_t> v3;
    std::vector<uint8_t> legacy;
    ASSERT_TRUE(PVRWriteV3(image, v3));
    ASSERT_TRUE(PVRWriteLegacy(image, legacy));

    // Takes the file by value, so the original stays intact and calls can be nested, as the cube
    // map case does to change both the flags and the count at byte 48. The offset is in bytes from
    // the start of the header.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // Values sit close to the limits where they can: a 32 x 32 image has six levels, so 7 is the
    // first count too many, and width 64 is a legal size whose data the file does not hold.
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Part of the error text. Matching it keeps a case from passing because some other check
        // refused the file first.
        const char* reason;
    } cases[] = {
        {"v3 width beyond the data", patched(v3, 28, 64), "past the end"},
        {"v3 width not a power of two", patched(v3, 28, 48), "power-of-two"},
        {"v3 huge size", patched(v3, 24, 0xFFFFFFFFu), "size out of range"},
        {"v3 zero size", patched(v3, 24, 0), "size out of range"},
        {"v3 more levels than the size allows", patched(v3, 44, 7), "mip"},
        {"v3 three faces", patched(v3, 40, 3), "face count"},
        {"v3 metadata past the end", patched(v3, 48, 0x7FFFFFFFu), "metadata"},
        {"v3 unknown format", patched(v3, 8, 77), "not supported"},
        {"v3 volume", patched(v3, 32, 2), "volume"},
        {"legacy mip count past the data", patched(legacy, 12, 9), "mip"},
        {"legacy height beyond the data", patched(legacy, 4, 1024), "past the end"},
        {"legacy without its tag", patched(legacy, 44, 0), "PVR!"},
        {"legacy cube map of one face", patched(patched(legacy, 16, 0x1319), 48, 2), "face count"},
        {"not a PVR file", patched(v3, 0, 0x12345678), "not a PVR"},
    };
    for (const SCase& c : cases)
    {
        SPVRTextureInfo info;
        std::string error;
        EXPECT_FALSE(PVRTTextureParse(c.bytes.data(), c.bytes.size(), info, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(info.slices.empty()) << c.what;
    }
    // Every cut of either file short of its end is refused.
    for (const std::vector<uint8_t>* bytes : {&v3, &legacy})
    {
        // Starts with no bytes at all. A step of 5 is no multiple of 4, so the cuts also fall
        // inside header fields. The full length is never tried, as it would parse.
        for (size_t cut = 0; cut < bytes->size(); cut += 5)
        {
            SPVRTextureInfo info;
            std::string error;
            EXPECT_FALSE(PVRTTextureParse(bytes->data(), cut, info, error)) << "cut at " << cut;
        }
    }
}

// One image is changed step by step, so each check depends on the state left by those above it.
TEST(PvrWriter, RefusesImagesTheLoaderWouldNot)
{
    SPVRWriteImage image;
    image.kind = PVRK_RGBA8888;
    image.width = 4;
    image.height = 4;
    // A 4 x 4 RGBA image needs 64 bytes; 63 is one short.
    image.data = {std::vector<uint8_t>(63)};
    std::string error;
    std::vector<uint8_t> out;
    EXPECT_FALSE(PVRWriteV3(image, out, &error));
    EXPECT_NE(error.find("byte count"), std::string::npos) << error;
    image.data = {std::vector<uint8_t>(64)};
    EXPECT_TRUE(PVRWriteV3(image, out, &error)) << error;
    // Six faces are claimed while only one block of data is present.
    image.faces = 6;
    EXPECT_FALSE(PVRWriteLegacy(image, out, &error));
    // Back to one face, so that the refusal below is not owed to the face count. PVRTC needs
    // power-of-two sides, and 12 is not one.
    image.faces = 1;
    image.kind = PVRK_PVRTC4_RGB;
    image.width = 12;
    EXPECT_FALSE(PVRWriteV3(image, out, &error));
}
