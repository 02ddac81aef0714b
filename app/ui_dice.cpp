/*
 * Turns finger gestures into dice throws, shows how each throw ended and keeps the last results in
 * a ring of rows. A touch goes from OnTouch through OnDiceTouch to the world, which holds, turns
 * or throws the dice; Update then polls the world until the dice lie still and passes the faces to
 * ShowResult, which files them through AddDiceResult. The world's m_stateDice ties the two halves
 * together: touches count only outside STATE_ROLLING, results are looked for only within it. The
 * history methods share m_indexFirst and m_indexLast, the oldest and newest slot of the ring.
 */
#include "app/ui_dice.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/app_dice.h"
#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/render_flag.h"
#include "engine/graphics/transit_camera.h"
#include "engine/ui/body_image.h"
#include "engine/ui/touch.h"
#include "engine/ui/transition.h"
#include "engine/ui/widget_kinds.h"

using namespace Vantor3D;

namespace
{

constexpr uint32_t ID_FINGER_0 = MakeFourCC('0', '_', 'd', 'i');
constexpr uint32_t ID_FINGER_1 = MakeFourCC('1', '_', 'd', 'i');
constexpr uint32_t ID_BACKGROUND = MakeFourCC('b', 'g', '_', 'm');
constexpr uint32_t ID_RESULT = MakeFourCC('t', '_', 'p', 't');
constexpr uint32_t ID_HINT = MakeFourCC('t', '_', 'h', 't');
constexpr uint32_t ID_HINT_BAND = MakeFourCC('t', '_', 'h', 'b');
constexpr uint32_t ID_HISTORY_CAPTION = MakeFourCC('t', '_', 'h', 'i');
constexpr uint32_t ID_HISTORY = MakeFourCC('h', 'i', 's', 't');
constexpr uint32_t ID_ADD = MakeFourCC('_', 'a', 'd', 'd');
constexpr uint32_t ID_DEL = MakeFourCC('_', 'd', 'e', 'l');
constexpr uint32_t ID_COLOUR = MakeFourCC('_', 'c', 'l', 'r');
constexpr uint32_t ID_BACK = MakeFourCC('p', 'a', 'u', 's');
constexpr uint32_t ID_VIEW = MakeFourCC('V', 'i', 'e', 'w');
constexpr uint32_t ID_FACE_SHEET = MakeFourCC('p', '_', 'F', 'B');

// The held dice float at this height; fingers are turned into points on it.
const Vector4 kHoldPlane(0.0f, 0.0f, 1.0f, -6.0f);

// Without a resource manager the key itself stands in for the text, so a label is never left
// without a string.
std::string Localized(const char* key)
{
    IResourceManager* res = CAppEngine::m_pResource;
    return res ? std::string(res->GetLocalizable(key)) : std::string(key);
}

// Null when the global application is missing or of another type; the callers test for it.
CAppEngine* App()
{
    return dynamic_cast<CAppEngine*>(g_pApp);
}

// A size of 0 or less keeps the size the label already has. strncpy writes no terminator when the
// name fills the buffer, hence the explicit one at the end.
void SetResultFont(CWidgetText* label, float size)
{
    if (!label)
    {
        return;
    }
    SFont& font = label->GetFont();
    std::strncpy(font.m_strFont, "Palatino-Bold", sizeof(font.m_strFont) - 1);
    font.m_strFont[sizeof(font.m_strFont) - 1] = '\0';
    font.m_color = Color4f::m_yellow;
    font.m_numLine = 0;
    if (size > 0.0f)
    {
        font.m_fSize = size;
    }
}

} // namespace

