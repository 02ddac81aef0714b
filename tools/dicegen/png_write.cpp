/*
 * Encodes a caller's RGBA texels to a PNG file through libpng's simplified API, reporting failure
 * as false.
 */
#include "tools/dicegen/png_write.h"

#include <png.h>

#include <cstring>

namespace DiceGen
{

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are tightly packed.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

} // namespace DiceGen
