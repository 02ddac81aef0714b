#pragma once
// One of the script machine's three stacks: 32-bit words, each tagged int or float.

#include <cstdint>

namespace Vantor3D
{

class CStackBuffer
{
public:
    enum
    {
        SIZE = 1024,
    };

    CStackBuffer();

    // Each push stores at index m_nCount and counts it; a full stack takes nothing and says so.
    bool push(float value);
    bool push(int value);
    // The bits of value with the given tag.
    bool pushWord(int32_t word, bool isFloat);
    // Drops the top slot; false when the stack is empty.
    bool pop();
    bool IsFull() const { return m_nCount >= SIZE; }

    // Slots in use.
    int m_nCount = 0;
    // The words: an int, or the bits of a float.
    int32_t m_nValue[SIZE];
    // 1 when the word holds a float's bits, 0 when it holds an int.
    uint8_t m_bFloat[SIZE];
};

// Bit copies between a float and its word; the machine keeps floats as words.
inline int32_t FloatToWord(float value)
{
    int32_t word;
    __builtin_memcpy(&word, &value, sizeof(word));
    return word;
}

inline float WordToFloat(int32_t word)
{
    float value;
    __builtin_memcpy(&value, &word, sizeof(value));
    return value;
}

// Truncation toward zero. Out-of-range values saturate and NaN gives 0, so a script can never
// reach the undefined float-to-int conversion of the language underneath.
inline int32_t TruncateToInt(float value)
{
    if (value != value)
    {
        return 0;
    }
    if (value >= 2147483648.0f)
    {
        return INT32_MAX;
    }
    if (value < -2147483648.0f)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

} // namespace Vantor3D
