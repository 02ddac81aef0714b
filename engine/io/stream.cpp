/*
 * Builds the scanner, the delimited names, the tag search and the length-prefixed strings out of a
 * stream's virtual byte operations, so a derived stream gets them by supplying those. Token and
 * number scans wrap the stream in a small source object and hand it to the shared scan rules.
 * Parsing looks one byte ahead: a byte that ends an item is read and then stepped back over with
 * FileUngetC. Number scans share one static text buffer across all streams, so two of them must
 * not overlap, even on different streams.
 */
#include "engine/io/stream.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "engine/io/scan_rules.h"

namespace Vantor3D
{

char CIObasic::m_strNumber[CIObasic::TOKEN_SIZE];

namespace
{

using ScanRules::IsDigit;
using ScanRules::IsSpace;

// Any stream, through its virtual byte operations.
struct SStreamSource
{
    CIObasic& m_stream;

    int Get() { return m_stream.FileGetC(); }
    void Unget(int c) { m_stream.FileUngetC(c); }
    bool AtEnd() { return m_stream.FileEOF(); }
};

} // namespace

// The close goes through the virtual FileClose and comes before the path test, so a call with a
// bad path still leaves the stream closed.
bool CIObasic::FileOpen(const char* path, const char* mode)
{
    FileClose();
    return path && *path;
}

int CIObasic::FileFlush()
{
    return 0;
}

// Relies on the derived FileSeek to refuse a step before the start; c is only echoed back.
int CIObasic::FileUngetC(int c)
{
    return FileSeek(-1, 1) == 0 ? c : -1;
}

bool CIObasic::NextNonSpace()
{
    SStreamSource in{*this};
    return ScanRules::NextNonSpace(in);
}

// Leading whitespace is not skipped: on "ab cd" it returns 2 and leaves the space unread, and a
// second call there returns 0.
int CIObasic::SkipString()
{
    int count = 0;
    for (;;)
    {
        int c = FileGetC();
        if (c < 0)
        {
            return count;
        }
        if (IsSpace(c))
        {
            FileUngetC(c);
            return count;
        }
        ++count;
    }
}

int CIObasic::SkipSigned()
{
    int c = FileGetC();
    if (c == '+' || c == '-')
    {
        return 1;
    }
    if (c >= 0)
    {
        FileUngetC(c);
    }
    return 0;
}

int CIObasic::SkipDigit()
{
    int count = 0;
    for (;;)
    {
        // The -1 of the end is no digit either, so both endings meet in this branch, and only a
        // real byte is given back.
        int c = FileGetC();
        if (!IsDigit(c))
        {
            if (c >= 0)
            {
                FileUngetC(c);
            }
            return count;
        }
        ++count;
    }
}

// Works from offset 0 wherever the stream stood. A file shorter than three bytes fails the count
// test, and the second seek undoes whatever was read.
bool CIObasic::SkipHeaderUTF8()
{
    FileSeek(0, 0);
    unsigned char mark[3] = {};
    if (FileRead(mark, 1, 3) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
    {
        return true;
    }
    FileSeek(0, 0);
    return false;
}

int CIObasic::FileScan_str(char* out)
{
    return FileScan_str(out, TOKEN_SIZE);
}

// Not virtual: on any stream it runs the byte rules, even where the one-argument form is
// overridden. When only whitespace remains, out is left untouched.
int CIObasic::FileScan_str(char* out, int size)
{
    SStreamSource in{*this};
    return ScanRules::Token(in, out, size);
}

// The prefix picks the base: "0x1F" gives 31 and "017" gives 15, while "08" gives 0 and leaves the
// 8 unread. With a null out the number is consumed but not stored.
int CIObasic::FileScan_i(int* out)
{
    SStreamSource in{*this};
    return ScanRules::Number(in, out, m_strNumber, TOKEN_SIZE, ScanRules::GatherCStyle<SStreamSource>, ScanRules::ConvertCStyle);
}

int CIObasic::FileScan_int(int* out)
{
    SStreamSource in{*this};
    return ScanRules::Number(in, out, m_strNumber, TOKEN_SIZE, ScanRules::GatherDecimal<SStreamSource>, ScanRules::ConvertDecimal);
}

// A failure on the first number passes on its -1 or 0; a failure on the second gives 1 with a
// already stored. "7 x" returns 1, sets a to 7 and leaves b alone.
int CIObasic::FileScan_int2(int* a, int* b)
{
    int result = FileScan_int(a);
    if (result != 1)
    {
        return result;
    }
    return FileScan_int(b) == 1 ? 2 : 1;
}

int CIObasic::FileScan_int3(int* a, int* b, int* c)
{
    int result = FileScan_int2(a, b);
    if (result != 2)
    {
        return result;
    }
    return FileScan_int(c) == 1 ? 3 : 2;
}

int CIObasic::FileScan_float(float* out)
{
    SStreamSource in{*this};
    return ScanRules::Number(in, out, m_strNumber, TOKEN_SIZE, ScanRules::GatherFloat<SStreamSource>, ScanRules::ConvertFloat);
}

int CIObasic::FileScan_float2(float* a, float* b)
{
    int result = FileScan_float(a);
    if (result != 1)
    {
        return result;
    }
    return FileScan_float(b) == 1 ? 2 : 1;
}

int CIObasic::FileScan_float3(float* a, float* b, float* c)
{
    int result = FileScan_float2(a, b);
    if (result != 2)
    {
        return result;
    }
    return FileScan_float(c) == 1 ? 3 : 2;
}

CIObasic& CIObasic::ReadName(char* out, char delim, int size)
{
    // FileGetC gives 0 to 255 while a plain char may be negative, so a delimiter of 0x80 or above
    // would never match without this cast.
    const int mark = static_cast<unsigned char>(delim);
    int c = FileGetC();
    while (c >= 0 && c != mark)
    {
        c = FileGetC();
    }
    int length = 0;
    // Without an opening delimiter the stream is at its end and the name comes out empty.
    if (c >= 0)
    {
        for (c = FileGetC(); c >= 0 && c != mark; c = FileGetC())
        {
            if (out && length < size - 1)
            {
                out[length++] = static_cast<char>(c);
            }
        }
    }
    if (out && size > 0)
    {
        out[length] = '\0';
    }
    return *this;
}

unsigned CIObasic::ReadUID(char delim)
{
    // Zero-filled, so a name shorter than four bytes gives zero high bytes: "AB" becomes 0x4241.
    // Unsigned bytes keep the shifts free of sign extension.
    unsigned char name[UID_NAME_SIZE] = {};
    ReadName(reinterpret_cast<char*>(name), delim, UID_NAME_SIZE);
    return static_cast<unsigned>(name[0]) | (static_cast<unsigned>(name[1]) << 8) |
           (static_cast<unsigned>(name[2]) << 16) | (static_cast<unsigned>(name[3]) << 24);
}

void CIObasic::WriteUID(const char* text, char delim)
{
    FilePrintF("%c%.4s%c", delim, text ? text : "", delim);
}

void CIObasic::WriteUID(unsigned id, char delim)
{
    char text[5];
    for (int i = 0; i < 4; ++i)
    {
        text[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    }
    text[4] = '\0';
    // The text stops at the first zero byte, so 0x4241 is written as AB between the delimiters,
    // which ReadUID turns back into 0x4241.
    FilePrintF("%c%s%c", delim, text, delim);
}

int CIObasic::FilePrintF(const char* format, ...)
{
    if (!format)
    {
        return 0;
    }
    char text[PRINTF_SIZE];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so 1024 or more means it was cut; such a
    // text is dropped whole rather than written in part.
    if (length < 1 || length >= PRINTF_SIZE)
    {
        return 0;
    }
    return static_cast<int>(FileWrite(text, 1, static_cast<unsigned>(length)));
}

// A last line without a line feed ends with the data. A carriage return before the line feed is
// stored like any other byte.
bool CIObasic::NextLine(char* out, int size)
{
    int length = 0;
    for (int c = FileGetC(); c >= 0 && c != '\n'; c = FileGetC())
    {
        if (out && length < size - 1)
        {
            out[length++] = static_cast<char>(c);
        }
    }
    if (out && size > 0)
    {
        out[length] = '\0';
    }
    return true;
}

bool CIObasic::SeekAfterTag(const char* tag)
{
    if (!tag)
    {
        return false;
    }
    const int length = static_cast<int>(strlen(tag));
    if (length == 0)
    {
        return true;
    }
    // Knuth-Morris-Pratt: after a mismatch the longest matched part that is also a start of
    // the tag is kept, so a tag such as "abac" is found in "ababac".
    std::vector<int> fallback(length, 0);
    // fallback[i] is the length of the longest proper start of the tag that also ends at i; for
    // "abac" the table is 0, 0, 1, 0.
    for (int i = 1, k = 0; i < length; ++i)
    {
        while (k > 0 && tag[i] != tag[k])
        {
            k = fallback[k - 1];
        }
        if (tag[i] == tag[k])
        {
            ++k;
        }
        fallback[i] = k;
    }
    int matched = 0;
    for (int c = FileGetC(); c >= 0; c = FileGetC())
    {
        // In "ababac" the second b fails against c with three bytes matched; fallback[2] keeps
        // one, and b then matches tag[1]. The stream never has to step back.
        while (matched > 0 && c != static_cast<unsigned char>(tag[matched]))
        {
            matched = fallback[matched - 1];
        }
        if (c == static_cast<unsigned char>(tag[matched]))
        {
            ++matched;
            if (matched == length)
            {
                return true;
            }
        }
    }
    return false;
}

bool CIObasic::CheckRemark(const char* token)
{
    if (!token || token[0] != '/')
    {
        return false;
    }
    if (token[1] == '/')
    {
        return NextLine(nullptr);
    }
    if (token[1] == '*')
    {
        return SeekAfterTag("*/");
    }
    return false;
}

// On false the whitespace is gone but the other byte is put back, so the caller can parse it as
// something else, and out is untouched. A missing close mark reads to the end and still gives
// true.
bool CIObasic::ReadOptionalText(char* out, int size, char open, char close)
{
    if (!NextNonSpace())
    {
        return false;
    }
    int c = FileGetC();
    if (c != static_cast<unsigned char>(open))
    {
        if (c >= 0)
        {
            FileUngetC(c);
        }
        return false;
    }
    const int mark = static_cast<unsigned char>(close);
    int length = 0;
    for (c = FileGetC(); c >= 0 && c != mark; c = FileGetC())
    {
        if (out && length < size - 1)
        {
            out[length++] = static_cast<char>(c);
        }
    }
    if (out && size > 0)
    {
        out[length] = '\0';
    }
    return true;
}

bool CIObasic::WriteLengthString(const char* text)
{
    if (!text)
    {
        text = "";
    }
    // The terminator is counted: "abc" is stored as 4, 0, the three letters and a zero.
    size_t count = strlen(text) + 1;
    // The reader takes the count as signed 16 bits.
    if (count > 0x7FFF)
    {
        return false;
    }
    unsigned char prefix[2] = {static_cast<unsigned char>(count & 0xFF),
                               static_cast<unsigned char>(count >> 8)};
    if (FileWrite(prefix, 1, 2) != 2)
    {
        return false;
    }
    return FileWrite(text, 1, static_cast<unsigned>(count)) == count;
}

int CIObasic::ReadLengthString(char* out, int max)
{
    unsigned char prefix[2] = {};
    if (FileRead(prefix, 1, 2) != 2)
    {
        return -1;
    }
    // The cast brings the sign back: bytes FF FF become -1 and are refused below, with the stream
    // left just after the count.
    int count = static_cast<short>(prefix[0] | (prefix[1] << 8));
    if (count < 0 || count > max || (count > 0 && !out))
    {
        return -1;
    }
    if (count == 0)
    {
        if (out && max > 0)
        {
            out[0] = '\0';
        }
        return 0;
    }
    unsigned got = FileRead(out, 1, static_cast<unsigned>(count));
    // A result above the request, such as a -1 turned unsigned, counts as nothing read.
    if (got > static_cast<unsigned>(count))
    {
        got = 0;
    }
    // A damaged count or a short read must still leave a string the caller can use.
    out[got < static_cast<unsigned>(count) ? got : static_cast<unsigned>(count) - 1] = '\0';
    return static_cast<int>(got);
}

bool CIObasic::ReadText(char* out, int max)
{
    if (!out || max <= 0)
    {
        return false;
    }
    for (int i = 0; i < max; ++i)
    {
        int c = FileGetC();
        if (c < 0)
        {
            out[i] = '\0';
            return false;
        }
        out[i] = static_cast<char>(c);
        if (c == 0)
        {
            return true;
        }
    }
    // The last byte read gives way to the terminator: with max 4, "abcdef" yields "abc" and the
    // stream stands before the e.
    out[max - 1] = '\0';
    return false;
}

} // namespace Vantor3D
