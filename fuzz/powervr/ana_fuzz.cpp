// The .ana clip reader on arbitrary text: every clip it keeps must lie inside the frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/anim_clip.h"
#include "engine/io/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
    {
        return 0;
    }
    Vantor3D::CAnimClipSet set;
    set.m_nFrame = 1 + data[0] % 64;
    Vantor3D::CIOmemory stream;
    stream.LoadData(data + 1, unsigned(size - 1));
    set.ReadData_ana(stream);
    for (const Vantor3D::CAnimClip& clip : set.m_vClip)
    {
        if (!set.IsClipValid(clip) || clip.EndFrame() < 0 || clip.EndFrame() >= set.m_nFrame)
        {
            abort();
        }
    }
    set.FindAnimClip("Walk");
    return 0;
}
