#pragma once
// PVRTC1 decoding (2 and 4 bits per pixel) to 8-bit RGBA, for GLs that cannot sample PVRTC
// themselves (Mesa never can) and for tests that look at what a file holds.

#include <cstddef>
#include <cstdint>

// Bytes of PVRTC data for one image: at least 2 x 2 words (32 bytes).
size_t PVRTCDataSize(uint32_t width, uint32_t height, bool is2bpp);

// Decodes width x height texels (powers of two) from size bytes of Morton-ordered words into
// rgba (width * height * 4 bytes, rows top first). Images smaller than 2 x 2 words are decoded
// as their upper-left corner. False, and rgba untouched, when the sizes are not powers of two
// or size is short.
bool PVRTDecompressPVRTC(const void* data, size_t size, bool is2bpp, uint32_t width, uint32_t height,
                         uint8_t* rgba);
