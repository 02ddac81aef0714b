#pragma once
// PNG files for texture tests: decoded images are written beside the build for a person to
// look at, and compared with the reference images kept under tests/golden/textures.

#include <cstdint>
#include <string>
#include <vector>

bool WritePngRGBA(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height);
bool ReadPngRGBA(const std::string& path, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height);
// Largest difference of any channel of any texel; -1 when the sizes differ.
int MaxChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
