/*
 * Turns RGBA pixels into texture images and serialises those into PVR containers, version 3 or
 * legacy. PVRBuildImage prepares the data: it makes a mip chain for each face, then has
 * PVRConvertRGBA turn each level it keeps into the target kind. Both writers put the image through
 * the same Check before appending a byte, so out stays empty after a refusal. No state survives a
 * call, but the slice order, level * faces + face, is shared by the builder, Check and both
 * writers and must change in all of them together.
 */
#include "tools/powervr_write/pvr_writer.h"

#include <cstdio>
#include <cstring>

#include "tools/powervr_write/pvrtc_encode.h"

namespace
{

// The constant false lets a caller set the reason and fail in one return statement; a null error
// simply drops the reason.
bool Refuse(std::string* error, const std::string& why)
{
    if (error)
    {
        *error = why;
    }
    return false;
}

// Appends the bytes in the host's own order, so a little-endian machine stores 0x01020304 as 04 03
// 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

void Put64(std::vector<uint8_t>& out, uint64_t v)
{
    uint8_t b[8];
    memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
}

// An edge halves with each level but stops at 1: a 16 x 4 image at level 3 is 2 x 1, because 4 >>
// 3 would give 0.
uint32_t LevelEdge(uint32_t edge, uint32_t level)
{
    return (edge >> level) ? (edge >> level) : 1;
}

// The order of the tests matters: the size, face and level limits come first, so that the slice
// loop at the end works only with counts and shifts already known to be in range.
bool Check(const SPVRWriteImage& image, std::string* error)
{
    if (PVRBitsPerPixel(image.kind) == 0)
    {
        return Refuse(error, "unknown pixel kind");
    }
    if (image.width == 0 || image.height == 0 || image.width > PVR_MAX_EDGE || image.height > PVR_MAX_EDGE)
    {
        return Refuse(error, "image size out of range");
    }
    if (PVRIsPVRTC(image.kind) &&
        ((image.width & (image.width - 1)) != 0 || (image.height & (image.height - 1)) != 0))
    {
        return Refuse(error, "PVRTC needs power-of-two sizes");
    }
    if (image.faces != 1 && image.faces != 6)
    {
        return Refuse(error, "face count is neither 1 nor 6");
    }
    if (image.faces == 6 && image.width != image.height)
    {
        return Refuse(error, "cube map faces must be square");
    }
    // The longer edge decides how many levels can exist. For 8 x 2 the loop halves 8 three times,
    // so possible is 4: 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    uint32_t largest = image.width > image.height ? image.width : image.height;
    uint32_t possible = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++possible;
    }
    if (image.levels == 0 || image.levels > possible)
    {
        return Refuse(error, "level count out of range");
    }
    // This has to precede the loop below, which indexes data by level and face without a bounds
    // test.
    if (image.data.size() != size_t(image.levels) * image.faces)
    {
        return Refuse(error, "data holds a different number of slices than levels x faces");
    }
    for (uint32_t level = 0; level < image.levels; ++level)
    {
        const uint64_t bytes = PVRLevelSize(image.kind, LevelEdge(image.width, level), LevelEdge(image.height, level));
        for (uint32_t face = 0; face < image.faces; ++face)
        {
            if (image.data[size_t(level) * image.faces + face].size() != bytes)
            {
                return Refuse(error, "level " + std::to_string(level) + " face " + std::to_string(face) +
                                         " has the wrong byte count");
            }
        }
    }
    return true;
}

} // namespace

bool PVRWriteV3(const SPVRWriteImage& image, std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    if (!Check(image, error))
    {
        return false;
    }
    uint64_t pixelFormat = 0;
    uint32_t channelType = 0;
    PVRKindToV3(image.kind, pixelFormat, channelType);
    // The header is 52 bytes: eleven 32-bit fields and the 64-bit pixel format. Height goes before
    // width, and the last field says that no metadata follows, so pixel data starts right after
    // it.
    Put32(out, PVRTEX3_IDENT);
    Put32(out, 0);
    Put64(out, pixelFormat);
    Put32(out, 0);
    Put32(out, channelType);
    Put32(out, image.height);
    Put32(out, image.width);
    Put32(out, 1);
    Put32(out, 1);
    Put32(out, image.faces);
    Put32(out, image.levels);
    Put32(out, 0);
    // Version 3 stores all faces of a level before the next level, which is already the order of
    // data, so the slices go out as they stand.
    for (const std::vector<uint8_t>& slice : image.data)
    {
        out.insert(out.end(), slice.begin(), slice.end());
    }
    return true;
}

