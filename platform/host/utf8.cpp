/*
 * Converts text between UTF-8 and UTF-16 and copies UTF-8 into fixed buffers. Both loops that read
 * UTF-8 step with DecodeUtf8, which gives an advance of at least one byte even for a bad sequence,
 * so they end. Utf16ToUtf8 joins surrogate pairs itself and leaves the encoding to AppendUtf8. No
 * state is kept between calls.
 */
#include "platform/host/utf8.h"

#include <cstring>

namespace Host
{

long DecodeUtf8(const unsigned char* text, size_t length, int& bytes)
{
    bytes = 1;
    unsigned char lead = text[0];
    if (lead < 0x80)
    {
        return lead;
    }
    int count = 0;
    long value = 0;
    // Smallest value that needs this many bytes. A smaller one is an overlong form: C0 80 decodes
    // to 0, which is below 0x80, and is refused.
    long minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        count = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        count = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        count = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return -1;
    }
    if (length < static_cast<size_t>(count))
    {
        return -1;
    }
    for (int i = 1; i < count; ++i)
    {
        if ((text[i] & 0xC0) != 0x80)
        {
            return -1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        return -1;
    }
    // Set only once the whole sequence has passed, so after a failure the caller goes on at the
    // very next byte.
    bytes = count;
    return value;
}

void AppendUtf8(std::string& out, long code)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Utf16ToUtf8(const uint16_t* units, size_t count)
{
    std::string out;
    if (!units)
    {
        return out;
    }
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        long code = units[i];
        bool high = code >= 0xD800 && code <= 0xDBFF;
        // Both halves must be present: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // extra step past the low half keeps it from being read again as unpaired.
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
        {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::vector<uint16_t> Utf8ToUtf16(const char* text, size_t length)
{
    std::vector<uint16_t> units;
    if (!text)
    {
        return units;
    }
    // No sequence yields more units than it has bytes (four bytes give two units), so this one
    // reservation is enough.
    units.reserve(length);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;)
    {
        int count = 1;
        long code = DecodeUtf8(bytes + i, length - i, count);
        if (code < 0)
        {
            code = 0xFFFD;
        }
        if (code >= 0x10000)
        {
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            units.push_back(static_cast<uint16_t>(code));
        }
        i += static_cast<size_t>(count);
    }
    return units;
}

size_t CopyUtf8Bounded(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0)
    {
        return 0;
    }
    size_t stored = 0;
    if (src)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src);
        size_t length = strlen(src);
        for (size_t i = 0; i < length;)
        {
            int count = 1;
            long code = DecodeUtf8(bytes + i, length - i, count);
            if (code >= 0)
            {
                // One byte is held back for the terminator. Stopping here, not skipping, keeps
                // later shorter characters from closing up over a gap.
                if (stored + static_cast<size_t>(count) > size - 1)
                {
                    break;
                }
                memcpy(dst + stored, bytes + i, static_cast<size_t>(count));
                stored += static_cast<size_t>(count);
            }
            i += static_cast<size_t>(count);
        }
    }
    dst[stored] = '\0';
    return stored;
}

} // namespace Host
