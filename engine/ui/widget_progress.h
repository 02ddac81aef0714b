#pragma once
// A progress value shown as a bar anchored at one side or as a pie swept from 12 o'clock,
// animated from the old value to the new one.

#include "engine/ui/transition.h"
#include "engine/ui/widget_picture.h"

namespace Vantor3D
{

class CWidgetProgress : public CWidgetPicture
{
public:
    enum
    {
        PROGRESS_RIGHT = 0,
        PROGRESS_LEFT = 1,
        PROGRESS_BOTTOM = 2,
        PROGRESS_TOP = 3,
        PROGRESS_PIE_CW = 4,
        PROGRESS_PIE_CCW = 5,
    };

    explicit CWidgetProgress(CWinUI* owner = nullptr);
    CWidgetProgress(const CWidgetProgress&) = delete;
    // The picture's copy, the bar colour, the value and the direction (not a running change).
    CWidgetProgress& operator=(const CWidgetProgress& other);

    CWidget* CloneWidget(uint32_t newId) const override;
    void Update(double seconds) override;
    void Draw() const override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    // The value shown now: on the way while the change runs, else m_fValue.
    float GetCurrValue() const;
    // Starts a change from the old value to value (stored clamped to 0..1) over seconds.
    void SetProgress(float value, float seconds);
    // (x, y, w, h) the full box on entry; the bar's part of it on return.
    void GetCurrBar(float& x, float& y, float& w, float& h) const;
    // Fills shape (7 vertices) with the pie of value v over a w by h box.
    static void MakePie(CShape& shape, float v, float w, float h, bool mirrored);

    int m_dirProgress = PROGRESS_LEFT;
    Color4f m_colorBar{0.0f, 0.3f, 1.0f, 1.0f};
    CTransitScale m_transitBar;

    // The bar and pie shapes, shared by every progress widget, made on first use.
    static CShape* m_pShapeBar;
    static CShape* m_pShapePie;
    // Frees the shared shapes (engine teardown).
    static void FreeSharedShapes();
};

} // namespace Vantor3D
