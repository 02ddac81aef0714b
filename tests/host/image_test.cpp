// Images decoded from memory: files made by ImageMagick (tests/fixtures/host), each 16 x 6 with
// a red left half and a blue right half unless said otherwise:
//   convert -size 8x6 xc:red \( -size 8x6 xc:blue \) +append -quality 95 halves.jpg
//   convert ... -type TrueColor BMP3:halves.bmp
//   convert -size 4x4 xc:'rgba(0,255,0,0.5)' -define bmp:format=bmp4 alpha.bmp
//   head -c 150 halves.jpg > truncated.jpg
//   head -c 285 halves.jpg > cut-in-scan.jpg       (ends inside the picture data)
// claims-6425-square.jpg is halves.jpg with 6425 x 6425 written into its frame header: 292
// bytes that libjpeg would once "decode" into 124 MB of grey.
// fuzz-bmp-huge-height.bmp came from the decoder's fuzzer: a BMP whose header asks for a
// surface of a billion rows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/host/resource_host.h"
#include "platform/host/image.h"
#include "tests/support/gl_context.h"

namespace
{

std::vector<unsigned char> ReadFixture(const char* name)
{
    std::ifstream in(std::string(V3D_SOURCE_DIR) + "/tests/fixtures/host/" + name, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ExpectHalves(const Vantor3D::TextureDescription& desc, int tolerance)
{
    ASSERT_EQ(desc.width, 16);
    ASSERT_EQ(desc.height, 6);
    ASSERT_NE(desc.buffer, nullptr);
    const int bpp = desc.bitsPerPixel / 8;
    for (int y = 0; y < 6; ++y)
    {
        // Away from the seam, where JPEG's blocks blur the two colours.
        for (int x : {0, 2, 5, 10, 13, 15})
        {
            const unsigned char* p = desc.buffer + ((size_t)y * 16 + x) * bpp;
            const bool red = x < 8;
            EXPECT_NEAR(p[0], red ? 255 : 0, tolerance) << x << "," << y;
            EXPECT_NEAR(p[1], 0, tolerance) << x << "," << y;
            EXPECT_NEAR(p[2], red ? 0 : 255, tolerance) << x << "," << y;
        }
    }
}

TEST(LoadImageDataTest, JpegFromImageMagick)
{
    ResourceHost host;
    const std::vector<unsigned char> bytes = ReadFixture("halves.jpg");
    ASSERT_FALSE(bytes.empty());
    Vantor3D::TextureDescription desc;
    EXPECT_EQ(host.LoadImageData(bytes.data(), (int)bytes.size(), desc), 1);
    EXPECT_EQ(desc.format, Vantor3D::PF_RGB);
    EXPECT_EQ(desc.bitsPerPixel, 24);
    EXPECT_EQ(desc.bitsPerComponent, 8);
    EXPECT_FALSE(desc.ownsBuffer);
    EXPECT_EQ(desc.buffer, host.GetImageData());
    ExpectHalves(desc, 40);
    host.UnloadImage();
    EXPECT_EQ(host.GetImageData(), nullptr);
}

TEST(LoadImageDataTest, BmpFromImageMagickIsExact)
{
    ResourceHost host;
    const std::vector<unsigned char> bytes = ReadFixture("halves.bmp");
    ASSERT_FALSE(bytes.empty());
    Vantor3D::TextureDescription desc;
    EXPECT_EQ(host.LoadImageData(bytes.data(), (int)bytes.size(), desc), 1);
    EXPECT_EQ(desc.format, Vantor3D::PF_RGB);
    EXPECT_EQ(desc.bitsPerPixel, 24);
    // BMP rows are stored bottom-up; the decoder hands them out from the top.
    ExpectHalves(desc, 0);
}

TEST(LoadImageDataTest, BmpWithAlphaIsRgba)
{
    ResourceHost host;
    const std::vector<unsigned char> bytes = ReadFixture("alpha.bmp");
    ASSERT_FALSE(bytes.empty());
    Vantor3D::TextureDescription desc;
    ASSERT_EQ(host.LoadImageData(bytes.data(), (int)bytes.size(), desc), 1);
    EXPECT_EQ(desc.format, Vantor3D::PF_RGBA);
    EXPECT_EQ(desc.bitsPerPixel, 32);
    EXPECT_EQ(desc.bitsPerComponent, 8);
    EXPECT_EQ(desc.width, 4);
    EXPECT_EQ(desc.height, 4);
    EXPECT_EQ(desc.buffer[1], 255);
    EXPECT_NEAR(desc.buffer[3], 128, 1);
}

TEST(LoadImageDataTest, PngFromOurOwnWriter)
{
    std::vector<uint8_t> rgba(3 * 2 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgba[i] = 10;
        rgba[i + 1] = 20;
        rgba[i + 2] = 30;
        rgba[i + 3] = 40;
    }
    const std::string path = std::string(V3D_BINARY_DIR) + "/tests/host/tiny.png";
    ASSERT_TRUE(WritePNG(path, rgba.data(), 3, 2));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ResourceHost host;
    Vantor3D::TextureDescription desc;
    ASSERT_EQ(host.LoadImageData(bytes.data(), (int)bytes.size(), desc), 1);
    EXPECT_EQ(desc.format, Vantor3D::PF_RGBA);
    EXPECT_EQ(desc.width, 3);
    EXPECT_EQ(desc.height, 2);
    EXPECT_EQ(desc.buffer[0], 10);
    EXPECT_EQ(desc.buffer[3], 40);
}

TEST(LoadImageDataTest, UnreadableBytesGiveNoImageAndZero)
{
    ResourceHost host;
    const std::vector<unsigned char> truncated = ReadFixture("truncated.jpg");
    ASSERT_FALSE(truncated.empty());
    const std::vector<unsigned char> huge = ReadFixture("fuzz-bmp-huge-height.bmp");
    ASSERT_FALSE(huge.empty());
    const std::vector<unsigned char> cutInScan = ReadFixture("cut-in-scan.jpg");
    ASSERT_FALSE(cutInScan.empty());
    const std::vector<unsigned char> claimsHuge = ReadFixture("claims-6425-square.jpg");
    ASSERT_FALSE(claimsHuge.empty());
    const std::string garbage = "this is not an image at all";
    std::vector<unsigned char> lyingBmp = ReadFixture("halves.bmp");
    // A width of 2^30 in the header.
    lyingBmp[18] = 0;
    lyingBmp[19] = 0;
    lyingBmp[20] = 0;
    lyingBmp[21] = 0x40;
    struct
    {
        const char* name;
        const void* bytes;
        int size;
    } cases[] = {
        {"truncated jpeg", truncated.data(), (int)truncated.size()},
        {"jpeg cut in its picture data", cutInScan.data(), (int)cutInScan.size()},
        {"jpeg claiming 6425 x 6425 in 292 bytes", claimsHuge.data(), (int)claimsHuge.size()},
        {"text", garbage.data(), (int)garbage.size()},
        {"lying bmp", lyingBmp.data(), (int)lyingBmp.size()},
        {"fuzzed bmp", huge.data(), (int)huge.size()},
        {"bmp header only", lyingBmp.data(), 20},
        {"null", nullptr, 10},
        {"empty", garbage.data(), 0},
    };
    for (const auto& c : cases)
    {
        Vantor3D::TextureDescription desc;
        desc.width = 99;
        desc.height = 99;
        EXPECT_EQ(host.LoadImageData(c.bytes, c.size, desc), 0) << c.name;
        EXPECT_EQ(desc.width, 0) << c.name;
        EXPECT_EQ(desc.height, 0) << c.name;
        EXPECT_EQ(desc.buffer, nullptr) << c.name;
    }
}

TEST(LoadImageDataTest, EveryDecodedCopyIsFreedEvenWithoutAnUnloadBetween)
{
    // Run under the sanitizer preset, a leak here fails the test program.
    ResourceHost host;
    const std::vector<unsigned char> bytes = ReadFixture("halves.bmp");
    Vantor3D::TextureDescription a;
    Vantor3D::TextureDescription b;
    ASSERT_EQ(host.LoadImageData(bytes.data(), (int)bytes.size(), a), 1);
    ASSERT_EQ(host.LoadImageData(bytes.data(), (int)bytes.size(), b), 1);
    EXPECT_NE(a.buffer, b.buffer);
    // The first copy is still readable until the unload.
    EXPECT_EQ(a.buffer[0], 255);
    EXPECT_EQ(host.GetImageData(), b.buffer);
}

} // namespace

// The size checks say why, and refuse before the decoder allocates: a side above 4096 from
// any format, and a JPEG whose bytes are too few for the picture it claims.
TEST(LoadImageDataTest, SizesNoTextureCanUseAreRefusedWithTheirReason)
{
    std::vector<uint8_t> wide((size_t)4097 * 4, 255);
    const std::string path = std::string(V3D_BINARY_DIR) + "/tests/host/wide.png";
    ASSERT_TRUE(WritePNG(path, wide.data(), 4097, 1));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<unsigned char> claimsHuge = ReadFixture("claims-6425-square.jpg");
    const std::vector<unsigned char> cutInScan = ReadFixture("cut-in-scan.jpg");
    // Within the side limit but far more picture than 292 bytes can code: 4000 x 4000 written
    // into the frame header (two bytes of height, then two of width, after its length and
    // precision).
    std::vector<unsigned char> claimsLarge = ReadFixture("halves.jpg");
    for (size_t i = 0; i + 9 < claimsLarge.size(); ++i)
    {
        if (claimsLarge[i] == 0xFF && claimsLarge[i + 1] == 0xC0)
        {
            const unsigned char side[2] = {4000 >> 8, 4000 & 0xFF};
            claimsLarge[i + 5] = side[0];
            claimsLarge[i + 6] = side[1];
            claimsLarge[i + 7] = side[0];
            claimsLarge[i + 8] = side[1];
            break;
        }
    }
    struct
    {
        const char* name;
        const std::vector<unsigned char>& bytes;
        const char* reason;
    } cases[] = {
        {"png 4097 wide", png, "PNG size out of range"},
        {"jpeg claiming 6425 x 6425", claimsHuge, "JPEG size out of range"},
        {"jpeg claiming 4000 x 4000 in 292 bytes", claimsLarge, "JPEG too short for its size"},
        {"jpeg cut in its picture data", cutInScan, "Premature end"},
    };
    for (const auto& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        Host::Image image;
        EXPECT_FALSE(image.InitWithImageData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_NE(image.GetError().find(c.reason), std::string::npos) << c.name << ": " << image.GetError();
        EXPECT_EQ(image.GetWidth(), 0) << c.name;
    }
}
