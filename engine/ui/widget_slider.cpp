/*
 * Keeps a thumb on a grid of positions along two axes. The indexes are the real state: taps,
 * drags, moves of the widget and changed counts all end in SetSliderXY, which clamps the indexes
 * and derives the thumb's place from them. A press records where finger and thumb are, and later
 * moves turn the distance since then into the nearest position. The owner window is told only from
 * the two touch handlers and only when an index changed; other callers of SetSliderXY get a return
 * value and no command.
 */
#include "engine/ui/widget_slider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

int ClampIndex(long long index, int count)
{
    // The lower bound is applied last, so a count of 0 or less gives index 0.
    if (index > (long long)count - 1)
    {
        index = (long long)count - 1;
    }
    return index < 0 ? 0 : (int)index;
}

// The thumb's offset along one axis for index of count positions over range units.
long long ThumbOffset(long long range, int index, int count)
{
    if (count > 1 && range > 0)
    {
        // Multiplying before dividing keeps the steps even: over range 100 with 6 positions, index
        // 1 lies at 20 and index 5 at exactly 100. With a single position, or a thumb no smaller
        // than the track, the thumb is centred instead.
        return range * index / ((long long)count - 1);
    }
    return range / 2;
}

// The nearest position to a drag of d units (clamped to the range).
int IndexFromDrag(long long d, int range, int count)
{
    if (count < 2 || range <= 0)
    {
        return 0;
    }
    d = d < 0 ? 0 : (d > range ? range : d);
    // Adding half the range rounds to the nearest position. Over range 100 with 6 positions, d 29
    // gives 195 / 100 = 1 and d 30 gives 200 / 100 = 2, as 30 is midway between the offsets 20 and
    // 40.
    return (int)(((long long)(count - 1) * d + range / 2) / range);
}

} // namespace

CWidgetSlider::CWidgetSlider(CWinUI* owner) : CWidgetPicture(owner), m_button(owner)
{
    m_style = WIDGET_STYLE_SLIDER;
    m_flag |= FLAG_TOUCHABLE;
}

CWidgetSlider& CWidgetSlider::operator=(const CWidgetSlider& other)
{
    if (this != &other)
    {
        CWidgetPicture::operator=(other);
        m_numX = other.m_numX;
        m_numY = other.m_numY;
        m_indexX = other.m_indexX;
        m_indexY = other.m_indexY;
        m_nMinThumb = other.m_nMinThumb;
        m_button = other.m_button;
    }
    return *this;
}

CWidget* CWidgetSlider::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetSlider::Update(double seconds)
{
    CWidgetPicture::Update(seconds);
    m_button.Update(seconds);
}

void CWidgetSlider::Draw() const
{
    CWidgetPicture::Draw();
    m_button.Draw();
}

void CWidgetSlider::OnMouseDown(int x, int y)
{
    CWidget::OnMouseDown(x, y);
    if (!m_button.IsPosInside(x, y, 0))
    {
        // A tap beside the thumb steps one position towards it.
        m_button.SetState(WIDGET_STATE_STANDARD);
        int ix = m_indexX;
        int iy = m_indexY;
        // The axes are tested separately, so a tap diagonally off the thumb steps both.
        if ((float)x < m_button.m_fX)
        {
            --ix;
        }
        else if ((float)x >= m_button.m_fX + (float)m_button.m_nW)
        {
            ++ix;
        }
        if ((float)y < m_button.m_fY)
        {
            --iy;
        }
        else if ((float)y >= m_button.m_fY + (float)m_button.m_nH)
        {
            ++iy;
        }
        if (SetSliderXY(ix, iy))
        {
            NotifyOwner();
        }
    }
    // A drag that follows goes on from where the thumb is now, not from an older press.
    m_nDownX = x;
    m_nDownY = y;
    m_nThumbX = ToLayoutInt(m_button.m_fX - m_fX);
    m_nThumbY = ToLayoutInt(m_button.m_fY - m_fY);
}

void CWidgetSlider::OnMouseMove(int x, int y, CWidget* under)
{
    SetState(WIDGET_STATE_DOWN);
    const int rangeX = (int)std::max(-2147483647LL, std::min(2147483647LL, (long long)m_nW - m_button.m_nW));
    const int rangeY = (int)std::max(-2147483647LL, std::min(2147483647LL, (long long)m_nH - m_button.m_nH));
    // The sum is the offset the thumb would have if it followed the finger freely. Pressed at 110
    // with the thumb at 20 and moved to 145, it is 55, which over range 100 with 6 positions gives
    // index 3.
    const int ix = IndexFromDrag((long long)x + m_nThumbX - m_nDownX, rangeX, m_numX);
    const int iy = IndexFromDrag((long long)y + m_nThumbY - m_nDownY, rangeY, m_numY);
    if (SetSliderXY(ix, iy))
    {
        NotifyOwner();
    }
}

