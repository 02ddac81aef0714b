#pragma once
// The busy overlay: one modal window with a spinner and a one-line title, shown while the
// application waits; it closes itself after a given time or when told, fading in and out. It
// is made on first use and kept for the rest of the run.

#include "engine/ui/window.h"

namespace Vantor3D
{

class CShape;
class CWidgetText;

class CWinHUD : public CWinUI
{
public:
    enum : uint32_t
    {
        ID_TITLE = 1000,
    };

    CWinHUD();
    ~CWinHUD() override;

    // Shows the HUD (made when absent) with title; it stays until CloseHUD.
    static void PopupHUD(const char* title, float x, float y);
    // Closes it after seconds, rendering a given title at once; nothing before any PopupHUD.
    static void CloseHUD(float seconds, const char* title);
    // The one HUD (engine teardown).
    static void DeleteHUD();
    // Grey level of spinner dot k (0 .. 11) after timeShown seconds, before the window alpha:
    // the bright dot goes once around the ring every 2 seconds.
    static float SpinnerGrey(int k, double timeShown);

    void Update(double seconds) override;
    void Draw() const override;
    void OnSize() override;
    // Fades out over 0.5 s and closes with UI_RETURN_OK whatever code is given.
    void CloseUI(int code, bool animate) override;

    CWidgetText* m_pTitle = nullptr;
    CShape* m_pShapeDot = nullptr;
    double m_timeShown = 0.0;
    double m_timeLeft = 0.0;

    static CWinHUD* m_puiHUD;
};

} // namespace Vantor3D
