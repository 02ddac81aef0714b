/*
 * Gives clickable controls their press feedback: a button that picks an image and a look from its
 * state, and a check box that lays a mark or tint over that button. GetImage and GetStateKey read
 * the state bits; the inherited CWidgetPicture::SetState and OnMouseUp use both to start
 * transitions, which Update then advances. SetXY, ReadData and the copy operators pass through the
 * next class up, so the picture's part is handled there. Each widget owns its images: copies are
 * deep, slots are filled through ReplaceImage and the destructors free them.
 */
#include "engine/ui/widget_button.h"

#include <cstring>

#include "engine/io/stream.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/body_image.h"
#include "engine/ui/transition.h"

namespace Vantor3D
{

CWidgetButton::CWidgetButton(CWinUI* owner) : CWidgetPicture(owner)
{
    m_style = WIDGET_STYLE_BUTTON;
    m_flag |= FLAG_TOUCHABLE;
}

CWidgetButton& CWidgetButton::operator=(const CWidgetButton& other)
{
    if (this == &other)
    {
        return *this;
    }
    CWidgetPicture::operator=(other);
    // A source without this image empties the slot, and GetImage then falls back to the standard
    // image.
    ReplaceImage(m_pImageOver, CloneOrNull(other.m_pImageOver));
    ReplaceImage(m_pImageDown, CloneOrNull(other.m_pImageDown));
    ReplaceImage(m_pImageDisable, CloneOrNull(other.m_pImageDisable));
    return *this;
}

CWidgetButton::~CWidgetButton()
{
    delete m_pImageOver;
    delete m_pImageDown;
    delete m_pImageDisable;
}

CWidget* CWidgetButton::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetButton::Update(double seconds)
{
    CWidgetPicture::Update(seconds);
    // All three advance whatever the state is, so a transition begun in one state keeps running
    // while another state's image is shown.
    for (CBodyImage* image : {m_pImageOver, m_pImageDown, m_pImageDisable})
    {
        if (image)
        {
            image->Update(seconds);
        }
    }
}

void CWidgetButton::Draw() const
{
    if (CBodyImage* image = GetImage())
    {
        DrawImageWithParent(image, m_pRect);
    }
    else
    {
        CWidget::Draw();
    }
}

bool CWidgetButton::OnMouseUp(ENUM_WIDGET_STATE state)
{
    // The state goes first, because the key and image read below must belong to the new state. The
    // blink follows even when the widget was already in that state and changed is false.
    const bool changed = SetState(state);
    const CAnimKey2D* key = GetStateKey(nullptr);
    CBodyImage* image = GetImage();
    if (key && image)
    {
        // Jump to the click look and blink back to the state's look within one state time.
        image->m_key = m_keyClickTouchUp;
        image->SetTransitKey(*key, m_fDurationState, INTERPOLATION_BLINK);
    }
    return changed;
}

// The result points at a shared static look, so writing through it would change every control that
// uses that look. Over and down take m_fDurationStateTo, the other states m_fDurationState. A
// state outside the four cases gives null, which callers have to check.
CAnimKey2D* CWidgetButton::GetStateKey(float* duration) const
{
    CAnimKey2D* key = nullptr;
    float seconds = m_fDurationState;
    switch (GetState())
    {
    case WIDGET_STATE_STANDARD:
        key = &m_keyStateStandard;
        break;
    case WIDGET_STATE_OVER:
        key = &m_keyStateOver;
        seconds = m_fDurationStateTo;
        break;
    case WIDGET_STATE_DOWN:
        key = &m_keyStateDown;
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

void CWidgetButton::SetXY(float x, float y)
{
    // Taken before the base call stores the new position: going from x 10 to 25 moves each image
    // by 15, while afterwards the difference would be 0.
    const float dx = x - m_fX;
    const float dy = y - m_fY;
    MoveImage(m_pImageOver, dx, dy);
    MoveImage(m_pImageDown, dx, dy);
    MoveImage(m_pImageDisable, dx, dy);
    CWidgetPicture::SetXY(x, y);
}

CBodyImage* CWidgetButton::GetImage() const
{
    CBodyImage* image = nullptr;
    switch (GetState())
    {
    case WIDGET_STATE_DOWN:
        image = m_pImageDown;
        break;
    case WIDGET_STATE_DISABLE:
        image = m_pImageDisable;
        break;
    case WIDGET_STATE_OVER:
        image = m_pImageOver;
        break;
    default:
        break;
    }
    // CWidgetPicture::SetState compares this result with m_pImage, so the fallback is also what
    // lets a button with a single image animate its state looks.
    return image ? image : m_pImage;
}

bool CWidgetButton::ReadData(CIObasic& stream, const char* keyword)
{
    if (CWidgetPicture::ReadData(stream, keyword))
    {
        return true;
    }
    CBodyImage** slot = nullptr;
    if (strcmp(keyword, "*IMG_MOUSEOVER") == 0)
    {
        slot = &m_pImageOver;
    }
    else if (strcmp(keyword, "*IMG_MOUSEDOWN") == 0)
    {
        slot = &m_pImageDown;
    }
    else if (strcmp(keyword, "*IMG_DISABLE") == 0)
    {
        slot = &m_pImageDisable;
    }
    if (!slot)
    {
        return false;
    }
    // A failed load has already skipped its block, so the keyword still counts as consumed and the
    // slot keeps the image it had.
    if (CBodyImage* image = ReadDataBodyImg(stream))
    {
        ReplaceImage(*slot, image);
    }
    return true;
}

// Check boxes

CWidgetCheckbox::CWidgetCheckbox(CWinUI* owner) : CWidgetButton(owner)
{
    // Runs after the button's constructor: this tag replaces the button's, while the touchable
    // flag set there stays.
    m_style = WIDGET_STYLE_CHECKBOX;
}

CWidgetCheckbox& CWidgetCheckbox::operator=(const CWidgetCheckbox& other)
{
    if (this == &other)
    {
        return *this;
    }
    CWidgetButton::operator=(other);
    ReplaceImage(m_pImageCheck, CloneOrNull(other.m_pImageCheck));
    // Linked last, because GetImage needs the state and images that the base copy brought in.
    LinkCheckToImage();
    return *this;
}

CWidgetCheckbox::~CWidgetCheckbox()
{
    delete m_pImageCheck;
}

CWidget* CWidgetCheckbox::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetCheckbox::Update(double seconds)
{
    CWidgetButton::Update(seconds);
    if (m_pImageCheck)
    {
        m_pImageCheck->Update(seconds);
    }
}

void CWidgetCheckbox::Draw() const
{
    CWidgetButton::Draw();
    if (m_pImageCheck)
    {
        // Unchecked, the mark is drawn only while it fades out.
        if (IsChecked() || m_pImageCheck->IsTransitKey())
        {
            // No shape is passed: m_pRect carries the box image's sprite cell, not the mark's.
            DrawImageWithParent(m_pImageCheck, nullptr);
        }
        return;
    }
    if (!IsChecked())
    {
        return;
    }
    if (m_pImage)
    {
        // Without a mark, the standard image is drawn a second time in the checked colour.
        // Disabling scales the alpha: a checked alpha of 0.8 and a disabled alpha of 0.5 give 0.4.
        Color4f tint = m_colorStateChecked;
        if (GetState() == WIDGET_STATE_DISABLE)
        {
            tint.a *= m_keyStateDisable.m_color.a;
        }
        const Color4f saved = m_pImage->m_key.m_color;
        // The tint sits in the image's own key for this one draw; left there, it would colour the
        // plain button as well.
        m_pImage->m_key.m_color = tint;
        m_pImage->Draw(m_pRect);
        m_pImage->m_key.m_color = saved;
    }
    else if (m_flag & FLAG_DRAW_MASK)
    {
        // A box without an image shows its tick through a wider outline, 3 for the default line
        // width of 1.
        DrawDefault(m_fLineWidth * 3.0f);
    }
}

bool CWidgetCheckbox::OnMouseUp(ENUM_WIDGET_STATE state)
{
    // Flipped before the state changes, so SetState sees the new value and leaves the mark alone
    // when the box has just been unchecked. The result reports a change of state, not of the tick.
    SetChecked(!IsChecked());
    return CWidgetButton::OnMouseUp(state);
}

bool CWidgetCheckbox::SetState(ENUM_WIDGET_STATE state)
{
    if (!CWidgetPicture::SetState(state))
    {
        return false;
    }
    // The mark heads for the standard look in every state, disabled included. An unchecked mark is
    // not touched, so its fade-out can finish.
    if (IsShow() && IsChecked() && m_pImageCheck)
    {
        m_pImageCheck->SetTransitKey(m_keyStateStandard, m_fDurationState, INTERPOLATION_EASE_IN_OUT);
    }
    return true;
}

void CWidgetCheckbox::SetChecked(bool checked)
{
    CWidget::SetChecked(checked);
    if (!m_pImageCheck)
    {
        return;
    }
    // A box checked while hidden takes the fade branch, so its mark does not light up without the
    // box.
    if (checked && IsShow())
    {
        m_pImageCheck->SetTransitKey(m_keyStateStandard, m_fDurationState, INTERPOLATION_EASE_IN_OUT);
    }
    else
    {
        FadeCheckOut(m_fDurationState, INTERPOLATION_EASE_IN_OUT);
    }
}

void CWidgetCheckbox::SetShow(bool show, float fadeSeconds)
{
    CWidgetButton::SetShow(show, fadeSeconds);
    // The negated comparison turns away NaN along with zero and negative times; the mark's key
    // then stays as it is.
    if (!m_pImageCheck || !(fadeSeconds > 0.0f))
    {
        return;
    }
    if (show && IsChecked())
    {
        m_pImageCheck->SetTransitKey(m_keyStateStandard, fadeSeconds, INTERPOLATION_LINEAR);
    }
    else
    {
        FadeCheckOut(fadeSeconds, INTERPOLATION_LINEAR);
    }
}

void CWidgetCheckbox::SetXY(float x, float y)
{
    // The mark goes before the base call, since the offset needs the old m_fX and m_fY.
    MoveImage(m_pImageCheck, x - m_fX, y - m_fY);
    CWidgetButton::SetXY(x, y);
}

CBodyImage* CWidgetCheckbox::GetImageChecked() const
{
    return m_pImageCheck;
}

bool CWidgetCheckbox::ReadData(CIObasic& stream, const char* keyword)
{
    if (CWidgetButton::ReadData(stream, keyword))
    {
        return true;
    }
    if (strcmp(keyword, "*IMG_CHECK") != 0)
    {
        return false;
    }
    if (CBodyImage* image = ReadDataBodyImg(stream))
    {
        ReplaceImage(m_pImageCheck, image);
        // Hidden until the box is checked.
        m_pImageCheck->m_key.m_color = Color4f(0.0f, 0.0f, 0.0f, 0.0f);
        // If a later keyword replaces the linked image, ReplaceImage hands the mark on to the new
        // one.
        LinkCheckToImage();
    }
    return true;
}

void CWidgetCheckbox::LinkCheckToImage()
{
    if (!m_pImageCheck)
    {
        return;
    }
    CBodyImage* box = GetImage();
    // A null box passes this test and clears the parent. If the mark is the box image or one of
    // its ancestors, the link is refused and the old parent stays.
    if (!(box && box->IsSelfOrAncestor(m_pImageCheck)))
    {
        m_pImageCheck->m_pParent = box;
    }
}

void CWidgetCheckbox::FadeCheckOut(float seconds, int interpolation)
{
    // Starting from the mark's own key means that only the colour changes. The mark must exist:
    // both callers test for it first.
    CAnimKey2D faded = m_pImageCheck->m_key;
    faded.m_color = Color4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_pImageCheck->SetTransitKey(faded, seconds, interpolation);
}

} // namespace Vantor3D
