/*
 * Turns the bytes of a PVR file, from either header generation, into one common description and
 * decodes its pixels to RGBA. PVRTTextureParse reads the header, maps its format code to an
 * EPVRPixelKind, checks sizes and counts, then walks the image data to record one slice per level
 * and face. PVRTTextureDecodeRGBA works from that result, so a successful parse has to come first.
 * Slices point into the caller's buffer rather than copying it, so the buffer must outlive any use
 * of them. The kind is the common key from which bit counts and the codes of both header
 * generations are looked up.
 */
#include "platform/powervr/pvr_format.h"

#include <cstring>

#include "platform/powervr/pvrtc.h"

namespace
{

// Copied with memcpy because the address need not be aligned for a 32-bit read. The bytes are
// taken in the host's own order.
uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

// A power of two has one bit set, so clearing its lowest set bit leaves 0: 8 & 7 is 0, but 12 & 11
// is 8. Zero would pass that test too and is ruled out first.
bool IsPow2(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

struct SKindV3
{
    EPVRPixelKind kind;
    uint64_t format;
};

// Serves both PVRKindToV3 and PVRKindFromV3, so the two directions cannot disagree on a format. A
// new kind that packs a pixel into 16 bits must also join the packed tests in both functions, or
// it is treated as having byte channels.
const SKindV3 kUncompressedV3[] = {
    {PVRK_RGBA8888, PVRTGENPIXELID4('r', 'g', 'b', 'a', 8, 8, 8, 8)},
    {PVRK_BGRA8888, PVRTGENPIXELID4('b', 'g', 'r', 'a', 8, 8, 8, 8)},
    {PVRK_RGB888, PVRTGENPIXELID4('r', 'g', 'b', 0, 8, 8, 8, 0)},
    {PVRK_RGB565, PVRTGENPIXELID4('r', 'g', 'b', 0, 5, 6, 5, 0)},
    {PVRK_RGBA4444, PVRTGENPIXELID4('r', 'g', 'b', 'a', 4, 4, 4, 4)},
    {PVRK_RGBA5551, PVRTGENPIXELID4('r', 'g', 'b', 'a', 5, 5, 5, 1)},
    {PVRK_L8, PVRTGENPIXELID4('l', 0, 0, 0, 8, 0, 0, 0)},
    {PVRK_LA88, PVRTGENPIXELID4('l', 'a', 0, 0, 8, 8, 0, 0)},
    {PVRK_A8, PVRTGENPIXELID4('a', 0, 0, 0, 8, 0, 0, 0)},
};

bool Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

} // namespace

// Relies on the four PVRTC kinds being neighbours in EPVRPixelKind; a kind inserted between them
// would be taken for PVRTC.
bool PVRIsPVRTC(EPVRPixelKind kind)
{
    return kind >= PVRK_PVRTC2_RGB && kind <= PVRK_PVRTC4_RGBA;
}

bool PVRIs2bpp(EPVRPixelKind kind)
{
    return kind == PVRK_PVRTC2_RGB || kind == PVRK_PVRTC2_RGBA;
}

uint32_t PVRBitsPerPixel(EPVRPixelKind kind)
{
    switch (kind)
    {
    case PVRK_PVRTC2_RGB:
    case PVRK_PVRTC2_RGBA:
        return 2;
    case PVRK_PVRTC4_RGB:
    case PVRK_PVRTC4_RGBA:
        return 4;
    case PVRK_L8:
    case PVRK_A8:
        return 8;
    case PVRK_RGB565:
    case PVRK_RGBA4444:
    case PVRK_RGBA5551:
    case PVRK_LA88:
        return 16;
    case PVRK_RGB888:
        return 24;
    case PVRK_RGBA8888:
    case PVRK_BGRA8888:
        return 32;
    default:
        return 0;
    }
}

bool PVRKindToV3(EPVRPixelKind kind, uint64_t& pixelFormat, uint32_t& channelType)
{
    switch (kind)
    {
    case PVRK_PVRTC2_RGB:
        pixelFormat = ePVRTPF_PVRTCI_2bpp_RGB;
        channelType = ePVRTVarTypeUnsignedByteNorm;
        return true;
    case PVRK_PVRTC2_RGBA:
        pixelFormat = ePVRTPF_PVRTCI_2bpp_RGBA;
        channelType = ePVRTVarTypeUnsignedByteNorm;
        return true;
    case PVRK_PVRTC4_RGB:
        pixelFormat = ePVRTPF_PVRTCI_4bpp_RGB;
        channelType = ePVRTVarTypeUnsignedByteNorm;
        return true;
    case PVRK_PVRTC4_RGBA:
        pixelFormat = ePVRTPF_PVRTCI_4bpp_RGBA;
        channelType = ePVRTVarTypeUnsignedByteNorm;
        return true;
    default:
        break;
    }
    for (const SKindV3& k : kUncompressedV3)
    {
        if (k.kind == kind)
        {
            pixelFormat = k.format;
            // These three kinds hold a whole pixel in one 16-bit word, so their channel type is a
            // short; the rest of the table has 8-bit channels.
            const bool packed = kind == PVRK_RGB565 || kind == PVRK_RGBA4444 || kind == PVRK_RGBA5551;
            channelType = packed ? ePVRTVarTypeUnsignedShortNorm : ePVRTVarTypeUnsignedByteNorm;
            return true;
        }
    }
    // Neither output has been written at this point, so the caller has to supply its own values.
    return false;
}

EPVRPixelKind PVRKindFromV3(uint64_t pixelFormat, uint32_t channelType)
{
    // An uncompressed format carries its bit counts in the high half, so a zero there means the
    // low half is a compressed format number. The channel type plays no part on this path.
    if ((pixelFormat >> 32) == 0)
    {
        switch (uint32_t(pixelFormat))
        {
        case ePVRTPF_PVRTCI_2bpp_RGB:
            return PVRK_PVRTC2_RGB;
        case ePVRTPF_PVRTCI_2bpp_RGBA:
            return PVRK_PVRTC2_RGBA;
        case ePVRTPF_PVRTCI_4bpp_RGB:
            return PVRK_PVRTC4_RGB;
        case ePVRTPF_PVRTCI_4bpp_RGBA:
            return PVRK_PVRTC4_RGBA;
        default:
            return PVRK_UNKNOWN;
        }
    }
    for (const SKindV3& k : kUncompressedV3)
    {
        if (k.format != pixelFormat)
        {
            continue;
        }
        const bool packed = k.kind == PVRK_RGB565 || k.kind == PVRK_RGBA4444 || k.kind == PVRK_RGBA5551;
        // Reading accepts the plain unsigned types as well as the normalised ones that PVRKindToV3
        // gives. A known layout with the wrong channel width, such as 8-bit RGBA marked as
        // unsigned short, comes back unknown.
        const bool ok = packed ? (channelType == ePVRTVarTypeUnsignedShortNorm || channelType == ePVRTVarTypeUnsignedShort)
                               : (channelType == ePVRTVarTypeUnsignedByteNorm || channelType == ePVRTVarTypeUnsignedByte);
        return ok ? k.kind : PVRK_UNKNOWN;
    }
    return PVRK_UNKNOWN;
}

// The RGB and RGBA forms of PVRTC share a legacy code, so alpha is lost here and has to be carried
// elsewhere in the header for PVRKindFromLegacy to tell them apart.
uint32_t PVRKindToLegacy(EPVRPixelKind kind)
{
    switch (kind)
    {
    case PVRK_PVRTC2_RGB:
    case PVRK_PVRTC2_RGBA:
        return OGL_PVRTC2;
    case PVRK_PVRTC4_RGB:
    case PVRK_PVRTC4_RGBA:
        return OGL_PVRTC4;
    case PVRK_RGBA8888:
        return OGL_RGBA_8888;
    case PVRK_BGRA8888:
        return OGL_BGRA_8888;
    case PVRK_RGB888:
        return OGL_RGB_888;
    case PVRK_RGB565:
        return OGL_RGB_565;
    case PVRK_RGBA4444:
        return OGL_RGBA_4444;
    case PVRK_RGBA5551:
        return OGL_RGBA_5551;
    case PVRK_L8:
        return OGL_I_8;
    case PVRK_LA88:
        return OGL_AI_88;
    case PVRK_A8:
        return OGL_A_8;
    default:
        // Does not fit in the one-byte pixel-type field, so it cannot clash with a real code.
        return 0xFFFFFFFFu;
    }
}

// Expects the pixel type already masked with PVRTEX_PIXELTYPE, since leftover flag bits would
// match no case. The alpha argument only chooses between PVRTC kinds.
EPVRPixelKind PVRKindFromLegacy(uint32_t pixelType, bool alpha)
{
    switch (pixelType)
    {
    case OGL_PVRTC2:
    case MGLPT_PVRTC2:
        return alpha ? PVRK_PVRTC2_RGBA : PVRK_PVRTC2_RGB;
    case OGL_PVRTC4:
    case MGLPT_PVRTC4:
        return alpha ? PVRK_PVRTC4_RGBA : PVRK_PVRTC4_RGB;
    case OGL_RGBA_8888:
        return PVRK_RGBA8888;
    case OGL_BGRA_8888:
    // A 32-bit ARGB word stored little-endian lies in memory as B, G, R, A, the same bytes as
    // BGRA8888.
    case MGLPT_ARGB_8888:
        return PVRK_BGRA8888;
    case OGL_RGB_888:
        return PVRK_RGB888;
    case OGL_RGB_565:
        return PVRK_RGB565;
    case OGL_RGBA_4444:
        return PVRK_RGBA4444;
    case OGL_RGBA_5551:
        return PVRK_RGBA5551;
    case OGL_I_8:
        return PVRK_L8;
    case OGL_AI_88:
        return PVRK_LA88;
    case OGL_A_8:
        return PVRK_A8;
    default:
        return PVRK_UNKNOWN;
    }
}

uint64_t PVRLevelSize(EPVRPixelKind kind, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
    {
        return 0;
    }
    // Checked before any multiplication. At the limit, 16384 x 16384 pixels of 32 bits make 2^33
    // bits, which is why the product below is widened to 64 bits first.
    if (width > PVR_MAX_EDGE || height > PVR_MAX_EDGE)
    {
        return UINT64_MAX;
    }
    if (PVRIsPVRTC(kind))
    {
        return PVRTCDataSize(width, height, PVRIs2bpp(kind));
    }
    const uint64_t bits = PVRBitsPerPixel(kind);
    return uint64_t(width) * height * bits / 8;
}

// Interleaves the low bits of x and y for as many bits as the shorter side has, which orders
// texels inside one square block. For x = 5, y = 2 in an 8 x 4 image, two bits of each give 6, and
// the leftover bit of x adds 16, so the texel is at 22.
uint32_t PVRTwiddleIndex(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    const uint32_t shorter = width < height ? width : height;
    uint32_t bits = 0;
    while ((1u << bits) < shorter)
    {
        ++bits;
    }
    uint32_t index = 0;
    for (uint32_t b = 0; b < bits; ++b)
    {
        index |= ((y >> b) & 1u) << (2 * b);
        index |= ((x >> b) & 1u) << (2 * b + 1);
    }
    // Only the longer side can have bits left above the square part, so OR-ing x and y picks that
    // side without asking which it is. Those bits number the square blocks along it.
    return index | (((x | y) >> bits) << (2 * bits));
}

// On failure info may be partly filled, but its slices are empty, and PVRTTextureDecodeRGBA
// refuses it. On success error is left as it was.
bool PVRTTextureParse(const void* data, size_t size, SPVRTextureInfo& info, std::string& error)
{
    info = SPVRTextureInfo();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4)
    {
        return Fail(error, "file shorter than a header");
    }
    PVRTextureHeaderV3& h = info.header;
    size_t dataStart = 0;
    uint32_t surfaces = 1;
    // The first word tells the generations apart: version 3 starts with a tag, while a legacy file
    // starts with its own header size, 44 or 52.
    const uint32_t first = Load32(p);
    if (first == PVRTEX3_IDENT_REV)
    {
        return Fail(error, "big-endian files are not supported");
    }
    if (first == PVRTEX3_IDENT)
    {
        if (size < PVRTEX3_HEADERSIZE)
        {
            return Fail(error, "version 3 header cut short");
        }
        h.u32Version = first;
        h.u32Flags = Load32(p + 4);
        h.u64PixelFormat = Load64(p + 8);
        h.u32ColourSpace = Load32(p + 16);
        h.u32ChannelType = Load32(p + 20);
        h.u32Height = Load32(p + 24);
        h.u32Width = Load32(p + 28);
        h.u32Depth = Load32(p + 32);
        h.u32NumSurfaces = Load32(p + 36);
        h.u32NumFaces = Load32(p + 40);
        h.u32MIPMapCount = Load32(p + 44);
        h.u32MetaDataSize = Load32(p + 48);
        // The subtraction cannot wrap, because size was found to be at least the header size
        // above. Passing this also keeps dataStart within the file.
        if (uint64_t(h.u32MetaDataSize) > size - PVRTEX3_HEADERSIZE)
        {
            return Fail(error, "metadata runs past the end of the file");
        }
        dataStart = PVRTEX3_HEADERSIZE + h.u32MetaDataSize;
        info.kind = PVRKindFromV3(h.u64PixelFormat, h.u32ChannelType);
        surfaces = h.u32NumSurfaces;
        if (h.u32Depth != 1)
        {
            return Fail(error, "volume textures are not supported");
        }
    }
    else if (first == PVRTEX_LEGACY_V1_SIZE || first == PVRTEX_LEGACY_V2_SIZE)
    {
        if (size < first)
        {
            return Fail(error, "legacy header cut short");
        }
        // A version 1 header fills only 11 of the 13 entries. The tag and surface count stay zero,
        // so both are looked at only for version 2.
        uint32_t f[13] = {};
        for (uint32_t i = 0; i < first / 4; ++i)
        {
            f[i] = Load32(p + i * 4);
        }
        if (first == PVRTEX_LEGACY_V2_SIZE && f[11] != PVRTEX_IDENTIFIER)
        {
            return Fail(error, "legacy header without its PVR! tag");
        }
        const uint32_t flags = f[4];
        const uint32_t numSurfs = first == PVRTEX_LEGACY_V2_SIZE ? f[12] : 1;
        // Alpha is present if either the flag or a nonzero alpha bit mask says so.
        const bool alpha = (flags & PVRTEX_ALPHA) || f[10] != 0;
        info.legacy = true;
        info.kind = PVRKindFromLegacy(flags & PVRTEX_PIXELTYPE, alpha);
        // The flag is dropped for PVRTC, which is decoded as whole images and never goes through
        // the per-texel lookup that twiddled switches on.
        info.twiddled = (flags & PVRTEX_TWIDDLE) != 0 && !PVRIsPVRTC(info.kind);
        if (flags & PVRTEX_VOLUME)
        {
            return Fail(error, "volume textures are not supported");
        }
        h.u32Height = f[1];
        h.u32Width = f[2];
        // The legacy count leaves out the base level. A file that names mip levels but
        // clears the mip flag still stores them.
        if (f[3] >= 64)
        {
            return Fail(error, "mip-map count out of range");
        }
        // The cap above has to come before this addition, because 0xFFFFFFFF + 1 would wrap to 0.
        // A stored 3 becomes 4 levels.
        h.u32MIPMapCount = f[3] + 1;
        if (flags & PVRTEX_CUBEMAP)
        {
            // Legacy cube maps count their faces as surfaces, so the face check further down sees
            // this number.
            h.u32NumFaces = numSurfs;
            h.u32NumSurfaces = 1;
        }
        else
        {
            h.u32NumFaces = 1;
            h.u32NumSurfaces = numSurfs ? numSurfs : 1;
        }
        surfaces = h.u32NumSurfaces;
        uint32_t channelType = 0;
        if (!PVRKindToV3(info.kind, h.u64PixelFormat, channelType))
        {
            // A placeholder that PVRKindFromV3 would also report as unknown; the kind check below
            // then rejects the file.
            h.u64PixelFormat = 0xFFFFFFFFu;
        }
        h.u32ChannelType = channelType;
        dataStart = first;
    }
    else
    {
        return Fail(error, "not a PVR file");
    }

