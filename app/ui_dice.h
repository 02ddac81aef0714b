#pragma once
// The dice screen, shown while the player throws: the invisible touch areas for the finger that
// holds and throws the dice and the finger that turns them, the result label (with a hint when
// a die came to rest leaning), a history of the last 16 throws kept as a ring of rows, and the
// buttons for more or fewer dice, the dice colour, the history switch and back.

#include <string>

#include "app/ui_history.h"
#include "app/world_dice.h"
#include "engine/ui/window.h"

namespace Vantor3D
{
class CFlag;
class CTouch;
class CWidget;
class CWidgetCheckbox;
} // namespace Vantor3D

class CUIDice : public Vantor3D::CWinUI, public IDiceScreenWidgets
{
public:
    enum
    {
        NUM_HISTORY = 16,
    };

    CUIDice();
    ~CUIDice() override;

    void Update(double seconds) override;
    void Draw() const override;
    void DoCommand(Vantor3D::CWidget* widget) override;
    Vantor3D::CWidget* OnTouch(Vantor3D::CTouch& touch) override;
    void PopupUI(bool modal, bool updateBelow, bool drawBelow) override;
    void CloseUI(int code, bool animate) override;

    // The gesture: first finger holds, drags and throws; second finger turns.
    void OnDiceTouch(Vantor3D::CTouch& touch);
    void AddDiceResult(const Vantor3D::CFlag& flag, const char* text);
    // The result label, the hint when leaning dice (showing no face) are above 0, the history.
    void ShowResult(const Vantor3D::CFlag& flag, const char* text, int leaning);
    void ShowHistory(bool show);
    void ShowLast(bool show);
    void ResetHistory();
    int GetTotalHistory() const;
    // The entry i steps older than the newest (0 the newest); null past the ring's content.
    CUIHistory* GetHistory(int age);
    // The scale DrawDice gets for the entry at ring index.
    float GetDrawScale(int index) const;

    // The throw velocity from two route samples given as table positions and times: finite
    // always (zero when the samples share a time stamp or are missing).
    static Vantor3D::Vector3 ThrowVelocity(const Vantor3D::Vector3& newer, double newerTime,
                                           const Vantor3D::Vector3& older, double olderTime, float& dt);
    // The second finger's turn: twice the angle from ref to dir, signed by their cross product.
    static float TurnAngle(const Vantor3D::Vector3& ref, const Vantor3D::Vector3& dir);

    // The world's seam: its buttons and the result label.
    void ShowDiceWidget(uint32_t id, bool show) override;
    void EnableDiceWidget(uint32_t id, bool enable) override;

    CUIHistory m_uiHistory[NUM_HISTORY];
    int m_indexLast = -1;
    int m_indexFirst = 0;
    Vantor3D::CWidgetCheckbox* m_pCheckHistory = nullptr;

private:
    // Table position under a screen point, on the plane the held dice float at.
    bool ScreenToTable(float x, float y, Vantor3D::Vector3& out) const;
    void RefreshDiceButtons();
};
