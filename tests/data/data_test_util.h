#pragma once
// Shared helpers of the data tests: files under the resource root, decoded PVR levels, PNG
// previews beside the build, and counting blobs in a mask.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/powervr/pvr_format.h"
#include "tools/dicegen/png_write.h"

namespace datatest
{

inline std::string ResPath(const std::string& name)
{
    return std::string(V3D_RES_DIR) + "/" + name;
}

inline bool ReadRes(const std::string& name, std::vector<uint8_t>& out)
{
    FILE* f = fopen(ResPath(name).c_str(), "rb");
    if (!f)
    {
        return false;
    }
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
    {
        out.insert(out.end(), buf, buf + n);
    }
    fclose(f);
    return true;
}

// A decoded slice, rows as stored in the file.
struct SDecoded
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Parses name (kept in bytes, which info points into) and decodes level/face.
inline bool DecodePVR(const std::string& name, std::vector<uint8_t>& bytes, SPVRTextureInfo& info, uint32_t level,
                      uint32_t face, SDecoded& out, std::string& error)
{
    if (!ReadRes(name, bytes))
    {
        error = "missing " + name;
        return false;
    }
    if (!PVRTTextureParse(bytes.data(), bytes.size(), info, error))
    {
        return false;
    }
    const SPVRTextureInfo::SSlice& s = info.Slice(level, face);
    out.width = s.width;
    out.height = s.height;
    return PVRTTextureDecodeRGBA(info, level, face, out.rgba);
}

// Writes a preview PNG into the build folder's data-previews/ (rows flipped when the image is
// stored bottom row first) and returns its path.
inline std::string WritePreview(const std::string& file, const SDecoded& image, bool storedBottomFirst)
{
    const std::string dir = std::string(V3D_BINARY_DIR) + "/data-previews";
    (void)system(("mkdir -p '" + dir + "'").c_str());
    std::vector<uint8_t> rows(image.rgba.size());
    const size_t stride = size_t(image.width) * 4;
    for (uint32_t y = 0; y < image.height; ++y)
    {
        const uint32_t src = storedBottomFirst ? image.height - 1 - y : y;
        std::copy(image.rgba.begin() + long(src * stride), image.rgba.begin() + long((src + 1) * stride),
                  rows.begin() + long(y * stride));
    }
    const std::string path = dir + "/" + file;
    DiceGen::WritePng(path, rows.data(), int(image.width), int(image.height));
    return path;
}

// Number of 4-connected blobs of set cells of at least minSize cells.
inline int CountBlobs(const std::vector<uint8_t>& mask, int width, int height, int minSize)
{
    std::vector<uint8_t> seen(mask.size(), 0);
    std::vector<int> stack;
    int blobs = 0;
    for (int start = 0; start < width * height; ++start)
    {
        if (!mask[size_t(start)] || seen[size_t(start)])
        {
            continue;
        }
        int size = 0;
        stack.assign(1, start);
        seen[size_t(start)] = 1;
        while (!stack.empty())
        {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int x = p % width;
            const int y = p / width;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next)
            {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                {
                    continue;
                }
                const int q = n[1] * width + n[0];
                if (mask[size_t(q)] && !seen[size_t(q)])
                {
                    seen[size_t(q)] = 1;
                    stack.push_back(q);
                }
            }
        }
        if (size >= minSize)
        {
            ++blobs;
        }
    }
    return blobs;
}

} // namespace datatest
