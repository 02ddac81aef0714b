#include "engine/io/stream.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace Vantor3D
{

char CIObasic::m_strNumber[CIObasic::TOKEN_SIZE];

namespace
{

// The six ASCII whitespace bytes; no byte of 0x80 or above is whitespace, whatever the locale.
inline bool IsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

inline bool IsOctal(int c)
{
    return c >= '0' && c <= '7';
}

inline bool IsHex(int c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

bool CIObasic::FileOpen(const char* path, const char* mode)
{
    FileClose();
    return path && *path;
}

int CIObasic::FileFlush()
{
    return 0;
}

int CIObasic::FileUngetC(int c)
{
    return FileSeek(-1, 1) == 0 ? c : -1;
}

bool CIObasic::NextNonSpace()
{
    for (;;)
    {
        int c = FileGetC();
        if (c < 0)
        {
            return false;
        }
        if (!IsSpace(c))
        {
            FileUngetC(c);
            return !FileEOF();
        }
    }
}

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

int CIObasic::FileScan_str(char* out, int size)
{
    if (!NextNonSpace())
    {
        return -1;
    }
    int length = 0;
    for (;;)
    {
        int c = FileGetC();
        if (c < 0)
        {
            break;
        }
        if (IsSpace(c))
        {
            FileUngetC(c);
            break;
        }
        // The rest of an over-long token is consumed so that it does not become the next one.
        if (out && length < size - 1)
        {
            out[length++] = static_cast<char>(c);
        }
    }
    if (out && size > 0)
    {
        out[length] = '\0';
    }
    return 1;
}

void CIObasic::PutNumber(int& length, int c)
{
    if (length < TOKEN_SIZE - 1)
    {
        m_strNumber[length++] = static_cast<char>(c);
    }
}

int CIObasic::GatherDecimal()
{
    int count = 0;
    int length = 0;
    int c = FileGetC();
    if (c == '+' || c == '-')
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
    }
    while (IsDigit(c))
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
    }
    if (c >= 0)
    {
        FileUngetC(c);
    }
    m_strNumber[length] = '\0';
    return count;
}

int CIObasic::GatherCStyle()
{
    int count = 0;
    int length = 0;
    int c = FileGetC();
    if (c == '+' || c == '-')
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
    }
    bool (*digit)(int) = IsDigit;
    if (c == '0')
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
        if (c == 'x' || c == 'X')
        {
            PutNumber(length, c);
            ++count;
            c = FileGetC();
            digit = IsHex;
        }
        else
        {
            digit = IsOctal;
        }
    }
    while (digit(c))
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
    }
    if (c >= 0)
    {
        FileUngetC(c);
    }
    m_strNumber[length] = '\0';
    return count;
}

int CIObasic::GatherFloat()
{
    int count = 0;
    int length = 0;
    int digits = 0;
    int c = FileGetC();
    if (c == '+' || c == '-')
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
    }
    while (IsDigit(c))
    {
        PutNumber(length, c);
        ++count;
        ++digits;
        c = FileGetC();
    }
    if (c == '.')
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
        while (IsDigit(c))
        {
            PutNumber(length, c);
            ++count;
            ++digits;
            c = FileGetC();
        }
    }
    // An exponent belongs to a number only when a digit came before it.
    if (digits > 0 && (c == 'e' || c == 'E'))
    {
        PutNumber(length, c);
        ++count;
        c = FileGetC();
        if (c == '+' || c == '-')
        {
            PutNumber(length, c);
            ++count;
            c = FileGetC();
        }
        while (IsDigit(c))
        {
            PutNumber(length, c);
            ++count;
            c = FileGetC();
        }
    }
    if (c >= 0)
    {
        FileUngetC(c);
    }
    m_strNumber[length] = '\0';
    return count;
}

int CIObasic::FileScan_i(int* out)
{
    if (!NextNonSpace())
    {
        return -1;
    }
    if (GatherCStyle() == 0)
    {
        return 0;
    }
    int value = 0;
    int result = sscanf(m_strNumber, "%i", &value);
    if (result == 1 && out)
    {
        *out = value;
    }
    return result < 0 ? 0 : result;
}

int CIObasic::FileScan_int(int* out)
{
    if (!NextNonSpace())
    {
        return -1;
    }
    if (GatherDecimal() == 0)
    {
        return 0;
    }
    int value = 0;
    int result = sscanf(m_strNumber, "%d", &value);
    if (result == 1 && out)
    {
        *out = value;
    }
    return result < 0 ? 0 : result;
}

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
    if (!NextNonSpace())
    {
        return -1;
    }
    if (GatherFloat() == 0)
    {
        return 0;
    }
    float value = 0.0f;
    int result = sscanf(m_strNumber, "%f", &value);
    if (result == 1 && out)
    {
        *out = value;
    }
    return result < 0 ? 0 : result;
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
    const int mark = static_cast<unsigned char>(delim);
    int c = FileGetC();
    while (c >= 0 && c != mark)
    {
        c = FileGetC();
    }
    int length = 0;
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
    if (length < 1 || length >= PRINTF_SIZE)
    {
        return 0;
    }
    return static_cast<int>(FileWrite(text, 1, static_cast<unsigned>(length)));
}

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
    out[max - 1] = '\0';
    return false;
}

} // namespace Vantor3D
