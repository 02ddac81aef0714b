// Textures on a real GL ES 2.0 context (Mesa, headless): PNG loading with premultiplication and
// the power-of-two rules, PVR files from the PowerVR tools and from our writer (cube maps
// included), the cache's keys and reference counts, CPU textures and the pixel-block copy.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/buffer.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture_dc.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "platform/powervr/pvr_format.h"
#include "platform/powervr/pvr_texture.h"
#include "platform/powervr/pvrtc.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"
#include "tests/textures/image_file.h"
#include "tools/powervr_write/pvr_writer.h"

using namespace Vantor3D;

namespace
{

const std::string kExternal = std::string(V3D_SOURCE_DIR) + "/../shared/fixtures/external/";
const std::string kGolden = std::string(V3D_SOURCE_DIR) + "/tests/golden/textures/";
const std::string kWork = std::string(V3D_BINARY_DIR) + "/textures-work/";

// Reads per path, exactly as the path reached the reader. It is global because CountingReader is a
// plain function with no object to keep it in; SetUp clears it.
std::map<std::string, int> g_reads;

// Counts the attempt before reading, so failed reads count too.
bool CountingReader(const char* path, std::vector<unsigned char>& out)
{
    ++g_reads[path];
    return DefaultReadFile(path, out);
}

// Encodes in memory. Without alpha the fourth byte of each texel is dropped first, because libpng
// expects the pixels packed in the stated format.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int w, int h, bool alpha)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < size_t(w) * h; ++i)
    {
        pixels.insert(pixels.end(), rgba.begin() + long(i * 4), rgba.begin() + long(i * 4 + (alpha ? 4 : 3)));
    }
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the second call writes the bytes.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A failed open ends just this helper and marks the test as failed; the caller continues.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Level 0 of a 2D texture (or one cube face) read back through a framebuffer.
std::vector<uint8_t> ReadTexture(GLuint id, int w, int h, GLenum target = GL_TEXTURE_2D)
{
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, id, 0);
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    // A texture that cannot be attached leaves the buffer all zeros, so the caller's comparison
    // fails instead of using undefined pixels.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        // RGBA rows are always a multiple of four bytes, so GL's default pack alignment adds no
        // padding.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return rgba;
}

GLint TexParameter(GLenum target, GLuint id, GLenum name)
{
    // Leaves the texture bound to the target, so later GL calls in a test start from this binding.
    glBindTexture(target, id);
    GLint value = 0;
    glGetTexParameteriv(target, name, &value);
    return value;
}

// A host that decodes any bytes starting with "IMG" into a w x h image of its own (borrowed
// until UnloadImage), draws text labels as a filled bar and views as a gradient.
class CImageHost : public CTestResource
{
public:
    int LoadImageData(const void* bytes, int size, TextureDescription& desc) override
    {
        ++m_nLoads;
        // Five bytes are the least that hold the tag, the width in byte 3 and the height in byte
        // 4; the length test must come before memcmp. A refusal lends no pixels, so no UnloadImage
        // is expected after it.
        if (size < 5 || memcmp(bytes, "IMG", 3) != 0)
        {
            return 0;
        }
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        desc.format = PF_RGBA;
        desc.width = b[3];
        desc.height = b[4];
        desc.bitsPerPixel = 32;
        desc.bitsPerComponent = 8;
        desc.mipLevels = 1;
        // The receiver must copy or upload the pixels before it calls UnloadImage.
        desc.ownsBuffer = false;
        // Alpha is 77 as well, so premultiplying would change the colour to 77 * 77 / 255 = 23 and
        // be noticed.
        m_pixels.assign(size_t(desc.width) * desc.height * 4, 77);
        // A zero side still returns 1 with a null buffer, which lets tests offer an accepted but
        // empty image.
        desc.buffer = m_pixels.empty() ? nullptr : m_pixels.data();
        return 1;
    }
    void UnloadImage() override
    {
        ++m_nUnloads;
        // What a host does when it releases its pixels: a borrowed buffer must not be read later.
        std::fill(m_pixels.begin(), m_pixels.end(), 0xEE);
    }
    int OutputTextLabel(const char* text, TextureDescription& desc, const SFont& font) override
    {
        m_strLastText = text;
        m_fLastSize = font.m_fSize;
        // Fills only the first row, so the other rows show what the caller had put in the buffer.
        for (int x = 0; x < desc.width; ++x)
        {
            uint8_t* p = desc.buffer + size_t(x) * 4;
            p[0] = p[1] = p[2] = p[3] = 255;
        }
        return 1;
    }
    int OutputView(TextureDescription& desc) override
    {
        // Writes only red and leaves the other channels as they were; the value wraps after 255.
        for (int i = 0; i < desc.width * desc.height; ++i)
        {
            desc.buffer[i * 4] = uint8_t(i);
        }
        return 1;
    }