CUIDice::CUIDice() : CWinUI("data_dice/ui/dice.ui2")
{
    FitByWidth(false);
    for (int k = 0; k < NUM_HISTORY; ++k)
    {
        // Start positions only, 55, 105 and so on down to 805 for the last row; AddDiceResult and
        // ShowHistory place a row anew once it holds a throw.
        m_uiHistory[k].SetPosUI(0.0f, 55.0f + 50.0f * (float)k, 0.0f);
    }
    if (CWidgetText* label = FindWidgetText(ID_RESULT))
    {
        SetResultFont(label, 0.0f);
        // Centres the label; the cast to int drops the fraction, so a difference of 439 gives 219
        // rather than 219.5 and the text starts on a whole unit.
        label->SetXY((float)(int)(((float)m_nW - (float)label->m_nW) / 2.0f), label->m_fY);
    }
    SetWidgetShow(ID_RESULT, false, 0.0f);
    SetWidgetShow(ID_HINT, false, 0.0f);
    SetWidgetShow(ID_HINT_BAND, false, 0.0f);
    SetWidgetEnable(ID_FACE_SHEET, false);
    SetWidgetShow(ID_FACE_SHEET, false, 0.0f);
    SetWidgetText(ID_HISTORY_CAPTION, Localized("History").c_str());
    m_pCheckHistory = FindWidgetCheckBox(ID_HISTORY);
    ResetHistory();
    SetWidgetShow(ID_VIEW, false, 0.0f);
    for (uint32_t id : {ID_FINGER_0, ID_FINGER_1, ID_BACKGROUND})
    {
        if (CWidget* area = FindWidget(id))
        {
            area->SetDefaultDraw(0, 1.0f, 1.0f, 1.0f);
        }
    }
}

CUIDice::~CUIDice()
{
    // Only this screen's own registration is taken back: if the world already points at another
    // screen, that pointer must survive.
    if (g_pWorldDice && g_pWorldDice->m_pScreen == this)
    {
        g_pWorldDice->m_pScreen = nullptr;
    }
}

// Showing the label leaves the hint as it is, because ShowResult alone decides from the number of
// leaning dice whether it appears.
void CUIDice::ShowDiceWidget(uint32_t id, bool show)
{
    SetWidgetShow(id, show, 0.0f);
    // The hint belongs to the result it explains.
    if (id == ID_RESULT && !show)
    {
        SetWidgetShow(ID_HINT, false, 0.0f);
        SetWidgetShow(ID_HINT_BAND, false, 0.0f);
    }
}

void CUIDice::EnableDiceWidget(uint32_t id, bool enable)
{
    SetWidgetEnable(id, enable);
}

// Keeps the count within 1 to MAX_DICE by disabling the button that would leave the range. Four
// dice are assumed while there is no world.
void CUIDice::RefreshDiceButtons()
{
    const int n = g_pWorldDice ? g_pWorldDice->m_numDiceActive : 4;
    SetWidgetEnable(ID_ADD, n < CWorldDice::MAX_DICE);
    SetWidgetEnable(ID_DEL, n > 1);
}

// The older rows come back only if the history box is ticked, but the newest one is shown either
// way.
void CUIDice::PopupUI(bool modal, bool updateBelow, bool drawBelow)
{
    CWinUI::PopupUI(modal, updateBelow, drawBelow);
    SetResultFont(FindWidgetText(ID_RESULT), 210.0f);
    ShowHistory(m_pCheckHistory && m_pCheckHistory->IsChecked());
    ShowLast(true);
    RefreshDiceButtons();
    SetWidgetShow(ID_COLOUR, true, 0.0f);
}

// The activity test makes a second call harmless: without it the main screen would be popped up
// again and the transition restarted.
void CUIDice::CloseUI(int code, bool animate)
{
    if (!IsActive(false))
    {
        return;
    }
    if (g_pAppDice)
    {
        g_pAppDice->PopupMain();
    }
    if (animate)
    {
        SetTransitUI(0, -100, 0.6f, 0, 0.0f, 0.0f);
    }
    CWinUI::CloseUI(code, animate);
    ShowHistory(false);
    ShowLast(false);
    if (g_pWorldDice)
    {
        // Leaving during a roll abandons it: Update asks for a result only in STATE_ROLLING, so no
        // late result enters the history of a closed screen.
        g_pWorldDice->m_stateDice = CWorldDice::STATE_REST;
    }
}

// The base class goes first because OnDiceTouch works from the widget noted in the touch. IsActive
// is asked afterwards, so a touch that closed the screen does not also grab the dice.
CWidget* CUIDice::OnTouch(CTouch& touch)
{
    CWidget* hit = CWinUI::OnTouch(touch);
    if (g_pWorldDice && g_pWorldDice->m_stateDice != CWorldDice::STATE_ROLLING && IsActive(false))
    {
        OnDiceTouch(touch);
    }
    return hit;
}

