#pragma once
// The base of every control of a window: id, kind tag, box, state and flag bits, the shared
// per-state looks that give every control its press feedback, long-press repeats, and the
// default draw (a rounded rectangle with fill, outline and drop shadow) for controls without
// an image.

#include <cstdint>
#include <string>

#include "engine/math/color.h"

namespace Vantor3D
{

class CAnimKey2D;
class CBodyImage;
class CIObasic;
class CShape;
class CTexture;
class CWinUI;

// Ids spell their text in memory, first character in the lowest byte; shorter ids are padded
// with zero bytes.
constexpr uint32_t MakeStyleTag(char a, char b, char c)
{
    return (uint32_t)(uint8_t)a | ((uint32_t)(uint8_t)b << 8) | ((uint32_t)(uint8_t)c << 16);
}

constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return MakeStyleTag(a, b, c) | ((uint32_t)(uint8_t)d << 24);
}

enum ENUM_WIDGET_STYLE : uint32_t
{
    WIDGET_STYLE_NONE = MakeStyleTag('n', 'o', 'n'),
    WIDGET_STYLE_PICTURE = MakeStyleTag('p', 'i', 'c'),
    WIDGET_STYLE_BUTTON = MakeStyleTag('b', 't', 'n'),
    WIDGET_STYLE_CHECKBOX = MakeStyleTag('c', 'h', 'k'),
    WIDGET_STYLE_TEXT = MakeStyleTag('t', 'x', 't'),
    WIDGET_STYLE_EDIT = MakeStyleTag('e', 'd', 't'),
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
        FLAG_CHECKED = 0x10,
        FLAG_TOUCHABLE = 0x40,
        FLAG_SHOW = 0x80,
        FLAG_DRAW_SHADOW = 0x100,
        FLAG_DRAW_OUTLINE = 0x200,
        FLAG_DRAW_FILL = 0x400,
        FLAG_DRAW_MASK = 0x700,
        FLAG_LONG_PRESS_START = 0x1000,
        FLAG_LONG_PRESS_REPEAT = 0x2000,
    };

    enum
    {
        // Layout texts ("*COMMENT", "*TXT_PRINT") hold at most 259 bytes.
        TEXT_BUFFER_SIZE = 260,
    };

    // "----": the id of a widget nobody has named yet.
    static constexpr uint32_t ID_UNNAMED = MakeFourCC('-', '-', '-', '-');

    explicit CWidget(CWinUI* owner = nullptr);
    CWidget(const CWidget&) = delete;
    // Copies everything but the text and the rect shape: each widget keeps its own shape.
    CWidget& operator=(const CWidget& other);

    virtual ~CWidget();
    // A widget of the same class and owner, copied, with the new id.
    virtual CWidget* CloneWidget(uint32_t newId) const;
    // Long-press repeats while held down.
    virtual void Update(double seconds);
    virtual void Draw() const;
    virtual int OnMouseOver(int x, int y);
    virtual void OnMouseDown(int x, int y);
    virtual void OnMouseMove(int x, int y, CWidget* under);
    virtual bool OnMouseUp(ENUM_WIDGET_STATE state);
    // Layout coordinates; the box grown by margin on every side.
    virtual bool IsPosInside(int x, int y, int margin) const;
    // False when the state is already that one.
    virtual bool SetState(ENUM_WIDGET_STATE state);
    virtual void SetEnable(bool enable);
    // The look of the current state and the time to reach it (duration may be null).
    virtual CAnimKey2D* GetStateKey(float* duration) const;
    virtual void SetChecked(bool checked);
    virtual void SetShow(bool show, float fadeSeconds = 0.0f);
    virtual void SetXY(float x, float y);
    virtual CBodyImage* GetImage() const;
    virtual CBodyImage* GetImageChecked() const;
    virtual void SetImage(CTexture* texture);
    virtual CWinUI* GetBelongUI() const;
    // One layout keyword: its arguments consumed and true, or false and nothing consumed.
    virtual bool ReadData(CIObasic& stream, const char* keyword);

    // bits: FLAG_DRAW_SHADOW, FLAG_DRAW_OUTLINE, FLAG_DRAW_FILL, combinable.
    void SetDefaultDraw(uint32_t bits, float lineWidth, float shadowX, float shadowY);
    // Replaces m_pRect with a shape over the widget's box; returns it.
    CShape* CreateRect(int vertexCount, float cornerRadius);
    // Places the widget at a fraction of the owner's size plus a fraction of its own.
    void SetLayoutOnDevice(float fx, float fy, float ax, float ay);
    // 2 centre, 4 far end, anything else near end.
    void SetLayoutAlignment(int h, int v);
    // Links this widget's image to the parent widget's image; the chain length, or 0 when the
    // parent is absent or would close a cycle (and the parent is then cleared).
    int SetParent(uint32_t parentId);
    // The first four bytes of the text form the id; null text clears the parent.
    int SetParent(const char* text);
    bool IsFocusable() const;
    // The images this widget owns (standard, state images, check mark, a slider's thumb's);
    // how many, at most max.
    int GetOwnedImages(CBodyImage** out, int max) const;
    // Every image of this window's widgets (this one's included) whose parent is from becomes
    // a child of to (null: no parent). A window deleting one widget of a living list calls it
    // for each of that widget's images first, so no image is left pointing at a freed one.
    void RelinkImageChildren(const CBodyImage* from, CBodyImage* to);
    // Unlinks every image of the window that has one of this widget's images as parent.
    void DetachImageChildren();
    // Skips to "{" and offers every token up to "}" to ReadData (comments skipped); false when
    // the block is missing or not closed.
    bool ReadDataBlock(CIObasic& stream);
    // Skips to "{" and past its matching "}", nested blocks included.
    static bool SkipDataBlock(CIObasic& stream);

    ENUM_WIDGET_STATE GetState() const { return (ENUM_WIDGET_STATE)(m_flag & FLAG_STATE_MASK); }
    bool IsShow() const { return (m_flag & FLAG_SHOW) != 0; }
    bool IsChecked() const { return (m_flag & FLAG_CHECKED) != 0; }
    bool IsTouchable() const { return (m_flag & FLAG_TOUCHABLE) != 0; }
    void SetFlag(uint32_t bits, bool on) { m_flag = on ? (m_flag | bits) : (m_flag & ~bits); }

    // The shared state looks; the engine runs it at start-up with (true, 1.0).
    static void InitDefaultStateKey(bool changeColor, float downScale);
    // The alpha of the window being drawn, 1 when none is.
    static float GetDrawingAlpha();
    // The FourCC of the first four bytes of text (0 for null).
    static uint32_t MakeIdFromText(const char* text);
    // A layout coordinate truncated to an int, saturated at the int range (NaN gives 0), so a
    // wild position in a layout file cannot overflow the conversion.
    static int ToLayoutInt(float v);
    // The id as its text: up to four characters, zero bytes dropped.
    static void IdToText(uint32_t id, char out[5]);

    uint32_t m_id = ID_UNNAMED;
    ENUM_WIDGET_STYLE m_style = WIDGET_STYLE_NONE;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    int m_nW = 0;
    int m_nH = 0;
    double m_timeLongPress = 0.0;
    std::string m_strText;
    uint32_t m_flag = FLAG_SHOW | WIDGET_STATE_STANDARD;
    CShape* m_pRect = nullptr;
    float m_fLineWidth = 1.0f;
    float m_fShadowX = 0.0f;
    float m_fShadowY = 0.0f;
    uint32_t m_idParent = 0;
    uint32_t m_idSound = 0;
    CWinUI* m_pBelongUI = nullptr;

    static float m_fDurationState;
    static float m_fDurationStateTo;
    static float m_fDurationLongPressStart;
    static float m_fDurationLongPressRepeat;
    static CAnimKey2D m_keyStateStandard;
    static CAnimKey2D m_keyStateOver;
    static CAnimKey2D m_keyStateDown;
    static CAnimKey2D m_keyStateDisable;
    static CAnimKey2D m_keyClickTouchUp;
    static Color4f m_colorStateChecked;

protected:
    // What every kind's CloneWidget makes: a widget of source's own kind and owner, copied,
    // with the new id.
    template <class TWidget>
    static CWidget* CloneAs(const TWidget& source, uint32_t newId)
    {
        TWidget* copy = new TWidget(source.m_pBelongUI);
        *copy = source;
        copy->m_id = newId;
        return copy;
    }
    // Draws m_pRect as the default look with the given outline width.
    void DrawDefault(float lineWidth) const;
    // The owner window's widget with that id, or null.
    CWidget* FindSibling(uint32_t id) const;
    // "Widget 'id': what detail" to the engine's log.
    void LogWidget(const char* what, const char* detail = nullptr) const;
};

} // namespace Vantor3D