    std::vector<uint8_t> m_pixels;
    int m_nLoads = 0;
    int m_nUnloads = 0;
    std::string m_strLastText;
    float m_fLastSize = 0;
};

class TextureGL : public ::testing::Test
{
protected:
    // The cache, the package pointer, the premultiply flag and the read counts are static or
    // global and outlive a test, so each test starts by resetting them. The context is checked
    // first because the rest of the test depends on it.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.ok()) << m_gl.error();
        mkdir(kWork.c_str(), 0755);
        CCache::DeleteAllCache(false);
        CTexture::m_pPackage = nullptr;
        CTexture::m_bPreMultiplyAlpha = true;
        g_reads.clear();
    }
    void TearDown() override
    {
        // Every upload above used formats and parameters this GL accepts.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Runs while m_gl is still alive: the fixture's members are destroyed after TearDown, and
        // textures need a current context to be released.
        CCache::DeleteAllCache(false);
        SetHostFileReader(nullptr);
    }

    // Declared before m_host, so the host pointer is put back first and the context goes last.
    CTestGLContext m_gl{64, 64};
    CScopedTestResource m_host;
};

} // namespace

// Zero counts as a power of two, so code that needs a real size must test for it separately.
// NextPower2 rounds up and returns a power unchanged: 17 gives 32, 16 stays 16.
TEST(TextureRules, PowersOfTwo)
{
    EXPECT_TRUE(CTexture::IsPower2(0));
    EXPECT_TRUE(CTexture::IsPower2(1));
    EXPECT_TRUE(CTexture::IsPower2(64));
    EXPECT_FALSE(CTexture::IsPower2(100));
    EXPECT_FALSE(CTexture::IsPower2(3));
    EXPECT_EQ(CTexture::NextPower2(17), 32);
    EXPECT_EQ(CTexture::NextPower2(16), 16);
    EXPECT_EQ(CTexture::NextPower2(1), 1);
    EXPECT_EQ(CTexture::NextPower2(1000), 1024);
}

