// A window's widget list: lookups by id and kind, widgets made by code, deleting, ordering,
// cloning, sub-windows, setters by id and radio groups.
#include <algorithm>

#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

// Text widgets with these ids are numbered debug lines, one every 20 units down.
const uint32_t DEBUG_LINE_FIRST = 1000;
// The range is inclusive, so there are 30 lines and the last one sits at y 580.
const uint32_t DEBUG_LINE_LAST = 1029;
const float DEBUG_LINE_STEP = 20.0f;

// The style tag is what makes the static_cast valid, so it has to match the class. A widget of
// another kind gives null, just like an unknown id.
template <typename T> T* FindOfStyle(const CWinUI& window, uint32_t id, ENUM_WIDGET_STYLE style)
{
    CWidget* widget = window.FindWidget(id);
    return widget && widget->m_style == style ? static_cast<T*>(widget) : nullptr;
}

} // namespace

CWidget* CWinUI::FindWidget(uint32_t id) const
{
    const int index = FindIndexWidget(id);
    return index < 0 ? nullptr : m_vWidget[(size_t)index];
}

// Returns the first match from the front, or -1. The index holds only until the list is next
// changed or reordered.
int CWinUI::FindIndexWidget(uint32_t id) const
{
    for (size_t i = 0; i < m_vWidget.size(); ++i)
    {
        if (m_vWidget[i]->m_id == id)
        {
            return (int)i;
        }
    }
    return -1;
}

// Compares addresses only and does not read the widget.
int CWinUI::FindIndexWidget(const CWidget* widget) const
{
    const auto it = std::find(m_vWidget.begin(), m_vWidget.end(), widget);
    return it == m_vWidget.end() ? -1 : (int)(it - m_vWidget.begin());
}

CWinUI* CWinUI::FindWidgetUI(uint32_t id) const
{
    return FindOfStyle<CWinUI>(*this, id, WIDGET_STYLE_WINDOW);
}

CWidgetPicture* CWinUI::FindWidgetPicture(uint32_t id) const
{
    return FindOfStyle<CWidgetPicture>(*this, id, WIDGET_STYLE_PICTURE);
}

CWidgetAscii* CWinUI::FindWidgetAscii(uint32_t id) const
{
    return FindOfStyle<CWidgetAscii>(*this, id, WIDGET_STYLE_ASCII);
}

CWidgetFrame* CWinUI::FindWidgetFrame(uint32_t id) const
{
    return FindOfStyle<CWidgetFrame>(*this, id, WIDGET_STYLE_FRAME);
}

CWidgetProgress* CWinUI::FindWidgetProgress(uint32_t id) const
{
    return FindOfStyle<CWidgetProgress>(*this, id, WIDGET_STYLE_PROGRESS);
}

CWidgetButton* CWinUI::FindWidgetButton(uint32_t id) const
{
    return FindOfStyle<CWidgetButton>(*this, id, WIDGET_STYLE_BUTTON);
}

CWidgetCheckbox* CWinUI::FindWidgetCheckBox(uint32_t id) const
{
    return FindOfStyle<CWidgetCheckbox>(*this, id, WIDGET_STYLE_CHECKBOX);
}

CWidgetSlider* CWinUI::FindWidgetSlider(uint32_t id) const
{
    return FindOfStyle<CWidgetSlider>(*this, id, WIDGET_STYLE_SLIDER);
}

CWidgetText* CWinUI::FindWidgetText(uint32_t id) const
{
    return FindOfStyle<CWidgetText>(*this, id, WIDGET_STYLE_TEXT);
}

// Null means either that there is no such widget or that it has no image.
CBodyImage* CWinUI::FindImageInWidget(uint32_t id) const
{
    CWidget* widget = FindWidget(id);
    return widget ? widget->GetImage() : nullptr;
}

// Returns null when the id is taken, so ids stay unique among widgets added here. The window keeps
// the widget in its list, and DeleteWidget frees it.
CWidgetText* CWinUI::AddWidgetText(uint32_t id, int w, int h, const char* text)
{
    if (FindWidget(id))
    {
        return nullptr;
    }
    CWidgetText* widget = new CWidgetText(this);
    widget->m_id = id;
    widget->m_nW = w;
    widget->m_nH = h;
    if (id >= DEBUG_LINE_FIRST && id <= DEBUG_LINE_LAST)
    {
        // Id 1003, for example, is placed at y 60.
        widget->m_fY = (float)(id - DEBUG_LINE_FIRST) * DEBUG_LINE_STEP;
    }
    widget->InitTextImage();
    if (text)
    {
        widget->RefreshText(text);
    }
    // The front of the list is searched first by FindWidgetAtPos, so the newest widget lies over
    // the older ones for touches.
    m_vWidget.insert(m_vWidget.begin(), widget);
    return widget;
}

