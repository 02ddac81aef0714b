/*
 * Both typed pushes go through pushWord, which checks the bounds and stores word and tag together,
 * while pop just lowers the count.
 */
#include "engine/script/stack_buffer.h"

#include <cstring>

namespace Vantor3D
{

CStackBuffer::CStackBuffer()
{
    memset(m_nValue, 0, sizeof(m_nValue));
    memset(m_bFloat, 0, sizeof(m_bFloat));
}

bool CStackBuffer::push(float value)
{
    return pushWord(FloatToWord(value), true);
}

bool CStackBuffer::push(int value)
{
    return pushWord(value, false);
}

bool CStackBuffer::pushWord(int32_t word, bool isFloat)
{
    // Other code sets m_nCount directly, so a negative count is refused too.
    if (m_nCount < 0 || m_nCount >= SIZE)
    {
        return false;
    }
    m_nValue[m_nCount] = word;
    m_bFloat[m_nCount] = isFloat ? 1 : 0;
    ++m_nCount;
    return true;
}

bool CStackBuffer::pop()
{
    if (m_nCount <= 0)
    {
        return false;
    }
    --m_nCount;
    return true;
}

} // namespace Vantor3D