TEST(TextureRules, InternalFormatsAndTypes)
{
    struct SCase
    {
        ENUM_PixelFormat format;
        // The bits per component choose the GL type: 8 a byte, 16 a short, 32 an int. A width of 7
        // matches none of them and leaves the type as it was.
        int16_t bits;
        GLenum gl;
        GLenum type;
    } cases[] = {
        {PF_NONE, 8, 0, GL_UNSIGNED_BYTE},
        {PF_LUMINANCE, 8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {PF_LUMINANCE_ALPHA, 8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {PF_RGB, 8, GL_RGB, GL_UNSIGNED_BYTE},
        {PF_RGBA, 4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        // 4 bits give the packed type only with RGBA; otherwise the type is left alone.
        {PF_RGB, 4, GL_RGB, 0x1234},
        {PF_RGBA_ALT, 8, GL_RGBA, GL_UNSIGNED_BYTE},
        {PF_RGB_ALT, 32, GL_RGB, GL_UNSIGNED_INT},
        {PF_DEPTH, 16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {PF_PVRTC_RGBA_4BPP, 8, 0x8C02, GL_UNSIGNED_BYTE},
        {ENUM_PixelFormat(42), 7, 0, 0x1234},
    };
    for (const SCase& c : cases)
    {
        TextureDescription d;
        d.format = c.format;
        d.bitsPerComponent = c.bits;
        // A marker that shows whether the call wrote the type; rows that expect 0x1234 require it
        // untouched.
        GLenum type = 0x1234;
        EXPECT_EQ(CTexture::GetInternalFormat(d, type), c.gl) << c.format;
        EXPECT_EQ(type, c.type) << c.format;
    }
}

// Copies parts of a 10 x 10 image into a 16 x 16 one and compares the whole destination, so a
// stray write outside the expected rectangle fails as well as a wrong copy.
TEST(PixelBlocks, CopyBlockExClipsToBothImages)
{
    struct SCase
    {
        const char* what;
        // The source end is exclusive: 4 to 7 is three columns. For the first case, a destination
        // x of -3 loses three columns, so seven are left starting at source column 3, and y = 8
        // leaves room for eight of the ten rows. A negative source corner moves the destination
        // instead: -2 at x = 5 starts writing at 7.
        int dstX, dstY, srcX0, srcY0, srcX1, srcY1;
        // Expected copy: destination rectangle and the source corner it comes from.
        int x0, y0, w, h, sx, sy;
    } cases[] = {
        {"whole source at (-3, 8)", -3, 8, 0, 0, 10, 10, 0, 8, 7, 8, 3, 0},
        {"inside", 2, 3, 0, 0, 10, 10, 2, 3, 10, 10, 0, 0},
        {"sub-rectangle", 0, 0, 4, 5, 7, 9, 0, 0, 3, 4, 4, 5},
        {"negative source corner", 5, 5, -2, -1, 4, 4, 7, 6, 4, 4, 0, 0},
        {"past the right edge", 12, 0, 0, 0, 10, 10, 12, 0, 4, 10, 0, 0},
        {"source end beyond its image", 0, 0, 8, 8, 30, 30, 0, 0, 2, 2, 8, 8},
        {"destination outside", 16, 0, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0},
        {"source corner outside", 0, 0, 10, 0, 12, 5, 0, 0, 0, 0, 0, 0},
        {"empty rectangle", 0, 0, 5, 5, 5, 9, 0, 0, 0, 0, 0, 0},
        {"negative shift past the far edge", 15, 0, -5, 0, 10, 10, 0, 0, 0, 0, 0, 0},
    };
    std::vector<uint8_t> src(10 * 10 * 2);
    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            // Each pixel stores its own column and row plus one, so 0 can only mean that nothing
            // was copied there.
            src[size_t(y * 10 + x) * 2] = uint8_t(x + 1);
            src[size_t(y * 10 + x) * 2 + 1] = uint8_t(y + 1);
        }
    }
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> dst(16 * 16 * 2, 0);
        // The last argument is the number of bytes per pixel.
        CBuffer::CopyBlockEx(dst.data(), 16, 16, c.dstX, c.dstY, src.data(), 10, 10, c.srcX0, c.srcY0, c.srcX1, c.srcY1, 2);
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                const bool inside = x >= c.x0 && x < c.x0 + c.w && y >= c.y0 && y < c.y0 + c.h;
                // In the first case, destination x = 2 must hold 3 + 2 + 1 = 6, the mark of source
                // column 5.
                const uint8_t ex = inside ? uint8_t(c.sx + (x - c.x0) + 1) : 0;
                const uint8_t ey = inside ? uint8_t(c.sy + (y - c.y0) + 1) : 0;
                ASSERT_EQ(dst[size_t(y * 16 + x) * 2], ex) << c.what << " at " << x << "," << y;
                ASSERT_EQ(dst[size_t(y * 16 + x) * 2 + 1], ey) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(PixelBlocks, FlipAndSwap)
{
    // Three rows of two one-byte pixels; with an odd count the middle row stays where it is.
    std::vector<uint8_t> rows = {1, 1, 2, 2, 3, 3};
    CBuffer::FlipY(rows.data(), 2, 3, 1);
    EXPECT_EQ(rows, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
    ColorRGBA px[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Red and blue change places while green and alpha stay; the arguments are two pixels wide and
    // one row high.
    CBuffer::SwapR_B(px, 2, 1);
    EXPECT_EQ(px[0].r, 3);
    EXPECT_EQ(px[0].b, 1);
    EXPECT_EQ(px[1].r, 7);
    EXPECT_EQ(px[1].a, 8);
}

TEST_F(TextureGL, PngMipMapsOnlyForPowersOfTwo)
{
    struct SCase
    {
        int w, h;
        bool mipmap, clamp;
        // Expected GL state. ES 2.0 can sample a texture whose sides are not powers of two only
        // with clamped edges and no mip levels, so the 100 x 64 case gets neither repeat nor
        // mip-mapping although it asks for both.
        GLint wrap, minFilter;
    } cases[] = {
        {100, 64, true, false, GL_CLAMP_TO_EDGE, GL_LINEAR},
        {64, 64, true, false, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR},
        {64, 64, true, true, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR},
        {64, 32, false, false, GL_REPEAT, GL_LINEAR},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> rgba(size_t(c.w) * c.h * 4, 255);
        const std::vector<uint8_t> png = EncodePng(rgba, c.w, c.h, false);
        CTexture* t = CTexture::LoadData_png(png.data(), int(png.size()), c.mipmap, c.clamp);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_nWidth, c.w);
        EXPECT_EQ(t->m_nHeight, c.h);
        EXPECT_FALSE(t->m_bFlipY);
        EXPECT_EQ(TexParameter(GL_TEXTURE_2D, t->m_idTexture, GL_TEXTURE_WRAP_S), c.wrap) << c.w;
        EXPECT_EQ(TexParameter(GL_TEXTURE_2D, t->m_idTexture, GL_TEXTURE_WRAP_T), c.wrap) << c.w;
        EXPECT_EQ(TexParameter(GL_TEXTURE_2D, t->m_idTexture, GL_TEXTURE_MIN_FILTER), c.minFilter) << c.w;
        // A texture loaded straight through CTexture is not in the cache, so the test has to
        // delete it.
        delete t;
    }
    // The rest of the array is zero; the bytes carry no PNG signature.
    const uint8_t junk[16] = {1, 2, 3};
    EXPECT_EQ(CTexture::LoadData_png(junk, sizeof(junk), false, false), nullptr);
}

TEST_F(TextureGL, PngAlphaIsPremultipliedOnUpload)
{
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (size_t i = 0; i < 16; ++i)
    {
        // Texels 0 to 7 are the first two rows and get alpha 128; the other two rows are opaque.
        const uint8_t px[4] = {200, 100, 50, uint8_t(i < 8 ? 128 : 255)};
        memcpy(&rgba[i * 4], px, 4);
    }
    const std::vector<uint8_t> png = EncodePng(rgba, 4, 4, true);
    for (bool premultiply : {true, false})
    {
        // Set before the load because the flag takes effect there. SetUp turns it back on for the
        // next test.
        CTexture::m_bPreMultiplyAlpha = premultiply;
        CTexture* t = CTexture::LoadData_png(png.data(), int(png.size()), false, true);
        ASSERT_NE(t, nullptr);
        const std::vector<uint8_t> back = ReadTexture(t->m_idTexture, 4, 4);
        // A texture read through a framebuffer comes back in upload order: file rows 0 and 1
        // hold the translucent texels.
        const uint8_t* translucent = &back[0];
        // Row 3, column 0. Its alpha is 255, so both runs expect the same colour.
        const uint8_t* opaque = &back[(3 * 4) * 4];
        if (premultiply)
        {
            // 200 * 128 / 255 is 100.4, kept as 100; the other two channels become 50 and 25 in
            // the same way. Alpha itself is never scaled.
            EXPECT_EQ(translucent[0], 100);
            EXPECT_EQ(translucent[1], 50);
            EXPECT_EQ(translucent[2], 25);
        }
        else
        {
            EXPECT_EQ(translucent[0], 200);
            EXPECT_EQ(translucent[1], 100);
        }
        EXPECT_EQ(translucent[3], 128);
        EXPECT_EQ(opaque[0], 200);
        EXPECT_EQ(opaque[1], 100);
        EXPECT_EQ(opaque[2], 50);
        EXPECT_EQ(opaque[3], 255);
        delete t;
    }
}

TEST_F(TextureGL, CacheSharesOneObjectPerKeyAndReadsOnce)
{
    // Installed before the first load so that the read behind it is counted.
    SetHostFileReader(CountingReader);
    std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    WriteFile(kWork + "cached.png", EncodePng(rgba, 8, 8, true));
    const std::string full = kWork + "cached.png";

    CTexture* a = CCache::LoadTexture(full.c_str(), true, false);
    ASSERT_NE(a, nullptr);
    // Other mipmap and clamp arguments still find the same entry: they are not part of the key,
    // and the first load decides how the texture is set up.
    CTexture* b = CCache::LoadTexture(full.c_str(), false, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_reads[full], 1);
    // Being in the cache adds no reference; only holders count.
    EXPECT_EQ(a->m_nRef, 0);
    EXPECT_EQ(a->m_strName, full);
    ASSERT_EQ(CCache::m_vCacheTexture.size(), 1u);

    // A relative spelling under the current path is the same key.
    const std::string previous = CDirectory::m_strPathCurrent;
    // Drops the trailing slash of kWork, so the current path is a bare directory name.
    CDirectory::m_strPathCurrent = kWork.substr(0, kWork.size() - 1);
    EXPECT_EQ(CCache::LoadTexture("cached.png", false, false), a);
    // The current path is static, so it is put back for whatever runs next.
    CDirectory::m_strPathCurrent = previous;

    // With the home path set, keys are relative to it.
    m_host->m_strHomePath = std::string(V3D_BINARY_DIR);
    EXPECT_EQ(CCache::GetCacheKey(full.c_str(), nullptr), "textures-work/cached.png");
    m_host->m_strHomePath.clear();

    // Counting: attach, assign, detach; nothing is freed until a purge.
    CTexture* holder = nullptr;
    a->AssignTo(holder);
    EXPECT_EQ(holder, a);
    EXPECT_EQ(a->m_nRef, 1);
    // Assigning to a pointer that already holds this object does not count twice.
    a->AssignTo(holder);
    EXPECT_EQ(a->m_nRef, 1);
    CCache* base = nullptr;
    // A second holder, typed as the base class, adds its own reference.
    a->AssignCache(base);
    EXPECT_EQ(a->m_nRef, 2);

    WriteFile(kWork + "other.png", EncodePng(rgba, 8, 8, true));
    CTexture* other = CCache::LoadTexture((kWork + "other.png").c_str(), false, false);
    ASSERT_NE(other, nullptr);
    // With true only entries without references go: other has 0 and is deleted, a has 2 and stays.
    // The result is the number deleted.
    EXPECT_EQ(CCache::DeleteAllCache(true), 1);
    EXPECT_EQ(CCache::FindInCache(CCache::m_vCacheTexture, (kWork + "other.png")), nullptr);
    EXPECT_EQ(CCache::FindInCache(CCache::m_vCacheTexture, full), a);
    // One detach for each of the two holders.
    a->DetachCache();
    a->DetachCache();
    EXPECT_EQ(a->m_nRef, 0);
    EXPECT_EQ(CCache::DeleteAllCache(false), 1);
    EXPECT_TRUE(CCache::m_vCacheTexture.empty());
}

// An unreadable file is logged, while a file with an unsupported extension, or with none, gives
// null silently. No failed load leaves a cache entry.
TEST_F(TextureGL, UnreadableAndUnknownFilesGiveNull)
{
    EXPECT_EQ(CCache::LoadTexture((kWork + "missing.png").c_str(), false, false), nullptr);
    EXPECT_TRUE(m_host->HasLog("Texture::LoadFile [" + kWork + "missing.png] fail!"));
    EXPECT_TRUE(CCache::m_vCacheTexture.empty());
    // Taken after the first failure, so the last check sees only lines added by the two
    // unsupported files.
    const size_t lines = m_host->m_vLog.size();
    WriteFile(kWork + "image.dds", {1, 2, 3, 4});
    EXPECT_EQ(CTexture::LoadFile((kWork + "image.dds").c_str(), false, false), nullptr);
    WriteFile(kWork + "noext", {1, 2, 3, 4});
    EXPECT_EQ(CTexture::LoadFile((kWork + "noext").c_str(), false, false), nullptr);
    EXPECT_EQ(m_host->m_vLog.size(), lines);
}

// Follows the tool files through to GL and compares the uploaded texels with the pictures used for
// the decoder alone.
TEST_F(TextureGL, ToolPvrFilesUploadDecoded)
{
    struct SCase
    {
        const char* file;
        const char* golden;
        int size;
    } cases[] = {{"Belt.pvr", "Belt_level0.png", 32}, {"ui_bg.pvr", "ui_bg.png", 512}};
    for (const SCase& c : cases)
    {
        struct stat st;
        if (stat((kExternal + c.file).c_str(), &st) != 0)
        {
            GTEST_SKIP() << "no ../shared/fixtures/external beside the project";
        }
        CTexture* t = CTexture::LoadFile((kExternal + c.file).c_str(), false, false);
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_EQ(t->m_nWidth, c.size);
        EXPECT_EQ(t->m_nHeight, c.size);
        // PVR textures are marked as flipped, unlike those loaded from PNG.
        EXPECT_TRUE(t->m_bFlipY);
        EXPECT_FALSE(t->m_bCubemap);
        EXPECT_EQ(TexParameter(GL_TEXTURE_2D, t->m_idTexture, GL_TEXTURE_WRAP_S), GL_REPEAT);
        // What GL holds is the decoded picture, rows in file order.
        const std::vector<uint8_t> back = ReadTexture(t->m_idTexture, c.size, c.size);
        std::vector<uint8_t> golden;
        uint32_t gw = 0;
        uint32_t gh = 0;
        ASSERT_TRUE(ReadPngRGBA(kGolden + c.golden, golden, gw, gh));
        EXPECT_LE(MaxChannelDifference(back, golden), 1) << c.file;
        delete t;
    }
}

TEST_F(TextureGL, SixFacePvrBecomesAClampedCubeMap)
{
    const uint8_t colours[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                   {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    std::vector<std::vector<uint8_t>> faces(6);
    std::vector<const uint8_t*> pointers;
    for (int f = 0; f < 6; ++f)
    {
        for (int i = 0; i < 8 * 8; ++i)
        {
            faces[f].insert(faces[f].end(), colours[f], colours[f] + 4);
        }
        // The pointer is taken once the face is complete, since growing the vector may move it.
        pointers.push_back(faces[f].data());
    }
    for (EPVRPixelKind kind : {PVRK_RGBA8888, PVRK_PVRTC4_RGB})
    {
        SPVRWriteImage image;
        ASSERT_TRUE(PVRBuildImage(pointers, 8, 8, kind, true, image));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(PVRWriteV3(image, bytes));
        WriteFile(kWork + "cube.pvr", bytes);
        // Clamping is not requested here; the loader applies it because the file holds a cube map.
        CTexture* t = CTexture::LoadFile((kWork + "cube.pvr").c_str(), false, false);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->m_bCubemap);
        EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, t->m_idTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP, t->m_idTexture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        for (int f = 0; f < 6; ++f)
        {
            // GL numbers the six face targets consecutively from +X, so f selects the face in the
            // order +X, -X, +Y, -Y, +Z, -Z.
            const std::vector<uint8_t> back = ReadTexture(t->m_idTexture, 8, 8, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f));
            for (int ch = 0; ch < 3; ++ch)
            {
                EXPECT_NEAR(back[ch], colours[f][ch], 8) << "kind " << kind << " face " << f;
            }
        }
        delete t;
    }
    // A file the loader refuses gives null.
    WriteFile(kWork + "bad.pvr", {0x34, 0, 0, 0, 1, 2, 3});
    // Seven bytes are far too few for a header of either generation.
    EXPECT_EQ(CTexture::LoadFile((kWork + "bad.pvr").c_str(), false, false), nullptr);
}

TEST_F(TextureGL, PvrtcDescriptionsUploadEveryLevel)
{
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < 256; ++i)
    {
        rgba[i * 4] = uint8_t(i);
        rgba[i * 4 + 1] = uint8_t(255 - i);
        rgba[i * 4 + 2] = 90;
        rgba[i * 4 + 3] = 255;
    }
    SPVRWriteImage image;
    ASSERT_TRUE(PVRBuildImage({rgba.data()}, 16, 16, PVRK_PVRTC4_RGB, true, image));
    std::vector<uint8_t> levels;
    // The levels are laid end to end, base level first, because the description has a single
    // buffer pointer for the whole chain.
    for (const std::vector<uint8_t>& level : image.data)
    {
        levels.insert(levels.end(), level.begin(), level.end());
    }
    TextureDescription desc;
    desc.format = PF_PVRTC_RGB_4BPP;
    desc.bitsPerComponent = 8;
    desc.bitsPerPixel = 4;
    desc.width = 16;
    desc.height = 16;
    desc.mipLevels = int16_t(image.levels);
    // The description only borrows the bytes, so levels must stay alive through GenTexture.
    desc.buffer = levels.data();
    CTexture t;
    ASSERT_TRUE(t.GenTexture(desc, true, false));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, t.m_idTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // The filter check above holds either way, but what follows can run only where the levels were
    // decoded before upload.
    if (PVRTHasPVRTCExtension())
    {
        GTEST_SKIP() << "this GL samples PVRTC itself; compressed levels cannot be read back";
    }
    // Without GL support for PVRTC the levels arrive decoded.
    std::vector<uint8_t> expected(16 * 16 * 4);
    ASSERT_TRUE(PVRTDecompressPVRTC(image.data[0].data(), image.data[0].size(), false, 16, 16, expected.data()));
    // The upload must match the decoder's own output for level 0 byte for byte, so no tolerance is
    // given.
    EXPECT_EQ(ReadTexture(t.m_idTexture, 16, 16), expected);
}

TEST_F(TextureGL, GeneratedTextures)
{
    CTexture::InitDefaultWhite();
    ASSERT_NE(CTexture::m_pTexDefaultWhite, nullptr);
    CTexture* white = CTexture::m_pTexDefaultWhite;
    // A second call keeps the existing texture; a new one would leave the first without an owner.
    CTexture::InitDefaultWhite();
    EXPECT_EQ(CTexture::m_pTexDefaultWhite, white);
    EXPECT_EQ(white->m_nWidth, 1);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, white->m_idTexture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    const std::vector<uint8_t> px = ReadTexture(white->m_idTexture, 1, 1);
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 255, 255, 255}));
    delete white;
    // Cleared after the delete, so a later InitDefaultWhite makes a new texture instead of keeping
    // a dangling pointer.
    CTexture::m_pTexDefaultWhite = nullptr;

    CTexture* color = CTexture::GenerateTexColor(100, 60);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->m_nWidth, 100);
    // 100 x 60 is not a power of two in either direction, so repeat is not available.
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, color->m_idTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    delete color;
    CTexture* depth = CTexture::GenerateTexDepth(64, 64);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, depth->m_idTexture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    delete depth;

    // The normalisation cube map: the middle of +X points along +X, of -Z along -Z.
    CTexture* norm = CTexture::GenerateCubemapNormalisation(16);
    ASSERT_NE(norm, nullptr);
    EXPECT_TRUE(norm->m_bCubemap);
    std::vector<uint8_t> face = ReadTexture(norm->m_idTexture, 16, 16, GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    // Directions from -1 to 1 are stored as 0 to 255, so about 127 means zero. Texel (8, 8) of 16
    // lies half a texel off the centre, at 8.5 / 16 * 2 - 1 = 0.0625, which shifts the side
    // components by about 8 and explains the tolerance of 12.
    const uint8_t* mid = &face[(8 * 16 + 8) * 4];
    EXPECT_GE(mid[0], 250);
    EXPECT_NEAR(mid[1], 127, 12);
    EXPECT_NEAR(mid[2], 127, 12);
    face = ReadTexture(norm->m_idTexture, 16, 16, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
    mid = &face[(8 * 16 + 8) * 4];
    // Blue close to 0 is a z component close to -1.
    EXPECT_LE(mid[2], 5);
    delete norm;
}

TEST_F(TextureGL, CpuTexturesTakePixelBlocksOfTheirOwnSize)
{
    CTextureDC dc(16, 16);
    EXPECT_TRUE(dc.m_bFlipY);
    EXPECT_NE(dc.m_idTexture, 0u);
    EXPECT_STREQ(dc.m_font.m_strFont, "Helvetica");
    EXPECT_FLOAT_EQ(dc.m_font.m_fSize, 16.0f);
    EXPECT_EQ(dc.m_font.m_numLine, 1);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, dc.m_idTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    TextureDescription red;
    ASSERT_TRUE(red.InitBuffer(4, 4, PF_RGBA));
    // Clearing green and blue makes the block red, which relies on InitBuffer having filled it
    // with 255.
    for (int i = 0; i < 16; ++i)
    {
        red.buffer[i * 4 + 1] = 0;
        red.buffer[i * 4 + 2] = 0;
    }
    TextureDescription grey;
    ASSERT_TRUE(grey.InitBuffer(4, 4, PF_LUMINANCE));
    // A block in another pixel format is refused.
    EXPECT_FALSE(dc.SetBuffer(grey, 0, 0, true));
    // The 4 x 4 block at (14, 2) sticks out of the 16-wide texture. Columns 14 and 15 of rows 2 to
    // 5 are written, and the call still succeeds.
    EXPECT_TRUE(dc.SetBuffer(red, 14, 2, true));
    const std::vector<uint8_t> back = ReadTexture(dc.m_idTexture, 16, 16);
    auto at = [&](int x, int y) { return &back[size_t(y * 16 + x) * 4]; };
    EXPECT_EQ(at(14, 2)[1], 0);
    EXPECT_EQ(at(15, 5)[1], 0);
    // The neighbours just left of and below the block keep the white the texture started with.
    EXPECT_EQ(at(13, 2)[1], 255);
    EXPECT_EQ(at(14, 6)[1], 255);
    EXPECT_EQ(at(15, 5)[0], 255);
    // These descriptions own their buffers and are released by hand.
    red.DeInitBuffer();
    grey.DeInitBuffer();

    // A host that refuses the bytes leaves an empty object.
    const uint8_t junk[4] = {1, 2, 3, 4};
    // Refused bytes still give an object, so a caller has to look at m_idTexture or the buffer and
    // not only at the pointer.
    CTextureDC* empty = CTextureDC::LoadData(junk, 4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_idTexture, 0u);
    EXPECT_EQ(empty->m_desc.buffer, nullptr);
    delete empty;
}

// Installs its own host by hand because it needs CImageHost's decoder and counters. The earlier
// pointer must be put back at the end, as host lives on this test's stack.
TEST(TextureHost, JpegAndBmpGoThroughTheHostDecoder)
{
    CTestGLContext gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    CImageHost host;
    IResourceManager* previous = CAppEngine::m_pResource;
    CAppEngine::m_pResource = &host;
    mkdir(kWork.c_str(), 0755);
    const std::vector<uint8_t> image = {'I', 'M', 'G', 4, 2};
    // The upper-case extension shows that the choice of loader ignores case.
    WriteFile(kWork + "photo.JPG", image);
    CTexture* t = CTexture::LoadFile((kWork + "photo.JPG").c_str(), true, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nWidth, 4);
    EXPECT_EQ(t->m_nHeight, 2);
    // Each accepted image is released exactly once; the counts below build on this one.
    EXPECT_EQ(host.m_nUnloads, 1);
    // No premultiplication on this path: the host's bytes arrive as they were.
    const std::vector<uint8_t> back = ReadTexture(t->m_idTexture, 4, 2);
    EXPECT_EQ(back[0], 77);
    EXPECT_EQ(back[3], 77);
    delete t;
    WriteFile(kWork + "bad.bmp", {'B', 'M', 0, 0, 0});
    EXPECT_EQ(CTexture::LoadFile((kWork + "bad.bmp").c_str(), false, false), nullptr);
    // Unchanged, because the host refused the bytes and lent nothing.
    EXPECT_EQ(host.m_nUnloads, 1);
    // An empty image the host accepts is released and gives null.
    WriteFile(kWork + "empty.bmp", {'I', 'M', 'G', 0, 0});
    EXPECT_EQ(CTexture::LoadFile((kWork + "empty.bmp").c_str(), false, false), nullptr);
    EXPECT_EQ(host.m_nUnloads, 2);

    // A CPU texture keeps its own copy of the host's pixels.
    CTextureDC* dc = CTextureDC::LoadData(image.data(), int(image.size()));
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->m_desc.ownsBuffer);
    EXPECT_NE(dc->m_desc.buffer, host.m_pixels.data());
    // UnloadImage overwrote the host's pixels with 0xEE, so 77 here proves the copy was made
    // before the release.
    EXPECT_EQ(dc->m_desc.buffer[0], 77);
    EXPECT_EQ(host.m_nUnloads, 3);
    EXPECT_NE(dc->m_idTexture, 0u);
    delete dc;
    const std::vector<uint8_t> empty = {'I', 'M', 'G', 0, 3};
    // An accepted image without area gives null, unlike refused bytes, which give an empty object.
    EXPECT_EQ(CTextureDC::LoadData(empty.data(), int(empty.size())), nullptr);
    EXPECT_EQ(host.m_nUnloads, 4);
    CAppEngine::m_pResource = previous;
}

