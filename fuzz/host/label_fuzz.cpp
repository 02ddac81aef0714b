// Text labels with arbitrary text (valid UTF-8 or not), box sizes, alignment and effects: the
// copy into the caller's buffer must stay inside it whatever the host's bitmap size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/host/resource_host.h"
#include "engine/core/font.h"
#include "tests/support/label_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
    {
        return 0;
    }
    static ResourceHost* host = new ResourceHost();
    const int w = 1 + data[0] % 96;
    const int h = 1 + data[1] % 64;
    SFont font;
    font.m_nMode = (uint32_t)data[2] | ((uint32_t)(data[3] & 0x31) << 8);
    font.m_fSize = 1.0f + (float)(data[4] % 48);
    font.m_numLine = data[5] % 4;
    font.m_fShadowX = (float)((int)(data[3] >> 4) - 8);
    font.m_fShadowY = (float)((int)(data[2] >> 4) - 8);
    const std::string text((const char*)data + 6, size - 6);
    // The box is followed by guard bytes that must come back untouched.
    const size_t bytes = (size_t)w * h * 4;
    std::vector<uint8_t> buffer(bytes + 64, 0xA5);
    Vantor3D::TextureDescription desc = LabelBox(buffer.data(), w, h);
    host->OutputTextLabel(text.c_str(), desc, font);
    for (size_t i = bytes; i < buffer.size(); ++i)
    {
        if (buffer[i] != 0xA5)
        {
            __builtin_trap();
        }
    }
    return 0;
}
