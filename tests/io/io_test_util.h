#pragma once
// Helpers shared by the stream tests: a memory stream over a text, a scratch folder below the
// build folder, whole-file writes and reads, and shell commands for the real tools.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/stream.h"

namespace iotest
{

class CTextStream : public Vantor3D::CIOmemory
{
public:
    explicit CTextStream(const std::string& text)
    {
        LoadData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    }

    // Everything not read yet; the position is left at the end.
    std::string Rest()
    {
        std::string rest;
        for (int c = FileGetC(); c >= 0; c = FileGetC())
        {
            rest += static_cast<char>(c);
        }
        return rest;
    }
};

// A fresh folder below the build folder, removed again by the destructor.
class CScratchDir
{
public:
    CScratchDir()
    {
        std::string base = std::string(V3D_BINARY_DIR) + "/test-io";
        mkdir(base.c_str(), 0755);
        std::string pattern = base + "/run-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()))
        {
            m_strPath = name.data();
        }
    }
    ~CScratchDir()
    {
        if (!m_strPath.empty())
        {
            std::string command = "rm -rf '" + m_strPath + "'";
            if (system(command.c_str()) != 0)
            {
                fprintf(stderr, "could not remove %s\n", m_strPath.c_str());
            }
        }
    }
    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }

private:
    std::string m_strPath;
};

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

inline std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
    {
        return bytes;
    }
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
    {
        bytes.append(chunk, got);
    }
    fclose(file);
    return bytes;
}

// Runs a shell command in folder; true when it exits with 0.
inline bool Run(const std::string& folder, const std::string& command)
{
    std::string line = "cd '" + folder + "' && ( " + command + " ) >/dev/null 2>&1";
    return system(line.c_str()) == 0;
}

// Bytes 0..n-1 of a repeating, position-dependent pattern, so that an offset error shows.
inline std::string Pattern(size_t n, unsigned seed)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
    {
        bytes[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
    }
    return bytes;
}

// Bytes that do not compress, so that a cut gzip file is really cut.
inline std::string Noise(size_t n, unsigned seed)
{
    std::string bytes(n, '\0');
    unsigned state = seed * 2654435761u + 1u;
    for (size_t i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline std::string Str(const Vantor3D::CIOmemory& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

} // namespace iotest
