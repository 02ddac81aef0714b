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

// One endpoint colour widened to 5 bits of red, green, blue and 4 of alpha.
struct SColour
{
    int r;
    int g;
    int b;
    int a;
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
        return {int(c >> 26) & 31, int(c >> 21) & 31, int(c >> 16) & 31, 15};
    }
    return {Widen4(int(c >> 24) & 15), Widen4(int(c >> 20) & 15), Widen4(int(c >> 16) & 15),
            (int(c >> 28) & 7) << 1};
}

SColour UnpackA(uint32_t c)
{
    if (c & 0x8000u)
    {
        return {int(c >> 10) & 31, int(c >> 5) & 31, Widen4(int(c >> 1) & 15), 15};
    }
    return {Widen4(int(c >> 8) & 15), Widen4(int(c >> 4) & 15), Widen3(int(c >> 1) & 7), (int(c >> 12) & 7) << 1};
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
    // Colour samples sit at block centres; each texel blends the four nearest, wrapping.
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint32_t yy = y + fullH - 2;
        const uint32_t y0 = (yy / 4) % wordsY;
        const uint32_t y1 = (y0 + 1) % wordsY;
        const int yr = int(yy % 4);
        uint8_t* out = rgba + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t xx = x + fullW - halfW;
            const uint32_t x0 = (xx / blockW) % wordsX;
            const uint32_t x1 = (x0 + 1) % wordsX;
            const int xr = int(xx % blockW);
            const int w00 = (int(blockW) - xr) * (4 - yr);
            const int w10 = xr * (4 - yr);
            const int w01 = (int(blockW) - xr) * yr;
            const int w11 = xr * yr;
            const size_t i00 = size_t(y0) * wordsX + x0;
            const size_t i10 = size_t(y0) * wordsX + x1;
            const size_t i01 = size_t(y1) * wordsX + x0;
            const size_t i11 = size_t(y1) * wordsX + x1;
            auto mix = [&](const std::vector<SColour>& c, int SColour::*channel) {
                return c[i00].*channel * w00 + c[i10].*channel * w10 + c[i01].*channel * w01 +
                       c[i11].*channel * w11;
            };
            int a[4];
            int b[4];
            int SColour::*channels[4] = {&SColour::r, &SColour::g, &SColour::b, &SColour::a};
            for (int c = 0; c < 4; ++c)
            {
                const int ca = mix(colourA, channels[c]);
                const int cb = mix(colourB, channels[c]);
                if (is2bpp)
                {
                    a[c] = c < 3 ? ca / 4 + ca / 128 : ca / 2 + ca / 32;
                    b[c] = c < 3 ? cb / 4 + cb / 128 : cb / 2 + cb / 32;
                }
                else
                {
                    a[c] = c < 3 ? ca / 2 + ca / 64 : ca + ca / 16;
                    b[c] = c < 3 ? cb / 2 + cb / 64 : cb + cb / 16;
                }
            }
            const size_t t = size_t(y) * fullW + x;
            const int m = weight[t];
            for (int c = 0; c < 4; ++c)
            {
                out[x * 4 + c] = uint8_t((a[c] * (8 - m) + b[c] * m) / 8);
            }
            if (punch[t])
            {
                out[x * 4 + 3] = 0;
            }
        }
    }
    return true;
}