    // From here on both generations go through the same checks, on the version 3 style header
    // filled above.
    if (info.kind == PVRK_UNKNOWN)
    {
        return Fail(error, "pixel format not supported");
    }
    if (h.u32Width == 0 || h.u32Height == 0 || h.u32Width > PVR_MAX_EDGE || h.u32Height > PVR_MAX_EDGE)
    {
        return Fail(error, "image size out of range");
    }
    if (PVRIsPVRTC(info.kind) && (!IsPow2(h.u32Width) || !IsPow2(h.u32Height)))
    {
        return Fail(error, "PVRTC images need power-of-two sizes");
    }
    if (info.twiddled && (!IsPow2(h.u32Width) || !IsPow2(h.u32Height)))
    {
        return Fail(error, "twiddled images need power-of-two sizes");
    }
    if (h.u32NumFaces != 1 && h.u32NumFaces != 6)
    {
        return Fail(error, "face count is neither 1 nor 6");
    }
    if (h.u32NumFaces == 6 && h.u32Width != h.u32Height)
    {
        return Fail(error, "cube map faces are not square");
    }
    if (surfaces == 0 || surfaces > 1024)
    {
        return Fail(error, "surface count out of range");
    }
    if (h.u32MIPMapCount == 0 || h.u32MIPMapCount > 32)
    {
        return Fail(error, "mip-map count out of range");
    }
    // Levels past 1 x 1 would be empty; a count naming them is a lie.
    uint32_t largest = h.u32Width > h.u32Height ? h.u32Width : h.u32Height;
    // Counts halvings of the longer side down to 1: a 64 x 16 image allows 7 levels, for 64, 32,
    // 16, 8, 4, 2 and 1.
    uint32_t levelsPossible = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++levelsPossible;
    }
    if (h.u32MIPMapCount > levelsPossible)
    {
        return Fail(error, "more mip levels than the size allows");
    }

    const uint32_t levels = h.u32MIPMapCount;
    const uint32_t faces = h.u32NumFaces;
    info.slices.resize(size_t(levels) * faces);
    uint64_t offset = dataStart;
    // Records the slice at the current offset without moving it; the loops below advance it. A
    // side that shifts down to 0 is held at 1, so level 5 of a 64 x 16 image is 2 x 1.
    auto place = [&](uint32_t level, uint32_t face) {
        const uint32_t w = (h.u32Width >> level) ? (h.u32Width >> level) : 1;
        const uint32_t hh = (h.u32Height >> level) ? (h.u32Height >> level) : 1;
        const uint64_t bytes = PVRLevelSize(info.kind, w, hh);
        // The offset is compared first so that size - offset cannot wrap, and comparing with the
        // remainder avoids a sum that could overflow.
        if (bytes == UINT64_MAX || offset > size || bytes > size - offset)
        {
            return false;
        }
        info.slices[size_t(level) * faces + face] = {p + offset, bytes, w, hh};
        return true;
    };
    bool ok = true;
    if (info.legacy)
    {
        // Legacy files store each surface (face) whole: all its levels, then the next.
        for (uint32_t s = 0; ok && s < surfaces * faces; ++s)
        {
            for (uint32_t level = 0; ok && level < levels; ++level)
            {
                // Only the first surface is recorded. Later surfaces of an array are still
                // measured, so a file too short for the count it names is refused.
                if (s < faces)
                {
                    ok = place(level, s);
                    offset += info.slices[size_t(level) * faces + s].size;
                }
                else
                {
                    const uint32_t w = (h.u32Width >> level) ? (h.u32Width >> level) : 1;
                    const uint32_t hh = (h.u32Height >> level) ? (h.u32Height >> level) : 1;
                    offset += PVRLevelSize(info.kind, w, hh);
                    ok = offset <= size;
                }
            }
        }
    }
    else
    {
        // Version 3 stores level by level; within a level surface by surface, face by face.
        for (uint32_t level = 0; ok && level < levels; ++level)
        {
            for (uint32_t s = 0; ok && s < surfaces; ++s)
            {
                for (uint32_t face = 0; ok && face < faces; ++face)
                {
                    const uint32_t w = (h.u32Width >> level) ? (h.u32Width >> level) : 1;
                    const uint32_t hh = (h.u32Height >> level) ? (h.u32Height >> level) : 1;
                    if (s == 0)
                    {
                        ok = place(level, face);
                    }
                    else
                    {
                        // Later surfaces get no slice, but the offset must step over them to reach
                        // the next level.
                        ok = offset + PVRLevelSize(info.kind, w, hh) <= size;
                    }
                    offset += PVRLevelSize(info.kind, w, hh);
                }
            }
        }
    }
    if (!ok)
    {
        info.slices.clear();
        return Fail(error, "image data runs past the end of the file");
    }
    return true;
}

