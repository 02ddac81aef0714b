#pragma once
// UTF-8 and UTF-16 for the bridge to Java. Nothing here trusts its input: invalid, overlong,
// surrogate or truncated UTF-8 and unpaired UTF-16 surrogates become U+FFFD (or are dropped
// where a copy must stay valid), and every output is bounded by its input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Host
{

// One code point from UTF-8 at text[0..length) (length >= 1): its value, with bytes set to its
// length; or -1 for a sequence that is not valid UTF-8, with bytes set to 1.
long DecodeUtf8(const unsigned char* text, size_t length, int& bytes);

// Appends code (0..0x10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, long code);

// UTF-16 units to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(const uint16_t* units, size_t count);

// UTF-8 bytes to UTF-16 units; each invalid byte becomes U+FFFD.
std::vector<uint16_t> Utf8ToUtf16(const char* text, size_t length);

// Copies at most size - 1 bytes of the UTF-8 text src into dst and terminates it, never
// splitting a multi-byte sequence; invalid bytes are dropped. The number of bytes stored.
size_t CopyUtf8Bounded(char* dst, size_t size, const char* src);

} // namespace Host
