/*
 * Stores text lines in a circular array addressed by two indices: AddLine fills the slot at
 * m_indexLast and steps forward, and GetLine counts back from there. Until InitLine has made the
 * array, AddLine stores nothing and lookups come back empty.
 */
#include "engine/ui/combo_text.h"

#include <algorithm>

namespace Vantor3D
{

CComboText::~CComboText()
{
    FreeBuffer();
}

void CComboText::FreeBuffer()
{
    delete[] m_pLine;
    m_pLine = nullptr;
    m_indexFirst = 0;
    m_indexLast = 0;
}

void CComboText::InitLine(int n)
{
    FreeBuffer();
    m_numLine = std::max(n, 2);
    m_pLine = new SLine[(size_t)m_numLine];
}

void CComboText::AddLine(const char* text, uint32_t value)
{
    if (!m_pLine)
    {
        return;
    }
    if (text)
    {
        m_pLine[m_indexLast].m_nValue = value;
        m_pLine[m_indexLast].m_strText = text;
    }
    m_indexLast = (m_indexLast + 1) % m_numLine;
    if (m_indexLast == m_indexFirst)
    {
        m_indexFirst = (m_indexFirst + 1) % m_numLine;
    }
    // The slot just opened may still hold the text of the line that was dropped.
    m_pLine[m_indexLast].m_strText.clear();
}

const CComboText::SLine* CComboText::GetLine(int age) const
{
    if (!m_pLine)
    {
        return nullptr;
    }
    // Any age maps into the ring, negative ones included.
    const int index = ((m_indexLast - age) % m_numLine + m_numLine) % m_numLine;
    return &m_pLine[index];
}

int CComboText::GetHistoryNum() const
{
    if (!m_pLine)
    {
        return 0;
    }
    // The last index may have wrapped: with 4 slots, first 3 and last 1, the difference of -2
    // becomes 2 lines.
    const int num = m_indexLast - m_indexFirst;
    return num < 0 ? num + m_numLine : num;
}

void CComboText::Reset()
{
    m_indexFirst = 0;
    m_indexLast = 0;
    if (m_pLine)
    {
        m_pLine[0].m_strText.clear();
    }
}

} // namespace Vantor3D
