// The .a2d.txt reader on arbitrary text, then every clip it kept played on an image: the set
// must stay within its frames and playback must only read keys that exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/io/stream.h"
#include "engine/ui/anim_set.h"
#include "engine/ui/body_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
    {
        return 0;
    }
    Vantor3D::CAnimSet2D set;
    Vantor3D::CIOmemory stream;
    stream.LoadData(data, unsigned(size));
    set.ReadData_a2d(stream);
    if (set.m_nFrame < 0 || set.m_nFrame > Vantor3D::CAnimSet2D::MAX_FRAMES || (set.m_nFrame > 0) != (set.m_pKey != nullptr))
    {
        abort();
    }
    for (const Vantor3D::CAnimClip& clip : set.m_vClip)
    {
        if (!set.IsClipValid(clip))
        {
            abort();
        }
        Vantor3D::CBodyImage image(nullptr);
        if (!image.SetClipSet(&set, clip.name))
        {
            abort();
        }
        for (double step : {0.0, 0.013, 0.5, -0.2, 7.0, 1e9})
        {
            image.Update(step);
        }
    }
    // The same bytes as an image block of a layout, playing from this set.
    Vantor3D::CAnimSet2D::m_pActiveAnim = &set;
    stream.FileRewind();
    Vantor3D::CBodyImage image(nullptr);
    image.ReadData(stream);
    image.Update(0.25);
    Vantor3D::CAnimSet2D::m_pActiveAnim = &Vantor3D::g_animSet2D;
    return 0;
}
