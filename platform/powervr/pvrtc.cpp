#include "platform/powervr/pvrtc.h"

#include <cstring>
#include <vector>

namespace
{

bool IsPow2(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// Word offset of block (x, y) among wordsX x wordsY words (powers of two): the bits of x and
// y interleaved with y lower, as far as the shorter side reaches; then the rest of the longer.
uint32_t MortonWord(uint32_t x, uint32_t y, uint32_t wordsX, uint32_t wordsY)
{
    const uint32_t shorter = wordsX < wordsY ? wordsX : wordsY;
    uint32_t bits = 0;
    while ((1u << bits) < shorter)
    {
        ++bits;
    }
    uint32_t offset = 0;
    for (uint32_t b = 0; b < bits; ++b)
    {
        offset |= ((y >> b) & 1u) << (2 * b);
        offset |= ((x >> b) & 1u) << (2 * b + 1);
    }
    return offset | (((x | y) >> bits) << (2 * bits));
}

// One endpoint colour widened to 5 bits of red, green, blue and 4 of alpha; the four are
// read as an array in the hot loop.
struct SColour
{
    int v[4];
};

int Widen4(int c)
{
    return (c << 1) | (c >> 3);
}

int Widen3(int c)
{
    return (c << 2) | (c >> 1);
}

SColour UnpackB(uint32_t c)
{
    if (c & 0x80000000u)
    {
        return {{int(c >> 26) & 31, int(c >> 21) & 31, int(c >> 16) & 31, 15}};
    }
    return {{Widen4(int(c >> 24) & 15), Widen4(int(c >> 20) & 15), Widen4(int(c >> 16) & 15),
             (int(c >> 28) & 7) << 1}};
}

SColour UnpackA(uint32_t c)
{
    if (c & 0x8000u)
    {
        return {{int(c >> 10) & 31, int(c >> 5) & 31, Widen4(int(c >> 1) & 15), 15}};
    }
    return {{Widen4(int(c >> 8) & 15), Widen4(int(c >> 4) & 15), Widen3(int(c >> 1) & 7), (int(c >> 12) & 7) << 1}};
}

const uint8_t kWeightStandard[4] = {0, 3, 5, 8};
const uint8_t kWeightPunch[4] = {0, 4, 4, 8};
// Marks a 2bpp texel whose weight comes from its neighbours.
constexpr uint8_t kInterpolate = 255;

} // namespace

size_t PVRTCDataSize(uint32_t width, uint32_t height, bool is2bpp)
{
    const uint64_t w = is2bpp ? (width > 16 ? width : 16) : (width > 8 ? width : 8);
    const uint64_t h = height > 8 ? height : 8;
    return size_t(w * h * (is2bpp ? 2 : 4) / 8);
}

bool PVRTDecompressPVRTC(const void* data, size_t size, bool is2bpp, uint32_t width, uint32_t height,
                         uint8_t* rgba)
{
    if (!data || !rgba || !IsPow2(width) || !IsPow2(height) || width > 32768 || height > 32768)
    {
        return false;
    }
    if (size < PVRTCDataSize(width, height, is2bpp))
    {
        return false;
    }
    const uint32_t blockW = is2bpp ? 8 : 4;
    const uint32_t fullW = width > blockW * 2 ? width : blockW * 2;
    const uint32_t fullH = height > 8 ? height : 8;
    const uint32_t wordsX = fullW / blockW;
    const uint32_t wordsY = fullH / 4;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);

    // Words in row order, endpoints unpacked once.
    std::vector<SColour> colourA(size_t(wordsX) * wordsY);
    std::vector<SColour> colourB(colourA.size());
    std::vector<uint8_t> weight(size_t(fullW) * fullH);
    std::vector<uint8_t> punch(weight.size());
    std::vector<uint8_t> blend(colourA.size());
    for (uint32_t by = 0; by < wordsY; ++by)
    {
        for (uint32_t bx = 0; bx < wordsX; ++bx)
        {
            const uint8_t* word = bytes + size_t(MortonWord(bx, by, wordsX, wordsY)) * 8;
            uint32_t modulation;
            uint32_t colour;
            memcpy(&modulation, word, 4);
            memcpy(&colour, word + 4, 4);
            const size_t w = size_t(by) * wordsX + bx;
            colourA[w] = UnpackA(colour);
            colourB[w] = UnpackB(colour);
            const bool mode = (colour & 1u) != 0;
            const uint32_t x0 = bx * blockW;
            const uint32_t y0 = by * 4;
            for (uint32_t j = 0; j < 4; ++j)
            {
                uint8_t* rowW = weight.data() + size_t(y0 + j) * fullW + x0;
                uint8_t* rowP = punch.data() + size_t(y0 + j) * fullW + x0;
                for (uint32_t i = 0; i < blockW; ++i)
                {
                    if (!is2bpp)
                    {
                        const uint32_t v = (modulation >> (2 * (j * 4 + i))) & 3u;
                        rowW[i] = mode ? kWeightPunch[v] : kWeightStandard[v];
                        rowP[i] = mode && v == 2;
                        continue;
                    }
                    if (!mode)
                    {
                        rowW[i] = ((modulation >> (j * 8 + i)) & 1u) ? 8 : 0;
                        continue;
                    }
                    if ((i + j) & 1u)
                    {
                        rowW[i] = kInterpolate;
                        continue;
                    }
                    uint32_t v = (modulation >> (2 * (j * 4 + i / 2))) & 3u;
                    // Two stored texels give a bit up to flags and keep one bit, doubled.
                    if (i == 0 && j == 0)
                    {
                        v = (modulation & 2u) ? 3 : 0;
                    }
                    else if (i == 4 && j == 2 && (modulation & 1u))
                    {
                        v = (modulation & (1u << 21)) ? 3 : 0;
                    }
                    rowW[i] = kWeightPunch[v];
                    rowP[i] = v == 2;
                }
            }
            // 0: mean of four neighbours, 1: vertical pair, 2: horizontal pair.
            blend[w] = !(modulation & 1u) ? 0 : ((modulation & (1u << 20)) ? 1 : 2);
        }
    }
    if (is2bpp)
    {
        for (uint32_t y = 0; y < fullH; ++y)
        {
            const uint32_t up = (y + fullH - 1) % fullH;
            const uint32_t down = (y + 1) % fullH;
            for (uint32_t x = 0; x < fullW; ++x)
            {
                uint8_t& w = weight[size_t(y) * fullW + x];
                if (w != kInterpolate)
                {
                    continue;
                }
                const uint32_t left = (x + fullW - 1) % fullW;
                const uint32_t right = (x + 1) % fullW;
                const int l = weight[size_t(y) * fullW + left];
                const int r = weight[size_t(y) * fullW + right];
                const int u = weight[size_t(up) * fullW + x];
                const int d = weight[size_t(down) * fullW + x];
                switch (blend[size_t(y / 4) * wordsX + x / blockW])
                {
                case 0:
                    w = uint8_t((l + r + u + d + 2) / 4);
                    break;
                case 1:
                    w = uint8_t((u + d + 1) / 2);
                    break;
                default:
                    w = uint8_t((l + r + 1) / 2);
                    break;
                }
            }
        }
    }

