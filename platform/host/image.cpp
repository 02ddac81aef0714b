#include "platform/host/image.h"

#if !defined(__EMSCRIPTEN__)
#include <SDL2/SDL.h>
#endif
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace Host
{

namespace
{

// Images larger than this are refused before any allocation: a lying header cannot make the
// decoder ask for gigabytes. The largest texture the engine uses is far below it.
// No texture of the game comes near this, and GL ES 2.0 devices stop at 4096 a side or less:
// a file that asks for more is refused before anything is allocated for it.
const uint32_t MAX_SIDE = 4096;
const uint64_t MAX_PIXELS = uint64_t(MAX_SIDE) * MAX_SIDE;

bool SizeUsable(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

// Every coding mode spends at least one bit on each 8 x 8 block of the first component, so a
// file shorter than that for its claimed size cannot hold the picture; the decoder would invent
// the rest (at the full allocation and decode cost) and call it a success.
bool JpegBytesCanHold(uint64_t width, uint64_t height, size_t size)
{
    const uint64_t blocks = ((width + 7) / 8) * ((height + 7) / 8);
    return uint64_t(size) * 8 >= blocks;
}

int32_t ReadLE32(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

struct JpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    JpegError* err = (JpegError*)info->err;
    (*info->err->format_message)(info, err->message);
    longjmp(err->jump, 1);
}

// Warnings are dropped, except running out of data: libjpeg would pad the picture with grey
// and report success.
void JpegWarning(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    {
        JpegErrorExit(info);
    }
}

} // namespace

void Image::Clear()
{
    m_vPixels.clear();
    m_nWidth = 0;
    m_nHeight = 0;
    m_bAlpha = false;
}

bool Image::InitWithImageData(const void* bytes, size_t size)
{
    Clear();
    m_strError.clear();
    const uint8_t* p = (const uint8_t*)bytes;
    if (!p || size < 4)
    {
        m_strError = "no image data";
        return false;
    }
    bool ok = false;
    if (size >= 8 && png_sig_cmp(p, 0, 8) == 0)
    {
        ok = DecodePNG(p, size);
    }
    else if (p[0] == 0xFF && p[1] == 0xD8)
    {
        ok = DecodeJPEG(p, size);
    }
    else if (p[0] == 'B' && p[1] == 'M')
    {
        ok = DecodeBMP(p, size);
    }
    else
    {
        m_strError = "unknown image format";
    }
    if (!ok)
    {
        Clear();
    }
    return ok;
}

bool Image::DecodePNG(const uint8_t* bytes, size_t size)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
    {
        m_strError = image.message;
        return false;
    }
    if (!SizeUsable(image.width, image.height))
    {
        png_image_free(&image);
        m_strError = "PNG size out of range";
        return false;
    }
    m_bAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = m_bAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    m_vPixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, m_vPixels.data(), 0, nullptr))
    {
        m_strError = image.message;
        png_image_free(&image);
        return false;
    }
    m_nWidth = (int)image.width;
    m_nHeight = (int)image.height;
    return true;
}

bool Image::DecodeJPEG(const uint8_t* bytes, size_t size)
{
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegWarning;
    err.message[0] = '\0';
    // Everything the jump can skip over lives outside this frame's locals that change after it.
    std::vector<uint8_t>& pixels = m_vPixels;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&info);
        m_strError = err.message;
        pixels.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    if (!SizeUsable(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        m_strError = "JPEG size out of range";
        return false;
    }
    if (!JpegBytesCanHold(info.image_width, info.image_height, size))
    {
        jpeg_destroy_decompress(&info);
        m_strError = "JPEG too short for its size";
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (!SizeUsable(info.output_width, info.output_height) || info.output_components != 3)
    {
        jpeg_destroy_decompress(&info);
        m_strError = "unsupported JPEG";
        return false;
    }
    const size_t row = (size_t)info.output_width * 3;
    pixels.resize(row * info.output_height);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW line = &pixels[(size_t)info.output_scanline * row];
        jpeg_read_scanlines(&info, &line, 1);
    }
    m_nWidth = (int)info.output_width;
    m_nHeight = (int)info.output_height;
    m_bAlpha = false;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool Image::DecodeBMP(const uint8_t* bytes, size_t size)
{
    // SDL allocates the whole surface from the header before it reads a row; check it first.
    // Info headers of 40 bytes and more keep 32-bit sizes at 18 and 22 (height negative for
    // top-down rows); the old 12-byte core header keeps 16-bit ones.
    if (size < 26)
    {
        m_strError = "truncated BMP";
        return false;
    }
    const uint32_t infoSize = (uint32_t)ReadLE32(bytes + 14);
    int64_t w = 0;
    int64_t h = 0;
    if (infoSize == 12)
    {
        w = bytes[18] | (bytes[19] << 8);
        h = bytes[20] | (bytes[21] << 8);
    }
    else
    {
        w = ReadLE32(bytes + 18);
        h = ReadLE32(bytes + 22);
    }
    h = h < 0 ? -h : h;
    if (w <= 0 || h <= 0 || !SizeUsable((uint64_t)w, (uint64_t)h))
    {
        m_strError = "BMP size out of range";
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // The browser build has no SDL; the game's own pictures are PNG and PVR.
    m_strError = "BMP is not decoded in the browser build";
    return false;
#else
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, (int)size);
    if (!rw)
    {
        m_strError = SDL_GetError();
        return false;
    }
    SDL_Surface* surface = SDL_LoadBMP_RW(rw, 1);
    if (!surface)
    {
        m_strError = SDL_GetError();
        return false;
    }
    if (!SizeUsable((uint64_t)surface->w, (uint64_t)surface->h))
    {
        SDL_FreeSurface(surface);
        m_strError = "image too large";
        return false;
    }
    // A BMP has alpha only when its format carries an alpha mask.
    m_bAlpha = surface->format->Amask != 0;
    SDL_Surface* converted =
        SDL_ConvertSurfaceFormat(surface, m_bAlpha ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(surface);
    if (!converted)
    {
        m_strError = SDL_GetError();
        return false;
    }
    const int bpp = m_bAlpha ? 4 : 3;
    const size_t row = (size_t)converted->w * bpp;
    m_vPixels.resize(row * converted->h);
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y)
    {
        std::memcpy(&m_vPixels[(size_t)y * row], (const uint8_t*)converted->pixels + (size_t)y * converted->pitch, row);
    }
    SDL_UnlockSurface(converted);
    m_nWidth = converted->w;
    m_nHeight = converted->h;
    SDL_FreeSurface(converted);
    return true;
#endif
}

} // namespace Host
