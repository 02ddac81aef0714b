// The headless GL fixture itself: a real ES 2.0 context, read-back from the top, PNG round trip.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <string>

#include "tests/support/gl_context.h"

// Checks the offscreen GL fixture that other tests draw into: the version and buffer depths it
// provides, the row order and byte packing of its read-back, and the PNG helpers. Drawing goes
// through plain GL calls to whichever context is current, and the pixels are then read through the
// fixture object.
TEST(GLContextTest, ClearsReadBackTopRowFirst)
{
    CTestGLContext gl(32, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const char* version = (const char*)glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    // The twelve characters compared end at the dot, so the minor version and the driver's own
    // text after it are free to vary.
    EXPECT_EQ(std::string(version).compare(0, 12, "OpenGL ES 2."), 0) << version;
    GLint depth = 0;
    GLint stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top four rows red: a scissor in GL's bottom-up rows.
    glEnable(GL_SCISSOR_TEST);
    // Rows 12 to 15 counted from the bottom of 16 are rows 0 to 3 counted from the top, so the
    // first blue row is 4.
    glScissor(0, 12, 32, 4);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // Pixels are packed with red in the low byte and alpha in the high one: opaque red is
    // 0xFF0000FF, opaque blue 0xFFFF0000. A point outside the surface gives 0.
    EXPECT_EQ(gl.PixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(gl.PixelAt(31, 3), 0xFF0000FFu);
    EXPECT_EQ(gl.PixelAt(0, 4), 0xFFFF0000u);
    EXPECT_EQ(gl.PixelAt(-1, 0), 0u);
    const std::vector<uint8_t> rgba = gl.ReadPixels();
    ASSERT_EQ(rgba.size(), 32u * 16u * 4u);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[(size_t)15 * 32 * 4 + 2], 255);

    const std::string path = std::string(V3D_BINARY_DIR) + "/tests/host/gl_context.png";
    ASSERT_TRUE(WritePNG(path, rgba.data(), 32, 16));
    std::vector<uint8_t> back;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadPNG(path, back, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(back, rgba);
}

TEST(GLContextTest, TwoContextsCanBeSwitched)
{
    CTestGLContext a(8, 8);
    CTestGLContext b(8, 8);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE(a.MakeCurrent());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(b.MakeCurrent());
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Going back to the first context must find its green intact, which shows that the white clear
    // went to a separate surface.
    ASSERT_TRUE(a.MakeCurrent());
    EXPECT_EQ(a.PixelAt(4, 4), 0xFF00FF00u);
}

TEST(GLContextTest, WritingNothingFails)
{
    EXPECT_FALSE(WritePNG("/nonexistent/dir/x.png", nullptr, 1, 1));
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(WritePNG("/nonexistent/dir/x.png", px, 1, 1));
    std::vector<uint8_t> out;
    int w = 0;
    int h = 0;
    EXPECT_FALSE(ReadPNG("/nonexistent/x.png", out, w, h));
}
