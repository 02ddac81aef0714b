#pragma once
// Placeholder until widgets are built: the kind tag, state and show flag, and the owning
// window, which is what the app engine and the touch slots read.

#include <cstdint>

namespace Vantor3D
{

class CWinUI;

// Kind tags spell their text in memory, first character in the lowest byte.
constexpr uint32_t MakeStyleTag(char a, char b, char c)
{
    return (uint32_t)(uint8_t)a | ((uint32_t)(uint8_t)b << 8) | ((uint32_t)(uint8_t)c << 16);
}

enum ENUM_WIDGET_STYLE : uint32_t
{
    WIDGET_STYLE_NONE = MakeStyleTag('n', 'o', 'n'),
    WIDGET_STYLE_PICTURE = MakeStyleTag('p', 'i', 'c'),
    WIDGET_STYLE_BUTTON = MakeStyleTag('b', 't', 'n'),
    WIDGET_STYLE_CHECKBOX = MakeStyleTag('c', 'h', 'k'),
    WIDGET_STYLE_TEXT = MakeStyleTag('t', 'x', 't'),
    WIDGET_STYLE_ASCII = MakeStyleTag('a', 's', 'c'),
    WIDGET_STYLE_FRAME = MakeStyleTag('f', 'r', 'm'),
    WIDGET_STYLE_PROGRESS = MakeStyleTag('p', 'g', 's'),
    WIDGET_STYLE_SLIDER = MakeStyleTag('s', 'l', 'd'),
    WIDGET_STYLE_WINDOW = MakeStyleTag('w', 'U', 'I'),
};

enum ENUM_WIDGET_STATE : uint32_t
{
    WIDGET_STATE_NONE = 0,
    WIDGET_STATE_STANDARD = 1,
    WIDGET_STATE_OVER = 2,
    WIDGET_STATE_DOWN = 3,
    WIDGET_STATE_DISABLE = 4,
};

class CWidget
{
public:
    enum : uint32_t
    {
        FLAG_STATE_MASK = 0xF,
        FLAG_SHOW = 0x80,
    };

    CWidget() = default;
    virtual ~CWidget() = default;

    virtual void SetState(ENUM_WIDGET_STATE state)
    {
        m_flag = (m_flag & ~(uint32_t)FLAG_STATE_MASK) | ((uint32_t)state & FLAG_STATE_MASK);
    }
    virtual void SetShow(bool show)
    {
        m_flag = show ? (m_flag | FLAG_SHOW) : (m_flag & ~(uint32_t)FLAG_SHOW);
    }
    virtual CWinUI* GetBelongUI() const
    {
        return m_pBelongUI;
    }

    ENUM_WIDGET_STATE GetState() const
    {
        return (ENUM_WIDGET_STATE)(m_flag & FLAG_STATE_MASK);
    }
    bool IsShow() const
    {
        return (m_flag & FLAG_SHOW) != 0;
    }

    // Sets the class-wide state looks; the engine runs it at start-up with (true, 1.0).
    static void InitDefaultStateKey(bool changeColor, float downScale);

    uint32_t m_id = 0;
    ENUM_WIDGET_STYLE m_style = WIDGET_STYLE_NONE;
    uint32_t m_flag = FLAG_SHOW | WIDGET_STATE_STANDARD;
    CWinUI* m_pBelongUI = nullptr;

    static bool m_bStateChangeColor;
    static float m_fStateDownScale;
};

} // namespace Vantor3D
