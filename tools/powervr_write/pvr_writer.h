#pragma once
// Writes PVR texture files (version 3, or the legacy version 2 header the older tools wrote)
// that the engine's loader (platform/powervr/pvr_texture.h) reads, from the same format
// definitions. Includes the conversions a generator needs: RGBA to every kind the loader
// reads, PVRTC 2 and 4 bpp encoding, and box-filtered mip chains.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/powervr/pvr_format.h"

struct SPVRWriteImage
{
    EPVRPixelKind kind = PVRK_RGBA8888;
    uint32_t width = 0;
    uint32_t height = 0;
    // 1, or 6 for a cube map (+X, -X, +Y, -Y, +Z, -Z).
    uint32_t faces = 1;
    // Levels including the base level.
    uint32_t levels = 1;
    // data[level * faces + face], each exactly PVRLevelSize(kind, level width, level height).
    std::vector<std::vector<uint8_t>> data;
};

// The whole file into out (replaced). False, with the reason, when the image is not one the
// loader would accept (sizes, counts, data lengths).
bool PVRWriteV3(const SPVRWriteImage& image, std::vector<uint8_t>& out, std::string* error = nullptr);
bool PVRWriteLegacy(const SPVRWriteImage& image, std::vector<uint8_t>& out, std::string* error = nullptr);
bool PVRWriteBytesToFile(const std::vector<uint8_t>& bytes, const char* path, std::string* error = nullptr);

// 8-bit RGBA (rows top first) to the bytes of one level of kind. PVRTC needs power-of-two
// sizes. False for an unknown kind or bad sizes.
bool PVRConvertRGBA(const uint8_t* rgba, uint32_t width, uint32_t height, EPVRPixelKind kind,
                    std::vector<uint8_t>& out);

// The base image followed by every smaller level down to 1 x 1, each a 2 x 2 box average of
// the one before (odd edges repeat their last texel). levels[0] is a copy of rgba.
std::vector<std::vector<uint8_t>> PVRMakeMipChainRGBA(const uint8_t* rgba, uint32_t width, uint32_t height);

// Builds a whole image of one kind from RGBA faces (each width x height), with a full mip
// chain when mipmaps is set.
bool PVRBuildImage(const std::vector<const uint8_t*>& facesRGBA, uint32_t width, uint32_t height,
                   EPVRPixelKind kind, bool mipmaps, SPVRWriteImage& image, std::string* error = nullptr);
