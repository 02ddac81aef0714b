#pragma once
// A track and a thumb that stops at m_numX by m_numY positions; dragged, or stepped by a tap
// beside the thumb.

#include "engine/ui/widget_button.h"

namespace Vantor3D
{

class CWidgetSlider : public CWidgetPicture
{
public:
    explicit CWidgetSlider(CWinUI* owner = nullptr);
    CWidgetSlider(const CWidgetSlider&) = delete;
    // The picture's copy, the counts and indexes, and the thumb by the button's copy.
    CWidgetSlider& operator=(const CWidgetSlider& other);

    CWidget* CloneWidget(uint32_t newId) const override;
    void Update(double seconds) override;
    void Draw() const override;
    void OnMouseDown(int x, int y) override;
    void OnMouseMove(int x, int y, CWidget* under) override;
    bool IsPosInside(int x, int y, int margin) const override;
    bool SetState(ENUM_WIDGET_STATE state) override;
    void SetShow(bool show, float fadeSeconds = 0.0f) override;
    void SetXY(float x, float y) override;
    CBodyImage* GetImage() const override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    // Clamps and stores the indexes and places the thumb; whether either index changed.
    bool SetSliderXY(int ix, int iy);
    bool SetSliderNumXY(int nx, int ny, bool resizeThumb);

    int m_numX = 6;
    int m_numY = 1;
    int m_indexX = 0;
    int m_indexY = 0;
    int m_nMinThumb = 16;
    CWidgetButton m_button;
    int m_nDownX = 0;
    int m_nDownY = 0;
    int m_nThumbX = 0;
    int m_nThumbY = 0;

private:
    // Counts from a layout below 1 become 1, with a log line.
    void CheckCounts();
    // Tells the owner window the position changed.
    void NotifyOwner();
};

} // namespace Vantor3D
