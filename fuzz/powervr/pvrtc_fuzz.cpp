// The PVRTC decoder alone: the first two bytes choose the size and bit rate, the rest is data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/powervr/pvrtc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const bool is2bpp = (data[0] & 0x80) != 0;
    const uint32_t width = 1u << (data[0] & 7);
    const uint32_t height = 1u << (data[1] & 7);
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    PVRTDecompressPVRTC(data + 2, size - 2, is2bpp, width, height, rgba.data());
    return 0;
}
