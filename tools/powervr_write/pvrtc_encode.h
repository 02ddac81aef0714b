#pragma once
// A plain PVRTC1 encoder for generated textures: per word, the two endpoint colours are the
// means of the darker and the brighter half of its texels; then each texel takes the
// modulation that best matches it against the upscaled endpoint images, the way the decoder
// will see them. Not a match for the PowerVR tools' optimiser, but deterministic and sound.

#include <cstdint>
#include <vector>

// rgba: width x height texels (powers of two), rows top first. Images smaller than 2 x 2 words
// are tiled up to that size. out: PVRTCDataSize bytes of Morton-ordered words.
bool PVRTCEncodeRGBA(const uint8_t* rgba, uint32_t width, uint32_t height, bool is2bpp, std::vector<uint8_t>& out);