bool PVRTTextureDecodeRGBA(const SPVRTextureInfo& info, uint32_t level, uint32_t face, std::vector<uint8_t>& rgba)
{
    // Slice does no bounds check of its own, so this guards it. The size comparison also turns
    // away an info whose parse failed, as its slices are empty.
    if (level >= info.header.u32MIPMapCount || face >= info.header.u32NumFaces ||
        info.slices.size() != size_t(info.header.u32MIPMapCount) * info.header.u32NumFaces)
    {
        return false;
    }
    const SPVRTextureInfo::SSlice& s = info.Slice(level, face);
    const size_t pixels = size_t(s.width) * s.height;
    rgba.assign(pixels * 4, 0);
    if (PVRIsPVRTC(info.kind))
    {
        return PVRTDecompressPVRTC(s.data, size_t(s.size), PVRIs2bpp(info.kind), s.width, s.height, rgba.data());
    }
    const uint32_t bytes = PVRBitsPerPixel(info.kind) / 8;
    for (uint32_t y = 0; y < s.height; ++y)
    {
        for (uint32_t x = 0; x < s.width; ++x)
        {
            // Only the source position is twiddled; the output is written in plain row order.
            const size_t at = info.twiddled ? PVRTwiddleIndex(x, y, s.width, s.height) : size_t(y) * s.width + x;
            const uint8_t* src = s.data + at * bytes;
            uint8_t* dst = rgba.data() + (size_t(y) * s.width + x) * 4;
            uint16_t v = 0;
            // Packed pixels are read as one 16-bit word, again with memcpy because the source may
            // be unaligned.
            if (bytes == 2)
            {
                memcpy(&v, src, 2);
            }
            switch (info.kind)
            {
            case PVRK_RGBA8888:
                memcpy(dst, src, 4);
                break;
            case PVRK_BGRA8888:
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = src[3];
                break;
            case PVRK_RGB888:
                memcpy(dst, src, 3);
                dst[3] = 255;
                break;
            case PVRK_RGB565:
                // Scaling by 255 / 31 or 255 / 63 maps the largest channel value to exactly 255
                // and 0 to 0; a 5-bit 16 becomes 131.
                dst[0] = uint8_t(((v >> 11) & 31) * 255 / 31);
                dst[1] = uint8_t(((v >> 5) & 63) * 255 / 63);
                dst[2] = uint8_t((v & 31) * 255 / 31);
                dst[3] = 255;
                break;
            case PVRK_RGBA4444:
                // Multiplying by 17 repeats the four bits in both halves of the byte: 15 gives 255
                // and 8 gives 136.
                dst[0] = uint8_t(((v >> 12) & 15) * 17);
                dst[1] = uint8_t(((v >> 8) & 15) * 17);
                dst[2] = uint8_t(((v >> 4) & 15) * 17);
                dst[3] = uint8_t((v & 15) * 17);
                break;
            case PVRK_RGBA5551:
                dst[0] = uint8_t(((v >> 11) & 31) * 255 / 31);
                dst[1] = uint8_t(((v >> 6) & 31) * 255 / 31);
                dst[2] = uint8_t(((v >> 1) & 31) * 255 / 31);
                dst[3] = (v & 1) ? 255 : 0;
                break;
            case PVRK_L8:
                dst[0] = dst[1] = dst[2] = src[0];
                dst[3] = 255;
                break;
            case PVRK_LA88:
                dst[0] = dst[1] = dst[2] = src[0];
                dst[3] = src[1];
                break;
            case PVRK_A8:
                // Alpha-only texels get black colour, the same as GL gives when sampling GL_ALPHA.
                dst[0] = dst[1] = dst[2] = 0;
                dst[3] = src[0];
                break;
            default:
                return false;
            }
        }
    }
    return true;
}