// The point in out may be used only when this returns true; it is false without a world.
bool CUIDice::ScreenToTable(float x, float y, Vector3& out) const
{
    return g_pWorldDice && g_pWorldDice->m_camera.GetPositionFromScreenRayToPlane(out, x, y, kHoldPlane);
}

// Moving from x = 2 to x = 3 within 0.02 s gives a speed of 50 along x. No upper limit is applied
// here; dt is handed back for the log even when the velocity is zeroed.
Vector3 CUIDice::ThrowVelocity(const Vector3& newer, double newerTime, const Vector3& older, double olderTime,
                               float& dt)
{
    // Subtracted as doubles and narrowed afterwards: large time stamps cut to float first could
    // lose the few milliseconds between them.
    dt = (float)(newerTime - olderTime);
    // Written as a negated comparison so that NaN is caught too, since every comparison with NaN
    // is false.
    if (!(dt > 0.0f) || !std::isfinite(dt))
    {
        // Two samples of one instant (or out of order) carry no speed: the dice drop.
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    const Vector3 v = (newer - older) / dt;
    // A tiny but positive dt can still overflow the division to infinity, which must not reach the
    // physics.
    if (!std::isfinite(v.getX()) || !std::isfinite(v.getY()) || !std::isfinite(v.getZ()))
    {
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    return v;
}

// Both vectors must have length 1. From (1, 0) to (0, 1) the dot product is 0, acos gives a
// quarter turn and the result is plus half a turn; to (0, -1) it is minus half a turn. Past the
// opposite direction the result jumps from nearly +2 pi to nearly -2 pi, which is almost the same
// facing, so the dice do not visibly leap.
float CUIDice::TurnAngle(const Vector3& ref, const Vector3& dir)
{
    float c = dot(dir, ref);
    // Rounding can push the dot product of two unit vectors slightly past 1, and acos would then
    // return NaN.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    float angle = 2.0f * std::acos(c);
    if (ref.getX() * dir.getY() - ref.getY() * dir.getX() < 0.0f)
    {
        angle = -angle;
    }
    return angle;
}

// The first finger's area moves and throws the dice, the second's only turns them. All points are
// taken on the hold plane, so both fingers are measured in table units and not in pixels.
void CUIDice::OnDiceTouch(CTouch& touch)
{
    CWorldDice* world = g_pWorldDice;
    CAppEngine* app = App();
    if (!world || !app)
    {
        return;
    }
    CWidget* area0 = FindWidget(ID_FINGER_0);
    CWidget* area1 = FindWidget(ID_FINGER_1);
    // A touch that hit the screen itself and no widget takes the first area that has no finger
    // yet. With both areas taken, a third finger is ignored.
    if (touch.m_pWidget == this)
    {
        if (area0 && !app->FindTouchAtWidget(area0))
        {
            touch.m_pWidget = area0;
        }
        else if (area1 && !app->FindTouchAtWidget(area1))
        {
            touch.m_pWidget = area1;
        }
        else
        {
            return;
        }
    }
    if (!touch.m_pWidget)
    {
        return;
    }
    if (area0 && touch.m_pWidget == area0)
    {
        Vector3 p(0.0f, 0.0f, 0.0f);
        switch (touch.m_eventTouch)
        {
        case EVENT_TOUCH_DOWN:
            // The dice are prepared before they are placed, and even if the finger's ray misses
            // the plane, so that the throw on lifting has dice to work on.
            world->PrepareDice();
            if (ScreenToTable(touch.m_dataCurr.x, touch.m_dataCurr.y, p))
            {
                world->SetDicePos(p);
            }
            break;
        case EVENT_TOUCH_MOVE:
            if (ScreenToTable(touch.m_dataCurr.x, touch.m_dataCurr.y, p))
            {
                world->SetDicePos(p);
            }
            break;
        case EVENT_TOUCH_UP:
        {
            // The speed comes from two earlier samples of the finger's path. If either is missing
            // or misses the plane, v stays zero, but ThrowDice is still called: lifting the finger
            // lets go of the dice in every case.
            const SDataTouch* newer = touch.GetRoute(1);
            const SDataTouch* older = touch.GetRoute(2);
            Vector3 v(0.0f, 0.0f, 0.0f);
            float dt = 0.0f;
            Vector3 p1(0.0f, 0.0f, 0.0f);
            Vector3 p2(0.0f, 0.0f, 0.0f);
            if (newer && older && ScreenToTable(newer->x, newer->y, p1) && ScreenToTable(older->x, older->y, p2))
            {
                v = ThrowVelocity(p1, newer->time, p2, older->time, dt);
            }
            HostLog("%5.3f second, (%5.1f, %5.1f, %5.1f)\n", dt, v.getX(), v.getY(), v.getZ());
            world->ThrowDice(v);
            app->ResetAllTouch(nullptr);
            break;
        }
        default:
            break;
        }
        return;
    }
    if (area1 && touch.m_pWidget == area1)
    {
        // A turn is the change of direction from the first finger to the second, so a second
        // finger alone does nothing.
        CTouch* first = area0 ? app->FindTouchAtWidget(area0) : nullptr;
        if (!first)
        {
            return;
        }
        Vector3 a(0.0f, 0.0f, 0.0f);
        Vector3 b(0.0f, 0.0f, 0.0f);
        if (!ScreenToTable(first->m_dataCurr.x, first->m_dataCurr.y, a) ||
            !ScreenToTable(touch.m_dataCurr.x, touch.m_dataCurr.y, b))
        {
            return;
        }
        const Vector3 delta = b - a;
        const float len = length(delta);
        // With both fingers on one point there is no direction and the division would fail; the
        // pending turn then keeps its last value.
        if (len > 1e-6f)
        {
            const Vector3 d = delta / len;
            switch (touch.m_eventTouch)
            {
            case EVENT_TOUCH_DOWN:
                world->m_dirRef = d;
                break;
            case EVENT_TOUCH_MOVE:
                // Measured from the direction at touch-down and not from the last move, so each
                // move replaces the pending turn: 0.5 followed by 0.8 leaves 0.8, not 1.3.
                world->m_fTurnPending = TurnAngle(world->m_dirRef, d);
                break;
            default:
                break;
            }
        }
        // Adds the finished turn to the total and clears the pending part, so the next turn starts
        // from zero without losing this one. It stands outside the length test so that lifting
        // with both fingers together still commits the turn.
        if (touch.m_eventTouch == EVENT_TOUCH_UP)
        {
            world->m_fTurnTotal += world->m_fTurnPending;
            world->m_fTurnPending = 0.0f;
        }
        // This is the first finger's point: the second finger never shifts the dice.
        world->SetDicePos(a);
    }
}

void CUIDice::Update(double seconds)
{
    CWinUI::Update(seconds);
    CWorldDice* world = g_pWorldDice;
    CAppEngine* app = App();
    // CheckOverDice is asked only during a roll. The world has to leave STATE_ROLLING once a
    // result is out, or every frame would add another history row.
    if (world && world->m_stateDice == CWorldDice::STATE_ROLLING && world->CheckOverDice())
    {
        CFlag flag;
        flag.ClearAll();
        std::string text;
        world->GetDiceResult(flag, text);
        // One line per throw: what a replay is compared by.
        static int s_numThrows = 0;
        // The counter is static, so it runs on when the screen is closed or built again.
        HostLog("throw %d: %d %d %d %d (%d dice) %s\n", ++s_numThrows, flag.GetByte(0), flag.GetByte(1),
                flag.GetByte(2), flag.GetByte(3), world->m_numDiceActive, text.c_str());
        ShowResult(flag, text.c_str(), world->m_numDiceCocked);
        if (app)
        {
            app->ResetAllTouch(nullptr);
        }
        RefreshDiceButtons();
    }
    else if (world && app && world->m_stateDice == CWorldDice::STATE_READY && world->m_camera.m_pTransit &&
             world->m_camera.m_pTransit->m_timeElapsed < world->m_camera.m_pTransit->m_fDuration)
    {
        // The camera glides home under a finger that stays still: the dice follow the finger.
        CWidget* area0 = FindWidget(ID_FINGER_0);
        CTouch* first = area0 ? app->FindTouchAtWidget(area0) : nullptr;
        Vector3 p(0.0f, 0.0f, 0.0f);
        if (first && ScreenToTable(first->m_dataCurr.x, first->m_dataCurr.y, p))
        {
            // The finger's screen point is unchanged, but its ray through the moved camera meets
            // the plane elsewhere in each frame.
            world->SetDicePos(p);
        }
    }
    // Hidden rows are updated as well, so that a row fading out gets to the end of its transition.
    for (CUIHistory& entry : m_uiHistory)
    {
        entry.Update(seconds);
    }
}

void CUIDice::ShowResult(const CFlag& flag, const char* text, int leaning)
{
    // One byte per die, the first die lowest: 0x00050203 reads as faces 3, 2, 5 and 0, where 0
    // means no face.
    const uint32_t faces = flag.GetFlag();
    HostLog("result: %s, faces %u %u %u %u, leaning %d", text ? text : "", faces & 0xFFu, (faces >> 8) & 0xFFu,
            (faces >> 16) & 0xFFu, faces >> 24, leaning);
    SetWidgetShow(ID_RESULT, true, 0.0f);
    SetWidgetText(ID_RESULT, text ? text : "");
    // A die that came to rest leaning shows no face: the player is asked to throw again.
    if (leaning > 0)
    {
        SetWidgetText(ID_HINT, Localized("STR_HINT_TILTED").c_str());
    }
    // Set both ways on each result, so a hint from the throw before disappears after a clean one.
    // The throw enters the history in either case.
    SetWidgetShow(ID_HINT, leaning > 0, 0.0f);
    SetWidgetShow(ID_HINT_BAND, leaning > 0, 0.0f);
    AddDiceResult(flag, text);
}

// An m_indexLast of -1 marks the ring as empty. The rows keep their old content, but GetHistory no
// longer hands them out.
void CUIDice::ResetHistory()
{
    m_indexLast = -1;
    m_indexFirst = 0;
}

// First 0 and last 4 make 5 entries. Last lies below first only after the ring has wrapped, and by
// then it is full.
int CUIDice::GetTotalHistory() const
{
    if (m_indexLast < 0)
    {
        return 0;
    }
    if (m_indexLast < m_indexFirst)
    {
        return NUM_HISTORY;
    }
    return m_indexLast - m_indexFirst + 1;
}

CUIHistory* CUIDice::GetHistory(int age)
{
    const int n = GetTotalHistory();
    if (age < 0 || age >= n)
    {
        return nullptr;
    }
    // NUM_HISTORY is added because % keeps the sign of a negative operand in C++: newest slot 2
    // and age 5 give (2 - 5 + 16) % 16 = 13.
    return &m_uiHistory[(m_indexLast - age + NUM_HISTORY) % NUM_HISTORY];
}

void CUIDice::AddDiceResult(const CFlag& flag, const char* text)
{
    if (m_indexLast < 0)
    {
        m_indexLast = 0;
    }
    else
    {
        m_indexLast = (m_indexLast + 1) % NUM_HISTORY;
        // The ring is full and the new throw takes the oldest slot. With first 0 and last 15 the
        // throw goes to slot 0 and first becomes 1, so the count stays at 16.
        if (m_indexLast == m_indexFirst)
        {
            m_indexFirst = (m_indexLast + 1) % NUM_HISTORY;
        }
    }
    CUIHistory& entry = m_uiHistory[m_indexLast];
    entry.SetDiceData(flag);
    entry.SetWidgetText(ID_RESULT, text ? text : "");
    // The new row starts transparent at x 300 and slides to x 0 while it fades in. ShowHistory
    // comes last, as it needs the moved indices to shift the older rows by one place.
    entry.SetPosUI(300.0f, 100.0f, 0.0f);
    entry.m_fAlpha = 0.0f;
    entry.SetTransitUI(0, 100, 0.6f, 3, 1.0f, 0.0f);
    ShowHistory(m_pCheckHistory && m_pCheckHistory->IsChecked());
}

void CUIDice::ShowHistory(bool show)
{
    const int n = GetTotalHistory();
    // Stops before the newest row, which belongs to ShowLast. With three entries the oldest goes
    // to y 205 and the middle one to 160, while the newest stays at 100.
    for (int i = 0; i <= n - 2; ++i)
    {
        CUIHistory& entry = m_uiHistory[(m_indexFirst + i) % NUM_HISTORY];
        // In a full ring the oldest row fades out, as its slot is the next to be overwritten; at
        // most 15 rows stay in view.
        const bool visible = show && !(n == NUM_HISTORY && i == 0);
        entry.SetTransitUI((int)entry.m_fX, (n - i) * 45 + 70, 0.6f, 0, visible ? 1.0f : 0.0f, 0.0f);
    }
}

void CUIDice::ShowLast(bool show)
{
    if (m_indexLast < 0)
    {
        return;
    }
    m_uiHistory[m_indexLast].SetTransitUI(0, 100, 0.6f, 0, show ? 1.0f : 0.0f, 0.0f);
}

float CUIDice::GetDrawScale(int index) const
{
    if (index == m_indexLast)
    {
        return 0.5f;
    }
    const int previous = (m_indexLast - 1 + NUM_HISTORY) % NUM_HISTORY;
    const CUIHistory& entry = m_uiHistory[index];
    // The second newest row travels from y 100 to 160, so a smaller y means it is still on its
    // way. Its scale falls with the transition from 0.5 to 0.32, passing 0.41 halfway, and meets
    // the size of the older rows without a jump.
    if (GetTotalHistory() >= 2 && index == previous && entry.m_fY < 160.0f)
    {
        // Shrinks from the newest size to the older size while it moves up the list.
        float eased = 1.0f;
        if (entry.m_pTransitUI && entry.m_pTransitUI->m_timeElapsed < entry.m_pTransitUI->m_fDuration)
        {
            eased = entry.m_pTransitUI->m_fRatio;
        }
        return 0.5f - 0.18f * eased;
    }
    return 0.32f;
}

void CUIDice::Draw() const
{
    CWinUI::Draw();
    const int n = GetTotalHistory();
    CWinUI* drawing = m_pDrawingUI;
    // Runs from oldest to newest, so a newer row covers an older one where they overlap during a
    // move.
    for (int i = 0; i < n; ++i)
    {
        const int index = (m_indexFirst + i) % NUM_HISTORY;
        const CUIHistory& entry = m_uiHistory[index];
        if (entry.m_fAlpha <= 0.0f)
        {
            continue;
        }
        // Each row is made the current drawing window for its own widgets; the previous one is put
        // back after the loop for whatever is drawn next.
        m_pDrawingUI = const_cast<CUIHistory*>(&entry);
        entry.DrawDice(GetDrawScale(index));
    }
    m_pDrawingUI = drawing;
}

void CUIDice::DoCommand(CWidget* widget)
{
    if (!widget)
    {
        return;
    }
    if (CAppEngine* app = App())
    {
        app->CommandSound(widget);
    }
    CWorldDice* world = g_pWorldDice;
    switch (widget->m_id)
    {
    case ID_HISTORY:
        ShowHistory(widget->IsChecked());
        break;
    case ID_BACK:
        CloseUI(UI_RETURN_OK, true);
        break;
    case ID_ADD:
        if (world)
        {
            world->ActiveNumDice(world->m_numDiceActive + 1);
        }
        break;
    case ID_DEL:
        if (world)
        {
            world->ActiveNumDice(world->m_numDiceActive - 1);
        }
        break;
    case ID_COLOUR:
        if (world)
        {
            // Switches between the two textures: the first changes to the second, and anything
            // else goes back to the first.
            world->m_pTexDiceCurr = world->m_pTexDiceCurr == world->m_pTexDice[0] ? world->GetDiceTexture(1)
                                                                                  : world->GetDiceTexture(0);
            if (g_pAppDice)
            {
                g_pAppDice->ChangeDiceTexture(DICE_TEX_PLAIN);
            }
        }
        break;
    default:
        break;
    }
}
