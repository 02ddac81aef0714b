#pragma once
// The token and number rules of the text scanner, written once over a byte source so that the
// memory stream runs them straight over its buffer and every other stream through its virtual
// byte operations. A source offers int Get() (next byte, -1 at the end), void Unget(int c)
// (steps back over the byte c that Get just gave) and bool AtEnd(). Internal to engine/io.

#include <cstdlib>

namespace Vantor3D
{
namespace ScanRules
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

template <class TSource>
bool NextNonSpace(TSource& in)
{
    for (;;)
    {
        int c = in.Get();
        if (c < 0)
        {
            return false;
        }
        if (!IsSpace(c))
        {
            in.Unget(c);
            return !in.AtEnd();
        }
    }
}

// -1 when only whitespace remains; otherwise the run of non-space bytes, of which at most
// size - 1 are stored (the rest is consumed so that it does not become the next token), and 1.
template <class TSource>
int Token(TSource& in, char* out, int size)
{
    if (!NextNonSpace(in))
    {
        return -1;
    }
    int length = 0;
    for (;;)
    {
        int c = in.Get();
        if (c < 0)
        {
            break;
        }
        if (IsSpace(c))
        {
            in.Unget(c);
            break;
        }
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

// The bytes of one numeric token: all of them are counted and consumed, the first size - 1
// are kept for the conversion.
template <class TSource>
class CNumberText
{
public:
    CNumberText(TSource& in, char* text, int size) : m_in(in), m_text(text), m_nSize(size) {}
    ~CNumberText() { m_text[m_nLength] = '\0'; }

    // Takes c into the token and returns the byte after it.
    int Take(int c)
    {
        if (m_nLength < m_nSize - 1)
        {
            m_text[m_nLength++] = static_cast<char>(c);
        }
        ++m_nCount;
        return m_in.Get();
    }
    // Gives back the first byte that is not part of the token.
    void Stop(int c)
    {
        if (c >= 0)
        {
            m_in.Unget(c);
        }
    }
    int Count() const { return m_nCount; }

private:
    TSource& m_in;
    char* m_text;
    int m_nSize;
    int m_nLength = 0;
    int m_nCount = 0;
};

template <class TSource>
int GatherDecimal(TSource& in, char* text, int size)
{
    CNumberText<TSource> number(in, text, size);
    int c = in.Get();
    if (c == '+' || c == '-')
    {
        c = number.Take(c);
    }
    while (IsDigit(c))
    {
        c = number.Take(c);
    }
    number.Stop(c);
    return number.Count();
}

template <class TSource>
int GatherCStyle(TSource& in, char* text, int size)
{
    CNumberText<TSource> number(in, text, size);
    int c = in.Get();
    if (c == '+' || c == '-')
    {
        c = number.Take(c);
    }
    bool (*digit)(int) = IsDigit;
    if (c == '0')
    {
        c = number.Take(c);
        if (c == 'x' || c == 'X')
        {
            c = number.Take(c);
            digit = IsHex;
        }
        else
        {
            digit = IsOctal;
        }
    }
    while (digit(c))
    {
        c = number.Take(c);
    }
    number.Stop(c);
    return number.Count();
}

template <class TSource>
int GatherFloat(TSource& in, char* text, int size)
{
    CNumberText<TSource> number(in, text, size);
    int digits = 0;
    int c = in.Get();
    if (c == '+' || c == '-')
    {
        c = number.Take(c);
    }
    while (IsDigit(c))
    {
        c = number.Take(c);
        ++digits;
    }
    if (c == '.')
    {
        c = number.Take(c);
        while (IsDigit(c))
        {
            c = number.Take(c);
            ++digits;
        }
    }
    // An exponent belongs to a number only when a digit came before it; the marker counts
    // even when no digit follows it.
    if (digits > 0 && (c == 'e' || c == 'E'))
    {
        c = number.Take(c);
        if (c == '+' || c == '-')
        {
            c = number.Take(c);
        }
        while (IsDigit(c))
        {
            c = number.Take(c);
        }
    }
    number.Stop(c);
    return number.Count();
}

// The C library's conversions of a gathered token, without the cost of formatted input: the
// value as "%d", "%i" and "%f" give it (an integer out of range keeps its low 32 bits, as the
// library's does); false when the token does not convert.
inline bool ConvertInteger(const char* text, int base, int* out)
{
    char* end = nullptr;
    long long value = strtoll(text, &end, base);
    if (end == text)
    {
        return false;
    }
    *out = static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(value)));
    return true;
}

inline bool ConvertDecimal(const char* text, int* out)
{
    return ConvertInteger(text, 10, out);
}

inline bool ConvertCStyle(const char* text, int* out)
{
    return ConvertInteger(text, 0, out);
}

inline bool ConvertFloat(const char* text, float* out)
{
    char* end = nullptr;
    float value = strtof(text, &end);
    if (end == text)
    {
        return false;
    }
    *out = value;
    return true;
}

// -1 when only whitespace remains; 0 when no numeric byte follows (nothing consumed) or the
// token does not convert; 1 when it does.
template <class TValue, class TSource>
int Number(TSource& in, TValue* out, char* text, int size, int (*gather)(TSource&, char*, int),
           bool (*convert)(const char*, TValue*))
{
    if (!NextNonSpace(in))
    {
        return -1;
    }
    if (gather(in, text, size) == 0)
    {
        return 0;
    }
    TValue value = 0;
    if (!convert(text, &value))
    {
        return 0;
    }
    if (out)
    {
        *out = value;
    }
    return 1;
}

} // namespace ScanRules
} // namespace Vantor3D
