#pragma once
// A ring of text lines that keeps the newest ones: a line history. The open line is the slot the
// next line goes into; up to capacity - 1 complete lines are kept behind it.

#include <cstdint>
#include <string>

namespace Vantor3D
{

class CComboText
{
public:
    struct SLine
    {
        // Kept with the line; opaque light grey when read as a byte colour.
        uint32_t m_nValue = DEFAULT_VALUE;
        std::string m_strText;
    };

    enum : uint32_t
    {
        DEFAULT_VALUE = 0xFFF0F0F0u,
    };

    CComboText() = default;
    ~CComboText();
    CComboText(const CComboText&) = delete;
    CComboText& operator=(const CComboText&) = delete;

    // A new ring of max(n, 2) empty lines (the old one freed).
    void InitLine(int n);
    // The open line takes (value, text) when text is given, and the ring moves on, dropping the
    // oldest line when full. Nothing without a ring.
    void AddLine(const char* text, uint32_t value);
    // Age 0 is the open line, 1 the newest complete line; null without a ring.
    const SLine* GetLine(int age) const;
    // Complete lines kept (0 without a ring).
    int GetHistoryNum() const;
    // Empties the history; the capacity stays.
    void Reset();
    void FreeBuffer();

    int m_numLine = 2;
    int m_indexFirst = 0;
    int m_indexLast = 0;
    SLine* m_pLine = nullptr;
};

} // namespace Vantor3D
