/*
 * Provides the behaviour UI elements share: reading their settings from a keyword stream, keeping
 * their state, timing long presses, placing themselves and drawing a plain default look. State,
 * visibility and drawing options share the one word m_flag, so changes to it go through masks. The
 * mouse handlers only set the state and the press timer; Update counts that timer down and sends
 * the command to the window. The look of each state comes from static keys shared by the widgets,
 * while the default shape belongs to the single widget and is built when first drawn. Parent links
 * exist twice, as widget ids and as pointers between images, and SetParent sets both.
 */
#include "engine/ui/widget.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

float CWidget::m_fDurationState = 0.25f;
float CWidget::m_fDurationStateTo = 0.1f;
float CWidget::m_fDurationLongPressStart = 1.0f;
float CWidget::m_fDurationLongPressRepeat = 0.15f;
CAnimKey2D CWidget::m_keyStateStandard;
CAnimKey2D CWidget::m_keyStateOver;
CAnimKey2D CWidget::m_keyStateDown;
CAnimKey2D CWidget::m_keyStateDisable;
CAnimKey2D CWidget::m_keyClickTouchUp;
Color4f CWidget::m_colorStateChecked{1.0f, 1.0f, 1.0f, 1.0f};

namespace
{

// A held widget without the repeat bit fires once; this keeps it from firing again in any
// session a person could sit through.
const double LONG_PRESS_NEVER = 36000000.0;

Color4f Mul(const Color4f& a, const Color4f& b)
{
    return Color4f(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Alpha is scaled together with the colour, as the GL_ONE blend in DrawDefault expects: that blend
// does not multiply the colour by alpha itself.
Color4f Scaled(const Color4f& c, float s)
{
    return Color4f(c.r * s, c.g * s, c.b * s, c.a * s);
}

} // namespace

CWidget::CWidget(CWinUI* owner) : m_pBelongUI(owner)
{
}

// m_pRect is not copied, because each widget deletes its own shape and a shared pointer would be
// freed twice. A copy without a shape builds one when DrawDefault first needs it.
CWidget& CWidget::operator=(const CWidget& other)
{
    if (this == &other)
    {
        return *this;
    }
    m_id = other.m_id;
    m_style = other.m_style;
    m_fX = other.m_fX;
    m_fY = other.m_fY;
    m_nW = other.m_nW;
    m_nH = other.m_nH;
    m_timeLongPress = other.m_timeLongPress;
    m_flag = other.m_flag;
    m_fLineWidth = other.m_fLineWidth;
    m_fShadowX = other.m_fShadowX;
    m_fShadowY = other.m_fShadowY;
    m_idParent = other.m_idParent;
    m_idSound = other.m_idSound;
    m_pBelongUI = other.m_pBelongUI;
    return *this;
}

CWidget::~CWidget()
{
    delete m_pRect;
    m_pRect = nullptr;
}

CWidget* CWidget::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidget::Update(double seconds)
{
    // The timer runs only while the widget is down, so sliding off it pauses the count and sliding
    // back resumes it.
    if (GetState() != WIDGET_STATE_DOWN || (m_flag & (FLAG_LONG_PRESS_START | FLAG_LONG_PRESS_REPEAT)) == 0)
    {
        return;
    }
    m_timeLongPress -= seconds;
    if (m_timeLongPress >= 0.0)
    {
        return;
    }
    // The timer is reloaded from the full interval, not from what is left over, so one call fires
    // at most once however long the frame was.
    m_timeLongPress = (m_flag & FLAG_LONG_PRESS_REPEAT) ? (double)m_fDurationLongPressRepeat : LONG_PRESS_NEVER;
    CWinUI* target = m_pBelongUI;
    // A window receives its own command; other widgets report to the window they belong to.
    if (m_style == WIDGET_STYLE_WINDOW)
    {
        target = static_cast<CWinUI*>(this);
    }
    else if (m_style == WIDGET_STYLE_BUTTON || m_style == WIDGET_STYLE_CHECKBOX)
    {
        // Each repeat shows as a fresh press: finish the release look at once, press again.
        if (SetState(WIDGET_STATE_STANDARD))
        {
            Update(m_fDurationState);
        }
        SetState(WIDGET_STATE_DOWN);
    }
    if (target)
    {
        // The command goes out last, with timer and state already settled, and nothing here
        // touches the widget after it.
        target->DoCommand(this);
    }
}

void CWidget::Draw() const
{
    if (m_flag & FLAG_DRAW_MASK)
    {
        DrawDefault(m_fLineWidth);
    }
}

int CWidget::OnMouseOver(int x, int y)
{
    return 0;
}

void CWidget::OnMouseDown(int x, int y)
{
    // With the start flag the first shot waits the long time, otherwise it comes after the repeat
    // interval. A widget with neither flag gets a value too, but Update ignores it.
    m_timeLongPress = (m_flag & FLAG_LONG_PRESS_START) ? m_fDurationLongPressStart : m_fDurationLongPressRepeat;
    SetState(WIDGET_STATE_DOWN);
}

void CWidget::OnMouseMove(int x, int y, CWidget* under)
{
    SetState(under == this ? WIDGET_STATE_DOWN : WIDGET_STATE_STANDARD);
}

bool CWidget::OnMouseUp(ENUM_WIDGET_STATE state)
{
    return SetState(state);
}

// The left and top edges belong to the widget, the right and bottom ones do not, so neighbours
// that share an edge do not both claim it when the margin is 0. With m_fX = 10 and m_nW = 20, x
// from 10 to 29 is inside; a margin of 5 widens that to 5 to 34.
bool CWidget::IsPosInside(int x, int y, int margin) const
{
    const float px = (float)x;
    const float py = (float)y;
    const float m = (float)margin;
    return m_fX <= px + m && m_fY <= py + m && px - m < m_fX + (float)m_nW && py - m < m_fY + (float)m_nH;
}

// Returns true only when the state really changes, which callers such as Update use to decide
// whether there is a change to follow up. The other bits of m_flag are kept.
bool CWidget::SetState(ENUM_WIDGET_STATE state)
{
    const uint32_t bits = (uint32_t)state & FLAG_STATE_MASK;
    if ((m_flag & FLAG_STATE_MASK) == bits)
    {
        return false;
    }
    m_flag = (m_flag & ~(uint32_t)FLAG_STATE_MASK) | bits;
    return true;
}

void CWidget::SetEnable(bool enable)
{
    SetState(enable ? WIDGET_STATE_STANDARD : WIDGET_STATE_DISABLE);
}

// The result points at a key shared by the widgets, so writing through it changes the look of the
// others as well. duration may be null.
CAnimKey2D* CWidget::GetStateKey(float* duration) const
{
    CAnimKey2D* key = &m_keyStateStandard;
    float seconds = m_fDurationState;
    switch (GetState())
    {
    case WIDGET_STATE_OVER:
        key = &m_keyStateOver;
        seconds = m_fDurationStateTo;
        break;
    case WIDGET_STATE_DISABLE:
        key = &m_keyStateDisable;
        break;
    default:
        break;
    }
    if (duration)
    {
        *duration = seconds;
    }
    return key;
}

void CWidget::SetChecked(bool checked)
{
    SetFlag(FLAG_CHECKED, checked);
}

// The flag changes at once; the fade time has no effect here.
void CWidget::SetShow(bool show, float fadeSeconds)
{
    SetFlag(FLAG_SHOW, show);
}

void CWidget::SetXY(float x, float y)
{
    m_fX = x;
    m_fY = y;
}

// Having no image is a normal case, so callers have to test the result, as CreateRect and
// SetParent do.
CBodyImage* CWidget::GetImage() const
{
    return nullptr;
}

CBodyImage* CWidget::GetImageChecked() const
{
    return nullptr;
}

void CWidget::SetImage(CTexture* texture)
{
}

CWinUI* CWidget::GetBelongUI() const
{
    return m_pBelongUI;
}

// Returns true when the keyword was known and its value has been taken from the stream. On false
// nothing has been read, so the caller can still deal with the token.
bool CWidget::ReadData(CIObasic& stream, const char* keyword)
{
    if (!keyword)
    {
        return false;
    }
    if (strcmp(keyword, "*TM_XY") == 0)
    {
        stream.FileScan_float2(&m_fX, &m_fY);
        return true;
    }
    if (strcmp(keyword, "*TM_WH") == 0)
    {
        stream.FileScan_int2(&m_nW, &m_nH);
        return true;
    }
    if (strcmp(keyword, "*NODE_PARENT") == 0)
    {
        m_idParent = stream.ReadUID('\'');
        return true;
    }
    if (strcmp(keyword, "*ID_SOUND") == 0)
    {
        m_idSound = stream.ReadUID('\'');
        return true;
    }
    if (strcmp(keyword, "*COMMENT") == 0)
    {
        char text[TEXT_BUFFER_SIZE];
        stream.ReadName(text, '"', sizeof(text));
        m_strText = text;
        return true;
    }
    return false;
}

// Collects the non-null images of this widget by testing its actual type. The casts work only
// while the derived object exists: inside the CWidget destructor they would find nothing. The
// result is cut at max entries, and the return value is the number written.
int CWidget::GetOwnedImages(CBodyImage** out, int max) const
{
    CBodyImage* found[8] = {};
    int n = 0;
    const CWidgetPicture* picture = dynamic_cast<const CWidgetPicture*>(this);
    if (picture)
    {
        found[n++] = picture->m_pImage;
    }
    const CWidgetButton* button = dynamic_cast<const CWidgetButton*>(this);
    // A slider holds its button as a member, so the casts on this cannot reach it and its main
    // image has to be added here.
    if (const CWidgetSlider* slider = dynamic_cast<const CWidgetSlider*>(this))
    {
        button = &slider->m_button;
        found[n++] = button->m_pImage;
    }
    if (button)
    {
        found[n++] = button->m_pImageOver;
        found[n++] = button->m_pImageDown;
        found[n++] = button->m_pImageDisable;
    }
    if (const CWidgetCheckbox* box = dynamic_cast<const CWidgetCheckbox*>(this))
    {
        found[n++] = box->m_pImageCheck;
    }
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        if (found[i] && count < max)
        {
            out[count++] = found[i];
        }
    }
    return count;
}

void CWidget::RelinkImageChildren(const CBodyImage* from, CBodyImage* to)
{
    // Images without a parent hold null, so a null from would match all of them.
    if (!from)
    {
        return;
    }
    auto relink = [&](const CWidget* widget) {
        CBodyImage* images[8];
        const int n = widget->GetOwnedImages(images, 8);
        for (int i = 0; i < n; ++i)
        {
            if (images[i]->m_pParent == from)
            {
                images[i]->m_pParent = (to && !images[i]->IsSelfOrAncestor(to) && to != images[i]) ? to : nullptr;
            }
        }
    };
    // This widget is handled on its own because it may have no window; the loop then skips it so
    // that it is not done twice.
    relink(this);
    if (m_pBelongUI)
    {
        for (const CWidget* widget : m_pBelongUI->m_vWidget)
        {
            if (widget != this)
            {
                relink(widget);
            }
        }
    }
}

// Clears the parent pointer of images in this widget and its window that hang from one of this
// widget's images. It has to run while those images still exist, since they are found through the
// widget's own pointers.
void CWidget::DetachImageChildren()
{
    CBodyImage* images[8];
    const int n = GetOwnedImages(images, 8);
    for (int i = 0; i < n; ++i)
    {
        RelinkImageChildren(images[i], nullptr);
    }
}

// Returns true only when the closing brace was found; a missing opening brace or a stream that
// ends early gives false, with the values read so far kept.
bool CWidget::ReadDataBlock(CIObasic& stream)
{
    if (!stream.SeekAfterTag("{"))
    {
        return false;
    }
    char token[CIObasic::TOKEN_SIZE];
    while (stream.FileScan_str(token, sizeof(token)) > 0)
    {
        if (strcmp(token, "}") == 0)
        {
            return true;
        }
        if (!ReadData(stream, token))
        {
            stream.CheckRemark(token);
        }
    }
    return false;
}

bool CWidget::SkipDataBlock(CIObasic& stream)
{
    if (!stream.SeekAfterTag("{"))
    {
        return false;
    }
    // SeekAfterTag has already consumed the first brace, so counting starts at 1. For "{ a { b } c
    // }" the depth goes 1, 2, 1, 0 and the skip ends at the outer brace, where stopping at the
    // first closing brace would leave "c }" to be read as data.
    int depth = 1;
    char token[CIObasic::TOKEN_SIZE];
    while (stream.FileScan_str(token, sizeof(token)) > 0)
    {
        if (strcmp(token, "{") == 0)
        {
            ++depth;
        }
        else if (strcmp(token, "}") == 0 && --depth == 0)
        {
            return true;
        }
        else
        {
            stream.CheckRemark(token);
        }
    }
    return false;
}

void CWidget::SetDefaultDraw(uint32_t bits, float lineWidth, float shadowX, float shadowY)
{
    // Only the drawing bits are replaced; state, visibility and the other flags keep their values.
    m_flag = (m_flag & ~(uint32_t)FLAG_DRAW_MASK) | (bits & FLAG_DRAW_MASK);
    m_fLineWidth = lineWidth;
    m_fShadowX = shadowX;
    m_fShadowY = shadowY;
}

// Replaces the widget's shape, so pointers from an earlier call become invalid. The widget owns
// the result. Its points are taken from the size at this moment and do not follow a later change
// by themselves.
CShape* CWidget::CreateRect(int vertexCount, float cornerRadius)
{
    delete m_pRect;
    m_pRect = new CShape(vertexCount, GL_TRIANGLE_FAN);
    m_pRect->m_colorFill = ColorRGBA(Color4f::m_yellow);
    m_pRect->m_colorLine = ColorRGBA(Color4f::m_blue);
    m_pRect->SetRect(0.0f, 0.0f, (float)m_nW, (float)m_nH, cornerRadius);
    if (m_nW > 0 && m_nH > 0)
    {
        const CBodyImage* image = GetImage();
        const bool flip = image && image->m_pTexture && image->m_pTexture->m_bFlipY;
        if (flip)
        {
            // For a flipped texture v becomes (py - m_nH) / -m_nH, which is 1 at the top and 0 at
            // the bottom.
            m_pRect->MappingUV(0.0f, (float)-m_nH, (float)m_nW, (float)-m_nH);
        }
        else
        {
            m_pRect->MappingUV(0.0f, 0.0f, (float)m_nW, (float)m_nH);
        }
    }
    return m_pRect;
}

void CWidget::DrawDefault(float lineWidth) const
{
    IRenderEngine* engine = CAppEngine::m_pRenderEngine;
    if (!engine)
    {
        return;
    }
    // Twelve points give three per corner. A widget with a zero side gets the marker of SetRect,
    // 10 high, so it still has something to draw. A caller wanting another shape calls CreateRect
    // beforehand.
    if (!m_pRect)
    {
        // Made once and kept: drawing allocates nothing after the first frame.
        const_cast<CWidget*>(this)->CreateRect(12, 10.0f);
    }
    const float alpha = GetDrawingAlpha();
    Color4f keyColor(1.0f, 1.0f, 1.0f, 1.0f);
    Matrix4 place = Matrix4::translation(Vector3(m_fX, m_fY, 0.0f));
    if (const CAnimKey2D* key = GetStateKey(nullptr))
    {
        keyColor = key->m_color;
        const float sx = key->m_scale.x;
        const float sy = key->m_scale.y;
        const float w = (float)m_nW;
        const float h = (float)m_nH;
        // Shifting by half the size difference scales around the centre. With m_fX = 100, width 50
        // and scale 1.2 the left edge moves to 95 and the right one to 155, and the middle stays
        // at 125.
        place = Matrix4::translation(Vector3(m_fX + w / 2 - sx * w / 2, m_fY + h / 2 - sy * h / 2, 0.0f)) *
                Matrix4::scale(Vector3(sx, sy, 1.0f));
    }
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (m_flag & FLAG_DRAW_SHADOW)
    {
        // The offset is applied after the scaling, so the shadow distance stays the same when the
        // state key grows or shrinks the widget. Drawing it first puts it under the fill and the
        // outline.
        const Matrix4 shadow = Matrix4::translation(Vector3(m_fShadowX, m_fShadowY, 0.0f)) * place;
        engine->DrawImage(CTexture::m_pTexDefaultWhite, shadow, Scaled(Color4f::m_darkgray, alpha * 0.5f), m_pRect);
    }
    if (m_flag & FLAG_DRAW_FILL)
    {
        const CTexture* fill = CTexture::m_pTexDefaultImage ? CTexture::m_pTexDefaultImage : CTexture::m_pTexDefaultWhite;
        const Color4f color = Scaled(Mul(Color4f(m_pRect->m_colorFill.ToPacked()), keyColor), alpha);
        engine->DrawImage(fill, place, color, m_pRect);
    }
    if (m_flag & FLAG_DRAW_OUTLINE)
    {
        // The outline reuses the points of the fill with another primitive mode. The mode has to
        // be put back, or the next fill would be drawn as lines.
        const GLenum mode = m_pRect->m_modeGL;
        m_pRect->m_modeGL = GL_LINE_LOOP;
        glLineWidth(lineWidth > 0.0f ? lineWidth : 1.0f);
        engine->DrawImage(CTexture::m_pTexDefaultWhite, place, Scaled(Color4f(m_pRect->m_colorLine.ToPacked()), alpha),
                          m_pRect);
        glLineWidth(1.0f);
        m_pRect->m_modeGL = mode;
    }
}

// The f values are fractions of the surrounding area, the a values fractions of the widget's own
// size. A window measures against its layout size, other widgets against their window; without a
// window only the a part remains.
void CWidget::SetLayoutOnDevice(float fx, float fy, float ax, float ay)
{
    float w = 0.0f;
    float h = 0.0f;
    if (m_style == WIDGET_STYLE_WINDOW)
    {
        const CWinUI* self = static_cast<const CWinUI*>(this);
        w = (float)self->m_nLayoutW;
        h = (float)self->m_nLayoutH;
    }
    else if (m_pBelongUI)
    {
        w = (float)m_pBelongUI->m_nW;
        h = (float)m_pBelongUI->m_nH;
    }
    SetXY(fx * w + ax * (float)m_nW, fy * h + ay * (float)m_nH);
}

void CWidget::SetLayoutAlignment(int h, int v)
{
    // Code 2 centres and code 4 aligns to the far edge; other codes give the near edge. In an area
    // 800 wide a widget of 200 lands at 400 - 100 = 300 for code 2 and at 800 - 200 = 600 for code
    // 4.
    auto factors = [](int code, float& f, float& a) {
        f = 0.0f;
        a = 0.0f;
        if (code == 2)
        {
            f = 0.5f;
            a = -0.5f;
        }
        else if (code == 4)
        {
            f = 1.0f;
            a = -1.0f;
        }
    };
    float fh;
    float ah;
    float fv;
    float av;
    factors(h, fh, ah);
    factors(v, fv, av);
    SetLayoutOnDevice(fh, fv, ah, av);
}

CWidget* CWidget::FindSibling(uint32_t id) const
{
    return m_pBelongUI ? m_pBelongUI->FindWidget(id) : nullptr;
}

// Returns how many lookups the chain of parents took: 2 when the new parent has one parent of its
// own. An id of 0, an unknown id or a chain that runs in a circle leaves the widget without a
// parent and returns 0.
int CWidget::SetParent(uint32_t parentId)
{
    CBodyImage* parentImage = nullptr;
    int steps = 0;
    const CWidget* parent = parentId ? FindSibling(parentId) : nullptr;
    if (!parent)
    {
        m_idParent = 0;
    }
    else
    {
        // The id is stored before the walk so that a circle through this widget shows up: if A
        // takes B while B already has A, the walk goes B, A, B and hits the limit, and the link is
        // undone below.
        m_idParent = parentId;
        parentImage = parent->GetImage();
        // In a window of n widgets an honest chain ends within n lookups; one still going
        // after that runs in a circle.
        const int limit = (int)m_pBelongUI->m_vWidget.size();
        uint32_t id = m_idParent;
        while (id != 0 && steps < limit)
        {
            const CWidget* up = FindSibling(id);
            ++steps;
            // A parent id that no longer names a widget ends the chain without making the new link
            // invalid.
            if (!up)
            {
                id = 0;
                break;
            }
            id = up->m_idParent;
        }
        if (id != 0)
        {
            m_idParent = 0;
            parentImage = nullptr;
            steps = 0;
        }
    }
    if (CBodyImage* image = GetImage())
    {
        if (!(parentImage && parentImage->IsSelfOrAncestor(image)))
        {
            image->m_pParent = parentImage;
        }
    }
    return steps;
}

int CWidget::SetParent(const char* text)
{
    return SetParent(MakeIdFromText(text));
}

bool CWidget::IsFocusable() const
{
    return (m_flag & (FLAG_SHOW | FLAG_TOUCHABLE)) == (FLAG_SHOW | FLAG_TOUCHABLE) &&
           GetState() != WIDGET_STATE_DISABLE;
}

void CWidget::InitDefaultStateKey(bool changeColor, float downScale)
{
    // The keys start as copies of the standard key, so changes to that key have to be made before
    // this call to reach them.
    m_keyStateOver = m_keyStateStandard;
    m_keyStateDown = m_keyStateStandard;
    m_keyClickTouchUp = m_keyStateStandard;
    if (changeColor)
    {
        m_keyStateOver.m_color = Color4f(1.5f, 1.5f, 1.5f, 1.0f);
        m_keyStateDown.m_color = Color4f(0.5f, 0.5f, 0.5f, 1.0f);
        m_keyClickTouchUp.m_color = Color4f(0.5f, 0.5f, 0.5f, 1.0f);
    }
    // The pressed size does not go below half: 0.9 stays 0.9, while 0.3 becomes 0.5.
    const float s = downScale > 0.5f ? downScale : 0.5f;
    m_keyStateDown.m_scale = Vert2(s, s);
    m_keyClickTouchUp.m_scale = Vert2(s, s);
    m_keyStateOver.m_scale = Vert2(1.2f, 1.2f);
    m_keyStateDisable.m_color = Color4f(0.45f, 0.45f, 0.45f, 0.45f);
    m_colorStateChecked = Color4f(0.66f, 0.36f, 0.66f, 0.5f);
}

// While a window is set as the one being drawn its alpha applies to what is drawn, whichever
// widget asks; otherwise the result is fully opaque.
float CWidget::GetDrawingAlpha()
{
    return CWinUI::m_pDrawingUI ? CWinUI::m_pDrawingUI->m_fAlpha : 1.0f;
}

// Packs up to four characters, the first in the lowest byte: "AB" gives 0x4241. Later characters
// are ignored, so texts with the same first four get the same id. Null text gives 0, which
// SetParent takes as no parent.
uint32_t CWidget::MakeIdFromText(const char* text)
{
    uint32_t id = 0;
    for (int i = 0; text && i < 4 && text[i]; ++i)
    {
        // Going through uint8_t keeps a character above 127 from being sign-extended over the
        // other bytes.
        id |= (uint32_t)(uint8_t)text[i] << (8 * i);
    }
    return id;
}

// Converting a float outside the int range is undefined in C++, so NaN becomes 0 and large values
// are held at the ends of the range. 2147483520 is the largest float below 2^31. Other values are
// cut towards zero: -2.7 gives -2.
int CWidget::ToLayoutInt(float v)
{
    if (!(v == v))
    {
        return 0;
    }
    if (v >= 2147483520.0f)
    {
        return 2147483647;
    }
    if (v <= -2147483648.0f)
    {
        return -2147483647 - 1;
    }
    return (int)v;
}

// Undoes MakeIdFromText: 0x4241 gives "AB". Zero bytes are skipped, so short ids give short texts,
// and out needs room for four characters and the terminator.
void CWidget::IdToText(uint32_t id, char out[5])
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
    {
        const char c = (char)((id >> (8 * i)) & 0xFF);
        if (c)
        {
            out[n++] = c;
        }
    }
    out[n] = '\0';
}

void CWidget::LogWidget(const char* what, const char* detail) const
{
    if (IResourceManager* host = CAppEngine::m_pResource)
    {
        char id[5];
        IdToText(m_id, id);
        // A missing detail is replaced by empty text, because passing null for %s is undefined.
        host->Log("Widget '%s': %s%s%s", id, what, detail ? " " : "", detail ? detail : "");
    }
}

} // namespace Vantor3D
