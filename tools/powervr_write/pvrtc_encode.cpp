/*
 * Compresses RGBA images to PVRTC in two stages. The first picks two endpoint colours for each
 * block; the second picks, for each texel, the blend between them that comes closest to the
 * source. Between the two, the project's own decoder expands the endpoints, because PVRTC
 * interpolates them across neighbouring blocks. All colour words must therefore be in place before
 * any modulation is chosen, and changing one afterwards would spoil the choices in the blocks
 * around it.
 */
#include "tools/powervr_write/pvrtc_encode.h"

#include <cstring>

#include "platform/powervr/pvr_format.h"
#include "platform/powervr/pvrtc.h"

namespace
{

bool IsPow2(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// Rounds an 8-bit value to the nearest of 2^bits steps: 128 at 5 bits is (128 * 31 + 127) / 255 =
// 16.
int Quant(int v, int bits)
{
    const int max = (1 << bits) - 1;
    const int q = (v * max + 127) / 255;
    return q < 0 ? 0 : (q > max ? max : q);
}

// Colour B occupies the upper 16 bits of the colour word, colour A bits 1..15.
uint32_t PackB(const int c[4], bool alpha)
{
    // Bit 15 marks an opaque colour with 5 bits a channel. With it clear, the same space holds 3
    // bits of alpha and 4 a channel, so opaque red is 0xFC00 here and 0x7F00 in the alpha form.
    if (!alpha)
    {
        return 0x8000u | uint32_t(Quant(c[0], 5)) << 10 | uint32_t(Quant(c[1], 5)) << 5 | uint32_t(Quant(c[2], 5));
    }
    return uint32_t(Quant(c[3], 3)) << 12 | uint32_t(Quant(c[0], 4)) << 8 | uint32_t(Quant(c[1], 4)) << 4 |
           uint32_t(Quant(c[2], 4));
}

// Blue has one bit fewer than in PackB because bit 0 of the word is the modulation mode. It must
// stay 0, or the weight tables used further down would no longer apply.
uint32_t PackA(const int c[4], bool alpha)
{
    if (!alpha)
    {
        return 0x8000u | uint32_t(Quant(c[0], 5)) << 10 | uint32_t(Quant(c[1], 5)) << 5 |
               uint32_t(Quant(c[2], 4)) << 1;
    }
    return uint32_t(Quant(c[3], 3)) << 12 | uint32_t(Quant(c[0], 4)) << 8 | uint32_t(Quant(c[1], 4)) << 4 |
           uint32_t(Quant(c[2], 3)) << 1;
}

int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace

bool PVRTCEncodeRGBA(const uint8_t* rgba, uint32_t width, uint32_t height, bool is2bpp, std::vector<uint8_t>& out)
{
    // IsPow2 also rejects 0, which keeps the modulo in texel away from a zero divisor.
    if (!rgba || !IsPow2(width) || !IsPow2(height) || width > PVR_MAX_EDGE || height > PVR_MAX_EDGE)
    {
        return false;
    }
    const uint32_t blockW = is2bpp ? 8 : 4;
    // The format needs at least 2 x 2 blocks, so a 4 x 4 image at 4 bpp is encoded as 8 x 8. texel
    // wraps its coordinates, which fills the added area with repeats of the image.
    const uint32_t fullW = width > blockW * 2 ? width : blockW * 2;
    const uint32_t fullH = height > 8 ? height : 8;
    const uint32_t wordsX = fullW / blockW;
    const uint32_t wordsY = fullH / 4;
    auto texel = [&](uint32_t x, uint32_t y) { return rgba + (size_t(y % height) * width + (x % width)) * 4; };

    // One texel below 255 switches every block to the alpha form, at the cost of colour precision
    // across the whole image.
    bool alpha = false;
    for (size_t i = 0; i < size_t(width) * height; ++i)
    {
        if (rgba[i * 4 + 3] != 255)
        {
            alpha = true;
            break;
        }
    }

    out.assign(PVRTCDataSize(width, height, is2bpp), 0);
    std::vector<uint32_t> colourWord(size_t(wordsX) * wordsY);
    for (uint32_t by = 0; by < wordsY; ++by)
    {
        for (uint32_t bx = 0; bx < wordsX; ++bx)
        {
            int mean[4] = {0, 0, 0, 0};
            int lum[32];
            const int count = int(blockW * 4);
            for (uint32_t j = 0; j < 4; ++j)
            {
                for (uint32_t i = 0; i < blockW; ++i)
                {
                    const uint8_t* t = texel(bx * blockW + i, by * 4 + j);
                    for (int c = 0; c < 4; ++c)
                    {
                        mean[c] += t[c];
                    }
                    // Alpha has a share in this brightness, so a block whose texels differ only in
                    // alpha still splits into two halves.
                    lum[j * blockW + i] = t[0] * 2 + t[1] * 4 + t[2] + t[3] * 2;
                }
            }
            int meanLum = 0;
            for (int k = 0; k < count; ++k)
            {
                meanLum += lum[k];
            }
            int low[4] = {0, 0, 0, 0};
            int high[4] = {0, 0, 0, 0};
            int nLow = 0;
            int nHigh = 0;
            for (uint32_t j = 0; j < 4; ++j)
            {
                for (uint32_t i = 0; i < blockW; ++i)
                {
                    const uint8_t* t = texel(bx * blockW + i, by * 4 + j);
                    // meanLum is the sum over the block, so multiplying by count compares with the
                    // mean without rounding. In a flat block nothing is low, nLow stays 0 and both
                    // endpoints fall back to the mean.
                    const bool isLow = lum[j * blockW + i] * count < meanLum;
                    for (int c = 0; c < 4; ++c)
                    {
                        (isLow ? low : high)[c] += t[c];
                    }
                    ++(isLow ? nLow : nHigh);
                }
            }
            int a[4];
            int b[4];
            // The halves' means sit inside the block's range; pushing them apart lets the
            // modulation reach the extremes, which the upscaled endpoints otherwise soften.
            for (int c = 0; c < 4; ++c)
            {
                // With half the texels at 100 and half at 140, m is 120 and the endpoints become
                // 120 - 25 = 95 and 120 + 25 = 145. The clamp is for blocks already near 0 or 255.
                const int m = mean[c] / count;
                const int lo = nLow ? low[c] / nLow : m;
                const int hi = nHigh ? high[c] / nHigh : m;
                a[c] = Clamp255(m + (lo - m) * 5 / 4);
                b[c] = Clamp255(m + (hi - m) * 5 / 4);
            }
            colourWord[size_t(by) * wordsX + bx] = PackB(b, alpha) << 16 | PackA(a, alpha);
        }
    }

    // The decoder's own view of the two endpoint images: every texel at weight 0, then at 8.
    std::vector<uint8_t> imageA(size_t(fullW) * fullH * 4);
    std::vector<uint8_t> imageB(imageA.size());
    for (int pass = 0; pass < 2; ++pass)
    {
        for (uint32_t by = 0; by < wordsY; ++by)
        {
            for (uint32_t bx = 0; bx < wordsX; ++bx)
            {
                uint8_t* word = out.data() + size_t(PVRTwiddleIndex(bx, by, wordsX, wordsY)) * 8;
                // All zeros select weight 0 for every texel, and all ones select weight 8 in both
                // the 1-bit and the 2-bit layout, so each pass yields one pure endpoint image.
                const uint32_t modulation = pass ? 0xFFFFFFFFu : 0u;
                memcpy(word, &modulation, 4);
                memcpy(word + 4, &colourWord[size_t(by) * wordsX + bx], 4);
            }
        }
        PVRTDecompressPVRTC(out.data(), out.size(), is2bpp, fullW, fullH, pass ? imageB.data() : imageA.data());
    }

    // The index is the code stored in the file and the value is the share of colour B in eighths.
    const int weights4[4] = {0, 3, 5, 8};
    const int weights2[2] = {0, 8};
    for (uint32_t by = 0; by < wordsY; ++by)
    {
        for (uint32_t bx = 0; bx < wordsX; ++bx)
        {
            uint32_t modulation = 0;
            for (uint32_t j = 0; j < 4; ++j)
            {
                for (uint32_t i = 0; i < blockW; ++i)
                {
                    const uint32_t x = bx * blockW + i;
                    const uint32_t y = by * 4 + j;
                    const uint8_t* want = texel(x, y);
                    const uint8_t* pa = imageA.data() + (size_t(y) * fullW + x) * 4;
                    const uint8_t* pb = imageB.data() + (size_t(y) * fullW + x) * 4;
                    const int choices = is2bpp ? 2 : 4;
                    int best = 0;
                    long bestError = -1;
                    for (int v = 0; v < choices; ++v)
                    {
                        const int w = is2bpp ? weights2[v] : weights4[v];
                        long e = 0;
                        for (int c = 0; c < 4; ++c)
                        {
                            // With endpoints 0 and 255, weight 3 gives 765 / 8 = 95 and weight 5
                            // gives 159, so a wanted 100 takes code 1. On a tie the lower code
                            // stays.
                            const int got = (pa[c] * (8 - w) + pb[c] * w) / 8;
                            e += long(got - want[c]) * (got - want[c]);
                        }
                        if (bestError < 0 || e < bestError)
                        {
                            bestError = e;
                            best = v;
                        }
                    }
                    if (is2bpp)
                    {
                        // Rows of 8 texels take one bit each here and rows of 4 take two bits each
                        // below: the texel at i = 2, j = 1 uses bit 10 at 2 bpp and bits 12 and 13
                        // at 4 bpp.
                        modulation |= uint32_t(best) << (j * 8 + i);
                    }
                    else
                    {
                        modulation |= uint32_t(best) << (2 * (j * 4 + i));
                    }
                }
            }
            uint8_t* word = out.data() + size_t(PVRTwiddleIndex(bx, by, wordsX, wordsY)) * 8;
            // Only the first four bytes are replaced; the colour word from the decoding passes
            // stays behind them.
            memcpy(word, &modulation, 4);
        }
    }
    return true;
}
