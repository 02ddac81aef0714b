#include "tools/dicegen/tar_writer.h"

#include <cstdio>
#include <cstring>

namespace DiceGen
{

namespace
{

// An octal number right-aligned in width - 1 digits with a trailing NUL.
void Octal(uint8_t* field, size_t width, uint64_t value)
{
    char text[32];
    snprintf(text, sizeof(text), "%0*llo", int(width - 1), static_cast<unsigned long long>(value));
    memcpy(field, text, width - 1);
    field[width - 1] = 0;
}

} // namespace

bool WriteTar(const std::vector<STarEntry>& entries, std::vector<uint8_t>& out, std::string* error)
{
    std::vector<uint8_t> tar;
    for (const STarEntry& e : entries)
    {
        // The reader stops a name at its first zero byte, so such a name could never be found.
        if (e.name.empty() || e.name.size() > 100 || e.name.find('\0') != std::string::npos)
        {
            if (error)
            {
                *error = "entry name empty, longer than 100 bytes or holding a zero byte: " + e.name;
            }
            return false;
        }
        // Eleven octal digits hold sizes below 8 GiB.
        if (uint64_t(e.data.size()) >= (uint64_t(1) << 33))
        {
            if (error)
            {
                *error = "entry too large: " + e.name;
            }
            return false;
        }
        uint8_t h[512];
        memset(h, 0, sizeof(h));
        memcpy(h, e.name.data(), e.name.size());
        Octal(h + 100, 8, 0644);
        Octal(h + 108, 8, 0);
        Octal(h + 116, 8, 0);
        Octal(h + 124, 12, e.data.size());
        Octal(h + 136, 12, 0);
        h[156] = '0';
        memcpy(h + 257, "ustar", 6);
        memcpy(h + 263, "00", 2);
        // The checksum is summed with its own field as eight spaces.
        memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (uint8_t b : h)
        {
            sum += b;
        }
        char text[8];
        snprintf(text, sizeof(text), "%06o", sum);
        memcpy(h + 148, text, 6);
        h[154] = 0;
        h[155] = ' ';
        tar.insert(tar.end(), h, h + 512);
        tar.insert(tar.end(), e.data.begin(), e.data.end());
        tar.resize((tar.size() + 511) / 512 * 512, 0);
    }
    tar.resize(tar.size() + 1024, 0);
    out.swap(tar);
    return true;
}

} // namespace DiceGen
