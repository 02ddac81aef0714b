#pragma once
// The CPU image record exchanged between image decoders, the host services, textures and
// screenshots.

#include <cstdint>

namespace Vantor3D
{

enum ENUM_PixelFormat : int32_t
{
    PF_NONE = 0,
    PF_LUMINANCE = 1,
    PF_LUMINANCE_ALPHA = 2,
    PF_RGB = 3,
    PF_RGBA = 4,
    PF_PVRTC_RGB_2BPP = 5,
    PF_PVRTC_RGBA_2BPP = 6,
    PF_PVRTC_RGB_4BPP = 7,
    PF_PVRTC_RGBA_4BPP = 8,
    PF_RGB_ALT = 9,
    PF_RGBA_ALT = 10,
    PF_DEPTH = 11,
};

struct TextureDescription
{
    ENUM_PixelFormat format = PF_NONE;
    int16_t bitsPerComponent = 0;
    int16_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    int16_t mipLevels = 0;
    bool ownsBuffer = false;
    uint8_t* buffer = nullptr;

    // Bytes of one pixel that InitBuffer allocates for a format.
    static int BytesPerPixel(ENUM_PixelFormat format);

    void ResetDescription();
    // Allocates an owned, opaque white buffer. False when the size is not positive or would
    // overflow; the record is then reset.
    bool InitBuffer(int width, int height, ENUM_PixelFormat format);
    void DeInitBuffer();
    void ClearBuffer(uint8_t value);
    void ReserveBuffer();
    int PreMultiplyAlpha();
    // Bytes in width * height * bitsPerPixel / 8, or 0 when that does not fit in memory sizes.
    uint64_t GetBufferSize() const;
};

} // namespace Vantor3D
