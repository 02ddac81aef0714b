#pragma once
// The PVR texture file as it lies on disk, in both generations: the legacy header (44 bytes in
// version 1, 52 with the "PVR!" tag in version 2) and the version 3 header (52 bytes, then
// metadata). Shared by the reader (pvr_texture.cpp) and the writer (tools/powervr_write), and
// the one place that knows how big each mip level of each format is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The version 3 header, field by field. Read and written field by field, never as a block:
// the in-memory layout pads the 64-bit format.
struct PVRTextureHeaderV3
{
    uint32_t u32Version = 0x03525650u;
    uint32_t u32Flags = 0;
    uint64_t u64PixelFormat = 0;
    uint32_t u32ColourSpace = 0;
    uint32_t u32ChannelType = 0;
    uint32_t u32Height = 1;
    uint32_t u32Width = 1;
    uint32_t u32Depth = 1;
    uint32_t u32NumSurfaces = 1;
    uint32_t u32NumFaces = 1;
    // Levels including the base level (1: no mip maps).
    uint32_t u32MIPMapCount = 1;
    uint32_t u32MetaDataSize = 0;
};

constexpr uint32_t PVRTEX3_IDENT = 0x03525650u;
constexpr uint32_t PVRTEX3_IDENT_REV = 0x50565203u;
constexpr size_t PVRTEX3_HEADERSIZE = 52;
constexpr uint32_t PVRTEX3_PREMULTIPLIED = 0x02;

// Legacy header: thirteen 32-bit fields in this order.
struct PVR_Texture_Header
{
    uint32_t dwHeaderSize = 52;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    // Levels below the base level (0: no mip maps).
    uint32_t dwMipMapCount = 0;
    uint32_t dwpfFlags = 0;
    uint32_t dwTextureDataSize = 0;
    uint32_t dwBitCount = 0;
    uint32_t dwRBitMask = 0;
    uint32_t dwGBitMask = 0;
    uint32_t dwBBitMask = 0;
    uint32_t dwAlphaBitMask = 0;
    uint32_t dwPVR = 0x21525650u;
    uint32_t dwNumSurfs = 1;
};

constexpr uint32_t PVRTEX_LEGACY_V1_SIZE = 44;
constexpr uint32_t PVRTEX_LEGACY_V2_SIZE = 52;
constexpr uint32_t PVRTEX_IDENTIFIER = 0x21525650u;

// Legacy flag bits above the pixel-type byte.
enum : uint32_t
{
    PVRTEX_PIXELTYPE = 0xFF,
    PVRTEX_MIPMAP = 0x100,
    PVRTEX_TWIDDLE = 0x200,
    PVRTEX_BUMPMAP = 0x400,
    PVRTEX_TILING = 0x800,
    PVRTEX_CUBEMAP = 0x1000,
    PVRTEX_FALSEMIPCOL = 0x2000,
    PVRTEX_VOLUME = 0x4000,
    PVRTEX_ALPHA = 0x8000,
    PVRTEX_VERTICAL_FLIP = 0x10000,
};

// Legacy pixel types this loader reads.
enum : uint32_t
{
    MGLPT_ARGB_8888 = 0x05,
    MGLPT_PVRTC2 = 0x0C,
    MGLPT_PVRTC4 = 0x0D,
    OGL_RGBA_4444 = 0x10,
    OGL_RGBA_5551 = 0x11,
    OGL_RGBA_8888 = 0x12,
    OGL_RGB_565 = 0x13,
    OGL_RGB_555 = 0x14,
    OGL_RGB_888 = 0x15,
    OGL_I_8 = 0x16,
    OGL_AI_88 = 0x17,
    OGL_PVRTC2 = 0x18,
    OGL_PVRTC4 = 0x19,
    OGL_BGRA_8888 = 0x1A,
    OGL_A_8 = 0x1B,
};

// Version 3 compressed formats (the pixel format's high half is 0).
enum : uint32_t
{
    ePVRTPF_PVRTCI_2bpp_RGB = 0,
    ePVRTPF_PVRTCI_2bpp_RGBA = 1,
    ePVRTPF_PVRTCI_4bpp_RGB = 2,
    ePVRTPF_PVRTCI_4bpp_RGBA = 3,
};

