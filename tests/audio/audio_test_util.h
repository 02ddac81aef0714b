#pragma once
// Helpers for the sound tests: a scratch resource root with files written from code, a host
// reader over it, small 16-bit PCM WAV files, and the id of a short name.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/host_file.h"

namespace audio_test
{

inline std::string& Root()
{
    static std::string root;
    return root;
}

// Reads names relative to Root(), as the host does relative to its resource root.
inline bool ReadBelowRoot(const char* path, std::vector<unsigned char>& out)
{
    std::string full = path[0] == '/' ? std::string(path) : Root() + "/" + path;
    return Vantor3D::DefaultReadFile(full.c_str(), out);
}

inline void MakeDirs(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
}

// A fresh scratch root below the build folder for one test.
inline std::string MakeRoot(const std::string& name)
{
    std::string root = std::string(V3D_BINARY_DIR) + "/test-audio/" + name;
    std::error_code error;
    std::filesystem::remove_all(root, error);
    MakeDirs(root);
    Root() = root;
    return root;
}

inline void WriteText(const std::string& relative, const std::string& text)
{
    std::string full = Root() + "/" + relative;
    MakeDirs(full.substr(0, full.rfind('/')));
    std::ofstream out(full, std::ios::binary);
    out << text;
}

inline void PutLE(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
    }
}

// A mono 16-bit PCM WAV with a sine tone (amplitude 0..1 of full scale).
inline void WriteToneWav(const std::string& relative, double seconds, int rate, double hz,
                         double amplitude)
{
    int frames = static_cast<int>(seconds * rate);
    std::vector<unsigned char> wav;
    const char* riff = "RIFF";
    wav.insert(wav.end(), riff, riff + 4);
    PutLE(wav, 36 + frames * 2, 4);
    const char* head = "WAVEfmt ";
    wav.insert(wav.end(), head, head + 8);
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);
    PutLE(wav, 1, 2);
    PutLE(wav, rate, 4);
    PutLE(wav, rate * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    const char* data = "data";
    wav.insert(wav.end(), data, data + 4);
    PutLE(wav, frames * 2, 4);
    for (int i = 0; i < frames; ++i)
    {
        double value = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate);
        PutLE(wav, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))), 2);
    }
    std::string full = Root() + "/" + relative;
    MakeDirs(full.substr(0, full.rfind('/')));
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

// The id the table's scanner gives a name in single quotes: its bytes, first in the lowest.
inline int Id(const char* name)
{
    uint32_t id = 0;
    for (int i = 0; i < 4 && name[i]; ++i)
    {
        id |= static_cast<uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    return static_cast<int>(id);
}

} // namespace audio_test
