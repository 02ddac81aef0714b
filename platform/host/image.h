#pragma once
// The host's image decoder: PNG (libpng), JPEG (libjpeg) and BMP (SDL) from bytes in memory,
// to 3 (RGB) or 4 (RGBA) bytes per pixel, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace Host
{

class Image
{
public:
    // False for bytes in no format it reads or a damaged image; the image is then empty.
    bool InitWithImageData(const void* bytes, size_t size);

    bool HasAlpha() const { return m_bAlpha; }
    int GetBitsPerPixel() const { return m_bAlpha ? 32 : 24; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    const uint8_t* GetData() const { return m_vPixels.empty() ? nullptr : m_vPixels.data(); }
    size_t GetDataLength() const { return m_vPixels.size(); }
    // What went wrong with the last decode.
    const std::string& GetError() const { return m_strError; }

private:
    bool DecodePNG(const uint8_t* bytes, size_t size);
    bool DecodeJPEG(const uint8_t* bytes, size_t size);
    bool DecodeBMP(const uint8_t* bytes, size_t size);
    void Clear();

    std::vector<uint8_t> m_vPixels;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bAlpha = false;
    std::string m_strError;
};

} // namespace Host