bool PVRWriteLegacy(const SPVRWriteImage& image, std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    if (!Check(image, error))
    {
        return false;
    }
    const bool pvrtc = PVRIsPVRTC(image.kind);
    // Only kinds that carry alpha belong in this list. A new kind with alpha must be added here,
    // or its file gets neither the alpha flag nor the alpha mask.
    const bool alpha = image.kind == PVRK_PVRTC2_RGBA || image.kind == PVRK_PVRTC4_RGBA ||
                       image.kind == PVRK_RGBA8888 || image.kind == PVRK_BGRA8888 || image.kind == PVRK_RGBA4444 ||
                       image.kind == PVRK_RGBA5551 || image.kind == PVRK_LA88 || image.kind == PVRK_A8;
    uint32_t flags = PVRKindToLegacy(image.kind);
    if (image.levels > 1)
    {
        flags |= PVRTEX_MIPMAP;
    }
    if (pvrtc)
    {
        // PVRTCEncodeRGBA places its blocks by PVRTwiddleIndex, and this flag records that order.
        flags |= PVRTEX_TWIDDLE;
    }
    if (image.faces == 6)
    {
        flags |= PVRTEX_CUBEMAP;
    }
    if (alpha)
    {
        flags |= PVRTEX_ALPHA;
    }
    // Adding up face 0 is enough, since Check made every face match the same size at each level. A
    // 4 x 4 RGBA8888 cube map with 3 levels has 64 + 16 + 4 = 84 bytes a face, 504 in all.
    uint64_t faceBytes = 0;
    for (uint32_t level = 0; level < image.levels; ++level)
    {
        faceBytes += image.data[size_t(level) * image.faces].size();
    }
    Put32(out, PVRTEX_LEGACY_V2_SIZE);
    Put32(out, image.height);
    Put32(out, image.width);
    // The legacy header counts the levels below the base, so an image with 4 levels stores 3 and
    // one without mipmaps stores 0.
    Put32(out, image.levels - 1);
    Put32(out, flags);
    Put32(out, uint32_t(faceBytes * image.faces));
    Put32(out, PVRBitsPerPixel(image.kind));
    // Channel masks are informative only; the alpha mask doubles as the PVRTC alpha marker.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, alpha ? 1u : 0u);
    Put32(out, PVRTEX_IDENTIFIER);
    Put32(out, image.faces);
    // Legacy files keep each face whole: its levels one after another, then the next face.
    for (uint32_t face = 0; face < image.faces; ++face)
    {
        for (uint32_t level = 0; level < image.levels; ++level)
        {
            const std::vector<uint8_t>& slice = image.data[size_t(level) * image.faces + face];
            out.insert(out.end(), slice.begin(), slice.end());
        }
    }
    return true;
}

bool PVRWriteBytesToFile(const std::vector<uint8_t>& bytes, const char* path, std::string* error)
{
    FILE* f = path ? fopen(path, "wb") : nullptr;
    if (!f)
    {
        return Refuse(error, std::string("cannot create ") + (path ? path : "(null)"));
    }
    // Buffered bytes may reach the disk only at fclose, so its result counts too. Keeping the two
    // calls in separate statements closes the file even after a short write. A failure here can
    // leave a partial file behind.
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = fclose(f) == 0;
    return (ok && closed) || Refuse(error, std::string("cannot write ") + path);
}

