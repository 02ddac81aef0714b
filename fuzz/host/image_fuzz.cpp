// The host's image decoder on arbitrary bytes: PNG, JPEG and BMP headers that lie, truncated
// streams, huge sizes. A decode either fails cleanly or gives pixels of exactly its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/host/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host::Image image;
    if (image.InitWithImageData(data, size))
    {
        const size_t expected = (size_t)image.GetWidth() * image.GetHeight() * (image.GetBitsPerPixel() / 8);
        if (image.GetDataLength() != expected || !image.GetData())
        {
            std::abort();
        }
        volatile uint8_t sink = image.GetData()[image.GetDataLength() - 1];
        (void)sink;
    }
    return 0;
}
