// The UTF conversions of the bridge over arbitrary bytes. The bounded copy behind the version
// text stays inside the buffer, always terminates, keeps valid UTF-8 only and a prefix of the
// valid characters. UTF-8 to UTF-16 and back gives valid UTF-8 that survives a second round
// unchanged, and the same holds from arbitrary UTF-16.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/host/utf8.h"

namespace
{

// Length of the valid sequence at text, 0 when invalid.
size_t ValidLength(const unsigned char* text, size_t length)
{
    unsigned char lead = text[0];
    if (lead < 0x80)
    {
        return 1;
    }
    size_t count = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (count == 0 || count > length)
    {
        return 0;
    }
    unsigned long code = lead & (0x7F >> count);
    for (size_t i = 1; i < count; ++i)
    {
        if ((text[i] & 0xC0) != 0x80)
        {
            return 0;
        }
        code = (code << 6) | (text[i] & 0x3F);
    }
    static const unsigned long minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < minimum[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        return 0;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    size_t bufferSize = data[0] % 64;
    std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
    // Guard bytes on both sides catch a write outside the buffer even without a sanitizer.
    std::vector<char> buffer(bufferSize + 16, '\x5A');
    char* dst = buffer.data() + 8;
    size_t stored = Host::CopyUtf8Bounded(dst, bufferSize, source.c_str());
    for (size_t i = 0; i < 8; ++i)
    {
        Check(buffer[i] == '\x5A');
        Check(buffer[8 + bufferSize + i] == '\x5A');
    }
    if (bufferSize == 0)
    {
        Check(stored == 0);
        return 0;
    }
    Check(stored < bufferSize);
    Check(dst[stored] == '\0');
    Check(strlen(dst) == stored);
    // The valid characters of the source, in order.
    std::string valid;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(source.c_str());
    size_t length = strlen(source.c_str());
    for (size_t i = 0; i < length;)
    {
        size_t count = ValidLength(bytes + i, length - i);
        if (count > 0)
        {
            valid.append(source, i, count);
            i += count;
        }
        else
        {
            ++i;
        }
    }
    Check(valid.compare(0, stored, dst, stored) == 0);
    // Cut only where the next valid character would not fit.
    if (stored < valid.size())
    {
        size_t next = ValidLength(reinterpret_cast<const unsigned char*>(valid.c_str()) + stored,
                                  valid.size() - stored);
        Check(next > 0 && stored + next > bufferSize - 1);
    }

    std::vector<uint16_t> units = Host::Utf8ToUtf16(source.data(), source.size());
    Check(units.size() <= source.size());
    std::string back = Host::Utf16ToUtf8(units.data(), units.size());
    // Valid input comes back as it was.
    if (valid.size() == length && length == source.size())
    {
        Check(back == source);
    }
    std::vector<uint16_t> again = Host::Utf8ToUtf16(back.data(), back.size());
    Check(again == units);

    // The same bytes as UTF-16 units, surrogates and all.
    std::vector<uint16_t> raw((size - 1) / 2);
    if (!raw.empty())
    {
        memcpy(raw.data(), data + 1, raw.size() * 2);
    }
    std::string fromRaw = Host::Utf16ToUtf8(raw.data(), raw.size());
    Check(fromRaw.size() <= raw.size() * 3);
    std::vector<uint16_t> rawBack = Host::Utf8ToUtf16(fromRaw.data(), fromRaw.size());
    Check(Host::Utf16ToUtf8(rawBack.data(), rawBack.size()) == fromRaw);
    return 0;
}