// rgba must not point into out, which is cleared and resized before the pixels are read.
bool PVRConvertRGBA(const uint8_t* rgba, uint32_t width, uint32_t height, EPVRPixelKind kind,
                    std::vector<uint8_t>& out)
{
    out.clear();
    if (!rgba || width == 0 || height == 0 || width > PVR_MAX_EDGE || height > PVR_MAX_EDGE)
    {
        return false;
    }
    // PVRTC has to leave here: it has no whole bytes per pixel, so its 2 or 4 bits divided by 8
    // would give 0 below.
    if (PVRIsPVRTC(kind))
    {
        return PVRTCEncodeRGBA(rgba, width, height, PVRIs2bpp(kind), out);
    }
    const uint32_t bytes = PVRBitsPerPixel(kind) / 8;
    if (bytes == 0)
    {
        return false;
    }
    const size_t count = size_t(width) * height;
    out.resize(count * bytes);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* s = rgba + i * 4;
        uint8_t* d = out.data() + i * bytes;
        uint16_t v = 0;
        switch (kind)
        {
        case PVRK_RGBA8888:
            memcpy(d, s, 4);
            break;
        case PVRK_BGRA8888:
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
            break;
        case PVRK_RGB888:
            memcpy(d, s, 3);
            break;
        case PVRK_RGB565:
            // Adding 127 before dividing by 255 rounds to the nearest step. For (255, 128, 0) red
            // becomes 31, green 8191 / 255 = 32 and blue 0, packed as 0xFC00.
            v = uint16_t((s[0] * 31 + 127) / 255 << 11 | (s[1] * 63 + 127) / 255 << 5 | (s[2] * 31 + 127) / 255);
            break;
        case PVRK_RGBA4444:
            // A 4-bit step is worth 17, as 15 * 17 = 255, so adding 8 rounds to nearest: 128 gives
            // 136 / 17 = 8.
            v = uint16_t((s[0] + 8) / 17 << 12 | (s[1] + 8) / 17 << 8 | (s[2] + 8) / 17 << 4 | (s[3] + 8) / 17);
            break;
        case PVRK_RGBA5551:
            v = uint16_t((s[0] * 31 + 127) / 255 << 11 | (s[1] * 31 + 127) / 255 << 6 |
                         (s[2] * 31 + 127) / 255 << 1 | (s[3] >= 128 ? 1 : 0));
            break;
        case PVRK_L8:
            // The weights add up to 256, so the shift by 8 keeps white at exactly 255.
            d[0] = uint8_t((s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8);
            break;
        case PVRK_LA88:
            d[0] = uint8_t((s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8);
            d[1] = s[3];
            break;
        case PVRK_A8:
            d[0] = s[3];
            break;
        default:
            return false;
        }
        // The packed 16-bit kinds leave their result in v. LA88 also takes two bytes but has
        // written them already, and copying v, still 0, would wipe them.
        if (bytes == 2 && kind != PVRK_LA88)
        {
            memcpy(d, &v, 2);
        }
    }
    return true;
}

std::vector<std::vector<uint8_t>> PVRMakeMipChainRGBA(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    std::vector<std::vector<uint8_t>> levels;
    if (!rgba || width == 0 || height == 0 || width > PVR_MAX_EDGE || height > PVR_MAX_EDGE)
    {
        return levels;
    }
    levels.emplace_back(rgba, rgba + size_t(width) * height * 4);
    uint32_t w = width;
    uint32_t h = height;
    while (w > 1 || h > 1)
    {
        const uint32_t nw = w > 1 ? w / 2 : 1;
        const uint32_t nh = h > 1 ? h / 2 : 1;
        // src refers to an element of levels, so dst is built separately and appended only after
        // the last read; push_back may reallocate and leave src dangling.
        const std::vector<uint8_t>& src = levels.back();
        std::vector<uint8_t> dst(size_t(nw) * nh * 4);
        for (uint32_t y = 0; y < nh; ++y)
        {
            for (uint32_t x = 0; x < nw; ++x)
            {
                // The clamps keep a box inside the image once one edge is down to 1. With h = 1,
                // y0 and y1 are both 0, so the single row counts twice and the divisor stays 4.
                const uint32_t x0 = x * 2 < w ? x * 2 : w - 1;
                const uint32_t x1 = x * 2 + 1 < w ? x * 2 + 1 : w - 1;
                const uint32_t y0 = y * 2 < h ? y * 2 : h - 1;
                const uint32_t y1 = y * 2 + 1 < h ? y * 2 + 1 : h - 1;
                for (int c = 0; c < 4; ++c)
                {
                    const int sum = src[(size_t(y0) * w + x0) * 4 + c] + src[(size_t(y0) * w + x1) * 4 + c] +
                                    src[(size_t(y1) * w + x0) * 4 + c] + src[(size_t(y1) * w + x1) * 4 + c];
                    dst[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
            }
        }
        levels.push_back(std::move(dst));
        w = nw;
        h = nh;
    }
    return levels;
}

bool PVRBuildImage(const std::vector<const uint8_t*>& facesRGBA, uint32_t width, uint32_t height,
                   EPVRPixelKind kind, bool mipmaps, SPVRWriteImage& image, std::string* error)
{
    image = SPVRWriteImage();
    if (facesRGBA.size() != 1 && facesRGBA.size() != 6)
    {
        return Refuse(error, "give 1 face or 6");
    }
    // Each face gets its full chain even when mipmaps is off, and an empty chain is how a null
    // face or a bad size shows up.
    std::vector<std::vector<std::vector<uint8_t>>> chains;
    for (const uint8_t* face : facesRGBA)
    {
        chains.push_back(PVRMakeMipChainRGBA(face, width, height));
        if (chains.back().empty())
        {
            return Refuse(error, "bad face or size");
        }
    }
    image.kind = kind;
    image.width = width;
    image.height = height;
    image.faces = uint32_t(facesRGBA.size());
    image.levels = mipmaps ? uint32_t(chains[0].size()) : 1;
    image.data.resize(size_t(image.levels) * image.faces);
    for (uint32_t level = 0; level < image.levels; ++level)
    {
        for (uint32_t face = 0; face < image.faces; ++face)
        {
            // Each level is converted from its RGBA version, so rounding and compression losses do
            // not build up down the chain. The indices swap here: face 2 of level 1 in a cube map
            // lands in data[8].
            if (!PVRConvertRGBA(chains[face][level].data(), LevelEdge(width, level), LevelEdge(height, level), kind,
                                image.data[size_t(level) * image.faces + face]))
            {
                return Refuse(error, "conversion to the pixel kind failed");
            }
        }
    }
    return true;
}
