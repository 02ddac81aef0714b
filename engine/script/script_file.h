#pragma once
// One source file of a script being compiled: its bytes, its name for messages and include
// checks, the line being read, and the file that included it.

#include <string>

#include "engine/io/stream.h"

namespace Vantor3D
{

class CScriptFile : public CIOmemory
{
public:
    CScriptFile() = default;

    // The lexer reads bytes directly: the next byte (0..255) or -1 at the end of the data.
    int Get()
    {
        if (!m_pData || m_nPosition >= m_nLength)
        {
            return -1;
        }
        return m_pData[m_nPosition++];
    }
    // The byte ahead bytes past the next one, without consuming anything; -1 past the end.
    int Peek(int ahead = 0) const
    {
        long at = static_cast<long>(m_nPosition) + ahead;
        if (!m_pData || ahead < 0 || at >= m_nLength)
        {
            return -1;
        }
        return m_pData[at];
    }
    // Steps back over the byte Get returned.
    void Unget()
    {
        if (m_nPosition > 0)
        {
            --m_nPosition;
        }
    }

    std::string m_strName;
    int m_nLine = 0;
    CScriptFile* m_pParent = nullptr;
};

} // namespace Vantor3D