// Makes only the four kinds in the switch. Another style or a taken id gives null with nothing
// allocated.
CWidget* CWinUI::AddWidgetWithImage(ENUM_WIDGET_STYLE style, uint32_t id, int w, int h, CTexture* texture)
{
    if (FindWidget(id))
    {
        return nullptr;
    }
    CWidget* widget = nullptr;
    switch (style)
    {
    case WIDGET_STYLE_PICTURE:
        widget = new CWidgetPicture(this);
        break;
    case WIDGET_STYLE_CHECKBOX:
        widget = new CWidgetCheckbox(this);
        break;
    case WIDGET_STYLE_BUTTON:
        widget = new CWidgetButton(this);
        break;
    case WIDGET_STYLE_PROGRESS:
        widget = new CWidgetProgress(this);
        break;
    default:
        return nullptr;
    }
    widget->m_id = id;
    widget->m_nW = w;
    widget->m_nH = h;
    if (texture)
    {
        widget->SetImage(texture);
        if (CBodyImage* image = widget->GetImage())
        {
            // The pivot is the middle of the texture, not of the widget: a 128 by 64 texture gets
            // (64, 32) whatever w and h are.
            image->m_fPivotX = (float)texture->m_nWidth / 2.0f;
            image->m_fPivotY = (float)texture->m_nHeight / 2.0f;
        }
    }
    m_vWidget.insert(m_vWidget.begin(), widget);
    return widget;
}

// Builds a picture without a texture and gives it a filled rectangle in the colour. Null when the
// id is taken.
CWidgetPicture* CWinUI::AddWidgetWithColor(uint32_t id, const Vert2& position, int w, int h, const Color4f& colour)
{
    CWidget* widget = AddWidgetWithImage(WIDGET_STYLE_PICTURE, id, w, h, nullptr);
    if (!widget)
    {
        return nullptr;
    }
    widget->SetXY(position.x, position.y);
    widget->SetFlag(FLAG_TOUCHABLE, true);
    widget->SetDefaultDraw(FLAG_DRAW_FILL, 1.0f, 1.0f, 1.0f);
    if (CShape* rect = widget->CreateRect(4, 0.0f))
    {
        rect->m_colorFill = colour;
    }
    return static_cast<CWidgetPicture*>(widget);
}

CWidgetButton* CWinUI::AddWidgetButton(uint32_t id, int w, int h, const char* textureName)
{
    // AddWidgetWithImage checks the id too, but testing it here avoids loading a texture for a
    // widget that will not be made.
    if (FindWidget(id))
    {
        return nullptr;
    }
    CTexture* texture = textureName ? CCache::LoadTexture(textureName, false, true) : nullptr;
    return static_cast<CWidgetButton*>(AddWidgetWithImage(WIDGET_STYLE_BUTTON, id, w, h, texture));
}

// Frees the widget, so pointers to it that callers kept are invalid afterwards. False for an
// unknown id.
bool CWinUI::DeleteWidget(uint32_t id)
{
    const int index = FindIndexWidget(id);
    if (index < 0)
    {
        return false;
    }
    CWidget* widget = m_vWidget[(size_t)index];
    // Images of the widgets that stay may have this widget's images as parents.
    widget->DetachImageChildren();
    m_vWidget.erase(m_vWidget.begin() + index);
    // OnTouch and the key handling use m_pFocusWidget without looking it up in the list, so it
    // must not outlive the widget.
    if (m_pFocusWidget == widget)
    {
        m_pFocusWidget = nullptr;
    }
    delete widget;
    return true;
}

// Moves the widget to the front of the list, where touches find it first, or to the end. The
// others keep their relative order and the widget itself is not recreated, so pointers and focus
// stay valid.
bool CWinUI::OrderWidgetToTop(uint32_t id, bool toFront)
{
    const int index = FindIndexWidget(id);
    if (index < 0)
    {
        return false;
    }
    CWidget* widget = m_vWidget[(size_t)index];
    m_vWidget.erase(m_vWidget.begin() + index);
    if (toFront)
    {
        m_vWidget.insert(m_vWidget.begin(), widget);
    }
    else
    {
        m_vWidget.push_back(widget);
    }
    return true;
}

// Copies the widgets into this window and returns how many were made. Null sources, taken ids and
// failed clones are skipped: ids 10 and 11 with offset 100 become 110 and 111, but if 110 exists
// only 111 is made and the result is 1.
int CWinUI::CloneWidgets(const std::vector<CWidget*>& widgets, uint32_t idOffset, const Vert2& offset)
{
    int made = 0;
    for (const CWidget* source : widgets)
    {
        if (!source)
        {
            continue;
        }
        const uint32_t newId = source->m_id + idOffset;
        if (FindWidget(newId))
        {
            continue;
        }
        CWidget* copy = source->CloneWidget(newId);
        if (!copy)
        {
            continue;
        }
        copy->SetXY(source->m_fX + offset.x, source->m_fY + offset.y);
        // OnTouch recognises a captured widget as its own by its owner, so the copy must point to
        // this window and not to the source's.
        copy->m_pBelongUI = this;
        m_vWidget.push_back(copy);
        ++made;
    }
    return made;
}

