// The PVR header parser and every decoder behind it on arbitrary bytes: each slice the parser
// maps must decode inside the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/powervr/pvr_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SPVRTextureInfo info;
    std::string error;
    if (!PVRTTextureParse(data, size, info, error))
    {
        return 0;
    }
    std::vector<uint8_t> rgba;
    // Large images decode slowly; the small levels exercise the same code.
    uint64_t budget = uint64_t(1) << 16;
    for (uint32_t level = info.header.u32MIPMapCount; level-- > 0;)
    {
        for (uint32_t face = 0; face < info.header.u32NumFaces; ++face)
        {
            const SPVRTextureInfo::SSlice& s = info.Slice(level, face);
            const uint64_t pixels = uint64_t(s.width) * s.height;
            if (pixels > budget)
            {
                return 0;
            }
            budget -= pixels;
            PVRTTextureDecodeRGBA(info, level, face, rgba);
        }
    }
    return 0;
}