bool CWidgetSlider::IsPosInside(int x, int y, int margin) const
{
    // A thumb larger than the track sticks out of it, so a point on either one counts.
    return CWidget::IsPosInside(x, y, margin) || m_button.IsPosInside(x, y, margin);
}

bool CWidgetSlider::SetState(ENUM_WIDGET_STATE state)
{
    const bool changed = CWidgetPicture::SetState(state);
    m_button.SetState(state);
    // The result speaks for the slider's own state only, not for the thumb's.
    return changed;
}

void CWidgetSlider::SetShow(bool show, float fadeSeconds)
{
    CWidgetPicture::SetShow(show, fadeSeconds);
    m_button.SetShow(show, fadeSeconds);
}

void CWidgetSlider::SetXY(float x, float y)
{
    CWidgetPicture::SetXY(x, y);
    // The thumb's position is stored in window units, not relative to the track, so it is placed
    // again from the unchanged indexes.
    SetSliderXY(m_indexX, m_indexY);
}

CBodyImage* CWidgetSlider::GetImage() const
{
    // The thumb's image stands for the slider, so CWinUI::RestartAnimAll, for one, restarts the
    // thumb's animation.
    return m_button.GetImage();
}

bool CWidgetSlider::ReadData(CIObasic& stream, const char* keyword)
{
    if (CWidgetPicture::ReadData(stream, keyword))
    {
        return true;
    }
    if (strcmp(keyword, "*NUM_DATA") == 0)
    {
        stream.FileScan_int(&m_numX);
        CheckCounts();
        return true;
    }
    if (strcmp(keyword, "*NUM_XY") == 0)
    {
        stream.FileScan_int2(&m_numX, &m_numY);
        CheckCounts();
        return true;
    }
    if (strcmp(keyword, "*WIDGET_BUTTON") == 0)
    {
        m_button.m_id = stream.ReadUID('\'');
        if (!m_button.ReadDataBlock(stream))
        {
            LogWidget("thumb block not closed");
        }
        return true;
    }
    return false;
}

bool CWidgetSlider::SetSliderXY(int ix, int iy)
{
    ix = ClampIndex(ix, m_numX);
    iy = ClampIndex(iy, m_numY);
    // Compared after clamping and before storing, so pushing past the last position is no change.
    const bool changed = ix != m_indexX || iy != m_indexY;
    m_indexX = ix;
    m_indexY = iy;
    const long long x = ThumbOffset((long long)m_nW - m_button.m_nW, ix, m_numX);
    const long long y = ThumbOffset((long long)m_nH - m_button.m_nH, iy, m_numY);
    m_button.SetXY(m_fX + (float)x, m_fY + (float)y);
    return changed;
}

bool CWidgetSlider::SetSliderNumXY(int nx, int ny, bool resizeThumb)
{
    // A thumb with an image keeps its size. Otherwise it gets one position's share of the track,
    // but at least m_nMinThumb: a width of 300 gives 50 for 6 positions, and 16 rather than 10 for
    // 30. This comes before SetSliderXY, which places the thumb by its size.
    if (resizeThumb && !m_button.GetImage())
    {
        m_button.m_nW = nx > 0 ? std::max(m_nMinThumb, m_nW / nx) : 0;
        m_button.m_nH = ny > 0 ? std::max(m_nMinThumb, m_nH / ny) : 0;
        if (m_button.m_pRect)
        {
            m_button.CreateRect(m_button.m_pRect->m_numVertex, 10.0f);
        }
    }
    m_numX = nx;
    m_numY = ny;
    return SetSliderXY(m_indexX, m_indexY);
}

void CWidgetSlider::CheckCounts()
{
    if (m_numX < 1 || m_numY < 1)
    {
        char detail[48];
        snprintf(detail, sizeof(detail), "%d x %d", m_numX, m_numY);
        LogWidget("slider positions below 1, one used:", detail);
        m_numX = std::max(m_numX, 1);
        m_numY = std::max(m_numY, 1);
    }
}

void CWidgetSlider::NotifyOwner()
{
    if (m_pBelongUI)
    {
        // The new indexes are stored by now, so the handler can read them from the slider.
        m_pBelongUI->DoCommand(this);
    }
}

} // namespace Vantor3D
