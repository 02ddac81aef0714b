/*
 * Moves tightly packed 8-bit RGBA pixels between memory and PNG files through libpng's simplified
 * API, and compares two such buffers byte by byte.
 */
#include "tests/textures/image_file.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

bool WritePngRGBA(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // The first 0 asks for no conversion to 8 bits; the second is the row stride, which libpng
    // then takes from the width.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr) != 0;
}

bool ReadPngRGBA(const std::string& path, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        return false;
    }
    // Must come before PNG_IMAGE_SIZE, which counts bytes from the format; libpng converts other
    // layouts to it.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    width = image.width;
    height = image.height;
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        // By now rgba, width and height have been overwritten, so a caller must not use them after
        // false.
        return false;
    }
    return true;
}

int MaxChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
    {
        return -1;
    }
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const int d = std::abs(int(a[i]) - int(b[i]));
        worst = d > worst ? d : worst;
    }
    return worst;
}