// Version 3 channel types this loader reads.
enum : uint32_t
{
    ePVRTVarTypeUnsignedByteNorm = 0,
    ePVRTVarTypeUnsignedByte = 2,
    ePVRTVarTypeUnsignedShortNorm = 4,
    ePVRTVarTypeUnsignedShort = 6,
};

// A version 3 uncompressed format: channel letters in the low bytes, bit counts above.
constexpr uint64_t PVRTGENPIXELID4(char c1, char c2, char c3, char c4, uint8_t b1, uint8_t b2, uint8_t b3,
                                   uint8_t b4)
{
    return uint64_t(uint8_t(c1)) | uint64_t(uint8_t(c2)) << 8 | uint64_t(uint8_t(c3)) << 16 |
           uint64_t(uint8_t(c4)) << 24 | uint64_t(b1) << 32 | uint64_t(b2) << 40 | uint64_t(b3) << 48 |
           uint64_t(b4) << 56;
}

// The pixel layouts the loader understands, whichever header named them.
enum EPVRPixelKind
{
    PVRK_UNKNOWN = 0,
    PVRK_PVRTC2_RGB,
    PVRK_PVRTC2_RGBA,
    PVRK_PVRTC4_RGB,
    PVRK_PVRTC4_RGBA,
    PVRK_RGBA8888,
    PVRK_BGRA8888,
    PVRK_RGB888,
    PVRK_RGB565,
    PVRK_RGBA4444,
    PVRK_RGBA5551,
    PVRK_L8,
    PVRK_LA88,
    PVRK_A8,
};

bool PVRIsPVRTC(EPVRPixelKind kind);
bool PVRIs2bpp(EPVRPixelKind kind);
// Bits per pixel of a kind (2, 4, 8, 16, 24 or 32); 0 for unknown.
uint32_t PVRBitsPerPixel(EPVRPixelKind kind);
// The version 3 pixel format (and channel type) of a kind; false for unknown.
bool PVRKindToV3(EPVRPixelKind kind, uint64_t& pixelFormat, uint32_t& channelType);
EPVRPixelKind PVRKindFromV3(uint64_t pixelFormat, uint32_t channelType);
// The legacy pixel type of a kind, and the kind of a legacy pixel type (alpha from the header).
uint32_t PVRKindToLegacy(EPVRPixelKind kind);
EPVRPixelKind PVRKindFromLegacy(uint32_t pixelType, bool alpha);

// Bytes of one mip level of one face, with PVRTC's minimum of 2 x 2 words. 0 when the sizes are
// zero or the kind unknown; sizes too large to address report UINT64_MAX.
uint64_t PVRLevelSize(EPVRPixelKind kind, uint32_t width, uint32_t height);

// Largest texture edge the loader accepts; real files stay far below it and it keeps every
// size computation well inside 64 bits.
constexpr uint32_t PVR_MAX_EDGE = 16384;

// A parsed file: its header as version 3, the kind, and where each level of each face lies.
struct SPVRTextureInfo
{
    PVRTextureHeaderV3 header;
    EPVRPixelKind kind = PVRK_UNKNOWN;
    bool legacy = false;
    bool twiddled = false;
    struct SSlice
    {
        const uint8_t* data;
        uint64_t size;
        uint32_t width;
        uint32_t height;
    };
    // slices[level * faces + face]
    std::vector<SSlice> slices;

    const SSlice& Slice(uint32_t level, uint32_t face) const
    {
        return slices[size_t(level) * header.u32NumFaces + face];
    }
};

// Checks and maps a whole PVR file (either generation). False, with the reason in error, when
// the header lies about anything the bytes do not hold.
bool PVRTTextureParse(const void* data, size_t size, SPVRTextureInfo& info, std::string& error);

// Decodes one slice into tightly packed 8-bit RGBA rows (width * height * 4 bytes).
bool PVRTTextureDecodeRGBA(const SPVRTextureInfo& info, uint32_t level, uint32_t face, std::vector<uint8_t>& rgba);

// Position of texel (x, y) in twiddled (Morton) order for a power-of-two image, y in the
// lower bit of each pair; the extra high bits of the longer side follow.
uint32_t PVRTwiddleIndex(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