// Checks that the host receives the text and the font size, and that what it draws into the CPU
// buffer is uploaded to GL.
TEST(TextureHost, TextLabelsAndViewsAreDrawnByTheHost)
{
    CTestGLContext gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    CImageHost host;
    IResourceManager* previous = CAppEngine::m_pResource;
    CAppEngine::m_pResource = &host;
    CTextureDC dc(8, 4);
    dc.m_font.m_fSize = 22.0f;
    // Set to the opposite value first, so the check below shows that SetTextLabel turns it on.
    dc.m_bFlipY = false;
    dc.SetTextLabel("Score 12");
    EXPECT_EQ(host.m_strLastText, "Score 12");
    EXPECT_FLOAT_EQ(host.m_fLastSize, 22.0f);
    EXPECT_TRUE(dc.m_bFlipY);
    // The label cleared the buffer to transparent black before the host drew its first row.
    std::vector<uint8_t> back = ReadTexture(dc.m_idTexture, 8, 4);
    // Alpha of the first texel, in the row the host filled.
    EXPECT_EQ(back[3], 255);
    EXPECT_EQ(back[(8 * 2) * 4 + 3], 0);
    EXPECT_EQ(back[(8 * 2) * 4], 0);
    dc.SetResourceView();
    back = ReadTexture(dc.m_idTexture, 8, 4);
    // The host writes each pixel's index into red, so the sixth texel holds 5.
    EXPECT_EQ(back[5 * 4], 5);
    CAppEngine::m_pResource = previous;
}