// Puts subWindow in the place of a widget and frees that widget. The sub-window takes over its id,
// position and list slot, so lookups by id and the touch order carry on. Fails without changes for
// an unknown id, null or the window itself.
bool CWinUI::ReplaceWidgetBySubUI(uint32_t id, CWinUI* subWindow)
{
    const int index = FindIndexWidget(id);
    if (index < 0 || !subWindow || subWindow == this)
    {
        return false;
    }
    CWidget* old = m_vWidget[(size_t)index];
    // Images of the widgets that stay may have the replaced widget's images as parents.
    old->DetachImageChildren();
    // A window in the stack cannot also be a sub-window.
    subWindow->RemoveUI();
    subWindow->m_modeUI = UI_MODE_SUB;
    subWindow->m_id = id;
    // In the stack this link means the window below; for a sub-window it is the parent. RemoveUI
    // must therefore have run already, as it needs the old link to close the gap and then clears
    // it.
    subWindow->m_pBelongUI = this;
    m_vWidget[(size_t)index] = subWindow;
    // Reads the old widget's position, so it has to come before the delete.
    subWindow->SetPosUI(old->m_fX, old->m_fY, 0.0f);
    subWindow->RefreshMatrix(&m_matUI);
    if (m_pFocusWidget == old)
    {
        m_pFocusWidget = nullptr;
    }
    delete old;
    return true;
}

void CWinUI::SetWidgetShow(uint32_t id, bool show, float fadeSeconds)
{
    if (CWidget* widget = FindWidget(id))
    {
        widget->SetShow(show, fadeSeconds);
    }
}

// Enabling sets WIDGET_STATE_STANDARD whatever the state was. For the focused widget,
// RefreshFocusWidget brings WIDGET_STATE_OVER back.
void CWinUI::SetWidgetEnable(uint32_t id, bool enable)
{
    if (CWidget* widget = FindWidget(id))
    {
        widget->SetState(enable ? WIDGET_STATE_STANDARD : WIDGET_STATE_DISABLE);
    }
}

void CWinUI::SetWidgetCheck(uint32_t id, bool checked)
{
    if (CWidget* widget = FindWidget(id))
    {
        widget->SetChecked(checked);
    }
}

// Id 0 means all widgets of the window, so a widget whose own id is 0 cannot be addressed alone.
void CWinUI::SetWidgetTouchable(uint32_t id, bool touchable)
{
    if (id == 0)
    {
        for (CWidget* widget : m_vWidget)
        {
            widget->SetFlag(FLAG_TOUCHABLE, touchable);
        }
        return;
    }
    if (CWidget* widget = FindWidget(id))
    {
        widget->SetFlag(FLAG_TOUCHABLE, touchable);
    }
}

// A text widget rebuilds through RefreshText, while an ascii widget just stores the string, with
// null stored as empty. Other kinds and unknown ids are ignored.
void CWinUI::SetWidgetText(uint32_t id, const char* text)
{
    CWidget* widget = FindWidget(id);
    if (!widget)
    {
        return;
    }
    if (widget->m_style == WIDGET_STYLE_TEXT)
    {
        static_cast<CWidgetText*>(widget)->RefreshText(text);
    }
    else if (widget->m_style == WIDGET_STYLE_ASCII)
    {
        widget->m_strText = text ? text : "";
    }
}

void CWinUI::SetWidgetAsciiOrigin(uint32_t id, char character)
{
    if (CWidgetAscii* widget = FindWidgetAscii(id))
    {
        widget->SetAsciiOrigin(character);
    }
}

void CWinUI::SetWidgetProgress(uint32_t id, float value, float seconds)
{
    if (CWidgetProgress* widget = FindWidgetProgress(id))
    {
        widget->SetProgress(value, seconds);
    }
}

void CWinUI::SetWidgetDefaultDraw(uint32_t id, uint32_t bits)
{
    if (CWidget* widget = FindWidget(id))
    {
        widget->SetDefaultDraw(bits, 1.0f, 1.0f, 1.0f);
    }
}

// Checks one member and unchecks the rest. First id 10, count 3, step 2 and selected 1 leave 12
// checked and 10 and 14 unchecked. A selected value outside the group, such as -1, unchecks them
// all.
void CWinUI::SetWidgetRadio(uint32_t firstId, int count, int selected, uint32_t step)
{
    for (int i = 0; i < count; ++i)
    {
        SetWidgetCheck(firstId + (uint32_t)i * step, i == selected);
    }
}

// Returns the position in the group, not the id. The first checked member wins, missing widgets
// count as unchecked, and -1 means none is checked.
int CWinUI::GetWidgetRadio(uint32_t firstId, int count, uint32_t step) const
{
    for (int i = 0; i < count; ++i)
    {
        const CWidget* widget = FindWidget(firstId + (uint32_t)i * step);
        if (widget && widget->IsChecked())
        {
            return i;
        }
    }
    return -1;
}

// Turns a widget id into its position in the group by arithmetic alone: with first id 10, step 2
// and count 3, id 14 gives 2 and id 13 gives -1.
int CWinUI::GetIndexRadio(uint32_t id, int count, uint32_t firstId, uint32_t step)
{
    for (int i = 0; i < count; ++i)
    {
        if (firstId + (uint32_t)i * step == id)
        {
            return i;
        }
    }
    return -1;
}

} // namespace Vantor3D
