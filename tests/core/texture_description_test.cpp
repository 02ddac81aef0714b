/*
 * Checks how a texture description gets, changes and gives up its pixel memory. InitBuffer
 * allocates white pixels, or refuses the size and leaves the pointer null. DeInitBuffer clears an
 * allocated buffer but leaves a borrowed one attached until ReserveBuffer swaps in an owned copy.
 */
#include <gtest/gtest.h>

#include "engine/graphics/texture_description.h"

using namespace Vantor3D;

TEST(TextureDescription, InitBufferIsOpaqueWhiteAndOwned)
{
    TextureDescription desc;
    ASSERT_TRUE(desc.InitBuffer(3, 2, PF_RGB));
    EXPECT_EQ(desc.bitsPerPixel, 24);
    EXPECT_EQ(desc.bitsPerComponent, 8);
    EXPECT_EQ(desc.mipLevels, 1);
    EXPECT_TRUE(desc.ownsBuffer);
    for (int i = 0; i < 3 * 2 * 3; ++i)
    {
        EXPECT_EQ(desc.buffer[i], 255);
    }
    desc.DeInitBuffer();
    EXPECT_EQ(desc.buffer, nullptr);
    EXPECT_EQ(desc.width, 0);
}

TEST(TextureDescription, RefusesOverflowingSizes)
{
    TextureDescription desc;
    EXPECT_FALSE(desc.InitBuffer(1 << 20, 1 << 20, PF_RGBA));
    EXPECT_FALSE(desc.InitBuffer(0, 10, PF_RGBA));
    EXPECT_EQ(desc.buffer, nullptr);
}

TEST(TextureDescription, PreMultiplyTouchesOnlyTranslucentPixels)
{
    TextureDescription desc;
    ASSERT_TRUE(desc.InitBuffer(2, 1, PF_RGBA));
    uint8_t* p = desc.buffer;
    // The products are truncated, not rounded: 51 * 128 / 255 is 25.6 and must give 25. The second
    // pixel keeps InitBuffer's opaque white, so the returned count is 1.
    p[0] = 200; p[1] = 100; p[2] = 51; p[3] = 128;
    EXPECT_EQ(desc.PreMultiplyAlpha(), 1);
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[2], 25);
    EXPECT_EQ(p[4], 255);
    desc.DeInitBuffer();
}

TEST(TextureDescription, ReserveCopiesBorrowedPixels)
{
    uint8_t pixels[4] = {1, 2, 3, 4};
    TextureDescription desc;
    desc.format = PF_RGBA;
    desc.bitsPerPixel = 32;
    desc.width = 1;
    desc.height = 1;
    desc.buffer = pixels;
    // The pixels live on the stack, so this call must neither free them nor drop the pointer.
    desc.DeInitBuffer();
    EXPECT_EQ(desc.buffer, pixels);
    desc.ReserveBuffer();
    ASSERT_TRUE(desc.ownsBuffer);
    EXPECT_NE(desc.buffer, pixels);
    EXPECT_EQ(desc.buffer[3], 4);
    desc.DeInitBuffer();
}