    const uint32_t halfW = blockW / 2;
    // Per column: the two word columns around the texel and its weight towards the second.
    std::vector<uint32_t> colX0(width);
    std::vector<uint32_t> colX1(width);
    std::vector<int> colXr(width);
    for (uint32_t x = 0; x < width; ++x)
    {
        const uint32_t xx = x + fullW - halfW;
        colX0[x] = (xx / blockW) & (wordsX - 1);
        colX1[x] = (colX0[x] + 1) & (wordsX - 1);
        colXr[x] = int(xx & (blockW - 1));
    }
    // Colour samples sit at block centres; each texel blends the four nearest, wrapping.
    // Both endpoint images are upscaled at once and brought to 8 bits with the same shifts:
    // 4 bpp weights sum to 16 (5.4 fixed point), 2 bpp weights to 32 (5.5).
    const int rgbShift = is2bpp ? 2 : 1;
    const int rgbTail = is2bpp ? 7 : 6;
    const int alphaShift = is2bpp ? 1 : 0;
    const int alphaTail = is2bpp ? 5 : 4;
    // Each row first blends the two word rows around it (one vertical step per word), then
    // each texel blends two of those columns: the same sums as the four-word bilinear blend.
    std::vector<int> rowA(size_t(wordsX) * 4);
    std::vector<int> rowB(size_t(wordsX) * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint32_t yy = y + fullH - 2;
        const uint32_t y0 = (yy / 4) & (wordsY - 1);
        const uint32_t y1 = (y0 + 1) & (wordsY - 1);
        const int yr = int(yy & 3);
        const SColour* a0 = colourA.data() + size_t(y0) * wordsX;
        const SColour* a1 = colourA.data() + size_t(y1) * wordsX;
        const SColour* b0 = colourB.data() + size_t(y0) * wordsX;
        const SColour* b1 = colourB.data() + size_t(y1) * wordsX;
        for (uint32_t w = 0; w < wordsX; ++w)
        {
            for (int c = 0; c < 4; ++c)
            {
                rowA[w * 4 + c] = a0[w].v[c] * (4 - yr) + a1[w].v[c] * yr;
                rowB[w * 4 + c] = b0[w].v[c] * (4 - yr) + b1[w].v[c] * yr;
            }
        }
        const uint8_t* rowWeight = weight.data() + size_t(y) * fullW;
        const uint8_t* rowPunch = punch.data() + size_t(y) * fullW;
        uint8_t* out = rgba + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x)
        {
            const int xr = colXr[x];
            const int wl = int(blockW) - xr;
            const int* al = &rowA[colX0[x] * 4];
            const int* ar = &rowA[colX1[x] * 4];
            const int* bl = &rowB[colX0[x] * 4];
            const int* br = &rowB[colX1[x] * 4];
            const int m = rowWeight[x];
            for (int c = 0; c < 3; ++c)
            {
                const int ca = al[c] * wl + ar[c] * xr;
                const int cb = bl[c] * wl + br[c] * xr;
                const int ia = (ca >> rgbShift) + (ca >> rgbTail);
                const int ib = (cb >> rgbShift) + (cb >> rgbTail);
                out[x * 4 + c] = uint8_t((ia * (8 - m) + ib * m) >> 3);
            }
            const int ca = al[3] * wl + ar[3] * xr;
            const int cb = bl[3] * wl + br[3] * xr;
            const int ia = (ca >> alphaShift) + (ca >> alphaTail);
            const int ib = (cb >> alphaShift) + (cb >> alphaTail);
            out[x * 4 + 3] = uint8_t((ia * (8 - m) + ib * m) >> 3);
            if (rowPunch[x])
            {
                out[x * 4 + 3] = 0;
            }
        }
    }
    return true;
}
