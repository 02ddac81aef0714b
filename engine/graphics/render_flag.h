#pragma once
// The engine's 32-bit flag word (CFlag) and the render flags that bodies and the render
// engine's pass word share: a body is drawn in a pass only when the two have a bit in common.
// The dice world also uses a CFlag as four bytes (one face per die).

#include <cstdint>
#include <cstring>

namespace Vantor3D
{

enum ENUM_RENDER_FLAG : uint32_t
{
    RF_OPAQUE = 0x1,
    RF_BLEND = 0x2,
    RF_CLASS4 = 0x4,
    RF_LIGHTING = 0x10,
    RF_UNLIT = 0x20,
    RF_WIREFRAME = 0x40,
    RF_REFLECT = 0x80,
    RF_SHADOW_CAST = 0x100,
    RF_SHADOW_RECEIVE = 0x200,
    RF_FRAME_CHANGED = 0x1000,
    RF_Y_UP = 0x8000,
};

class CFlag
{
public:
    CFlag() = default;
    constexpr explicit CFlag(uint32_t bits) : m_flag(bits) {}

    bool IsFlag(uint32_t bits) const { return (m_flag & bits) != 0; }
    bool IsAllFlag(uint32_t bits) const { return (m_flag & bits) == bits; }
    void SetFlag(uint32_t bits) { m_flag |= bits; }
    void SetFlag(uint32_t bits, bool on) { on ? SetFlag(bits) : ClearFlag(bits); }
    void ClearFlag(uint32_t bits) { m_flag &= ~bits; }
    void ClearAll() { m_flag = 0; }
    uint32_t GetFlag() const { return m_flag; }
    operator uint32_t() const { return m_flag; }
    CFlag& operator=(uint32_t bits)
    {
        m_flag = bits;
        return *this;
    }

    // Byte i (0..3) in memory order; out-of-range indices read 0 and write nothing.
    uint8_t GetByte(int i) const
    {
        if (i < 0 || i > 3)
        {
            return 0;
        }
        uint8_t bytes[4];
        memcpy(bytes, &m_flag, 4);
        return bytes[i];
    }
    void SetByte(int i, uint8_t value)
    {
        if (i < 0 || i > 3)
        {
            return;
        }
        uint8_t bytes[4];
        memcpy(bytes, &m_flag, 4);
        bytes[i] = value;
        memcpy(&m_flag, bytes, 4);
    }

    uint32_t m_flag = 0;
};

} // namespace Vantor3D
