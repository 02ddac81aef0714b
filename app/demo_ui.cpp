/*
 * Builds three windows (a button screen, a scrolling list above it and a message box) and reports
 * what the user does through CDemoUI::SetStatus, which writes both the status line and the log.
 * The demo object owns the windows, and the screen and list keep a reference back to it for the
 * status text and the press count. Init creates them, checks that their layouts gave widgets and
 * pops up the screen before the list; the box waits until a button asks for it. Its answer comes
 * back to the screen's Notify.
 */
#include "app/demo_ui.h"

#include <GLES2/gl2.h>

#include <cstdio>

#include "app/app_factory.h"
#include "engine/core/host_services.h"
#include "engine/graphics/render_engine.h"
#include "engine/ui/hud.h"
#include "engine/ui/message_box.h"
#include "engine/ui/touch.h"
#include "engine/ui/widget_kinds.h"

using namespace Vantor3D;

namespace
{

const uint32_t ID_MESSAGE = CWidget::MakeIdFromText("msg_");
const uint32_t ID_HUD = CWidget::MakeIdFromText("hud_");
const uint32_t ID_PLUS = CWidget::MakeIdFromText("plus");
const uint32_t ID_STATUS = CWidget::MakeIdFromText("stat");
// Row i and its label have the ids ID_ROW + i and ID_LABEL + i, so the sixth label is ID_LABEL +
// 5.
const uint32_t ID_ROW = CWidget::MakeIdFromText("row0");
const uint32_t ID_LABEL = CWidget::MakeIdFromText("lbl0");

// Unknown codes give "?" and not null, because Notify appends the result to a std::string.
const char* AnswerName(int code)
{
    switch (code)
    {
    case UI_RETURN_OK:
        return "Ok";
    case UI_RETURN_CANCEL:
        return "Cancel";
    case UI_RETURN_BACK:
        return "Back";
    default:
        return "?";
    }
}

} // namespace

// ---- screen -------------------------------------------------------------------------------

CDemoUIScreen::CDemoUIScreen(CDemoUI& demo, const char* layout) : CWinUI(layout), m_demo(demo)
{
    // Held down, "+" repeats: first after a second, then every 0.15 s.
    SetWidgetTouchable(ID_PLUS, true);
    // A layout that gave no widgets leaves this null; Init finds the empty widget list later and
    // fails.
    if (CWidget* plus = FindWidget(ID_PLUS))
    {
        plus->SetFlag(FLAG_LONG_PRESS_START | FLAG_LONG_PRESS_REPEAT, true);
    }
}

void CDemoUIScreen::OnSize()
{
    FitByWidth(false);
    CWinUI::OnSize();
}

void CDemoUIScreen::DoCommand(CWidget* widget)
{
    if (!widget)
    {
        return;
    }
    if (widget->m_id == ID_MESSAGE && m_demo.m_pBox)
    {
        // Passing this as the last argument names the screen as the one to be told the answer, in
        // Notify.
        m_demo.m_pBox->PopupMessageBox("Message box", "Choose one of the two buttons, or press Escape.", "Ok",
                                       "Cancel", this);
        m_demo.SetStatus("The box waits for an answer");
    }
    else if (widget->m_id == ID_HUD)
    {
        CWinHUD::PopupHUD("Loading... ", 0.0f, 0.0f);
        // The close is ordered right after the opening, with a delay of kHudSeconds (2 s), so no
        // later code has to remember it.
        CWinHUD::CloseHUD(CDemoUI::kHudSeconds, nullptr);
        m_demo.SetStatus("The HUD closes by itself");
    }
    else if (widget->m_id == ID_PLUS)
    {
        ++m_demo.m_numPlus;
        m_demo.SetStatus("Plus " + std::to_string(m_demo.m_numPlus));
    }
}

void CDemoUIScreen::Notify(int code)
{
    m_demo.SetStatus(std::string("Answer: ") + AnswerName(code));
}

// ---- list ---------------------------------------------------------------------------------

CDemoUIList::CDemoUIList(CDemoUI& demo, const char* layout, int rows) : CWinUI(layout), m_demo(demo)
{
    CWidget* row = FindWidget(ID_ROW);
    CWidget* label = FindWidget(ID_LABEL);
    if (!row || !label)
    {
        // m_numRow stays 0 here, which Init takes as a list that could not be built.
        HostLog("ui demo: the list layout has no 'row0' and 'lbl0'");
        return;
    }
    m_numRow = rows;
    // Row 0 is the layout's own pair, so copying starts at 1. Copy i is moved by ROW_STEP * i
    // along y: row index 3 lies 66 * 3 = 198 units from the first.
    for (int i = 1; i < rows; ++i)
    {
        CloneWidgets({label, row}, (uint32_t)i, Vert2(0.0f, (float)(CDemoUI::ROW_STEP * i)));
    }
    // Labels in front of every row, so a tap on a label reaches the row behind it.
    for (int i = 0; i < rows; ++i)
    {
        OrderWidgetToTop(ID_LABEL + (uint32_t)i, true);
        char text[32];
        std::snprintf(text, sizeof(text), "Row %d", i + 1);
        if (CWidgetText* t = FindWidgetText(ID_LABEL + (uint32_t)i))
        {
            t->SetText(text);
            t->RefreshText(nullptr);
        }
    }
    // Rows outside this rectangle are cut off. With 24 rows the scroll height below is 66 * 24 +
    // 12 = 1596 units against 660 visible ones.
    SetScissor((float)CDemoUI::LIST_X, (float)CDemoUI::LIST_Y, CDemoUI::LIST_W, CDemoUI::LIST_H, true);
    // No bound across: the list only moves up and down (DoScroll), and an axis whose content
    // just fits would count as never inside and stop every glide.
    SetScrollBoundary(0.0f, 0.0f, 0.0f, (float)(CDemoUI::ROW_STEP * rows + 12), 0.3f, 0.7f);
    SetPosUI(m_fBaseX, m_fBaseY, 0.0f);
}

void CDemoUIList::OnSize()
{
    // The same layout space as the screen below, so the list lies on its backdrop.
    FitByWidth(false);
    CWinUI::OnSize();
}

void CDemoUIList::DoScroll(float dx, float dy, float seconds, int phase)
{
    (void)dx;
    // The sideways part is replaced by 0 before the base class sees it, so a slanted drag moves
    // the list by its dy alone.
    CWinUI::DoScroll(0.0f, dy, seconds, phase);
    if (phase == EVENT_TOUCH_UP)
    {
        // Read after the base call, so the position and the inertia flag already reflect the
        // release.
        HostLog("ui demo: list let go at %.0f, %s", m_fY, m_bInertia ? "gliding" : "springing back");
    }
}

void CDemoUIList::DoCommand(CWidget* widget)
{
    // The window itself can be the widget of a command; that is no row and changes no status.
    if (!widget || widget == this)
    {
        return;
    }
    // Turns the widget's id back into a row index; a negative result means it is not one of the
    // rows. Index 0 is shown as "Row 1", matching the label text.
    const int index = GetIndexRadio(widget->m_id, m_numRow, ID_ROW, 1);
    if (index >= 0)
    {
        m_demo.SetStatus("Row " + std::to_string(index + 1));
    }
}

// ---- the demo -----------------------------------------------------------------------------

CDemoUI::CDemoUI(const std::string& folder) : m_strFolder(folder) {}

CDemoUI::~CDemoUI()
{
    // The windows go before the engine's teardown frees what they draw with.
    CWinUI::ResetTopmostUI();
    // The reverse of the order in Init. Each pointer is cleared after its delete, so the null
    // tests in SetStatus and DoCommand stay valid during teardown.
    delete m_pBox;
    m_pBox = nullptr;
    delete m_pList;
    m_pList = nullptr;
    delete m_pScreen;
    m_pScreen = nullptr;
}

bool CDemoUI::Init()
{
    m_pScreen = new CDemoUIScreen(*this, (m_strFolder + "/demo_ui.ui2").c_str());
    m_pList = new CDemoUIList(*this, (m_strFolder + "/demo_list.ui2").c_str(), NUM_ROWS);
    m_pBox = new CWinMessageBox(nullptr);
    // On failure the windows are left in place; the destructor frees them.
    if (m_pScreen->m_vWidget.empty() || m_pList->m_numRow == 0)
    {
        HostLog("ui demo: the layouts in %s could not be read", m_strFolder.c_str());
        return false;
    }
    m_pScreen->PopupUI(false, false, false);
    // Modeless, above the screen: touches outside the list reach the screen's buttons.
    m_pList->PopupUI(false, true, true);
    HostLog("--- ui demo ready (%dx%d)", m_nCurrWidth, m_nCurrHeight);
    return true;
}

void CDemoUI::SetStatus(const std::string& text)
{
    m_strStatus = text;
    // Before the screen exists the text is still stored and logged.
    if (m_pScreen)
    {
        m_pScreen->SetWidgetText(ID_STATUS, text.c_str());
    }
    HostLog("ui demo: %s", text.c_str());
}

void CDemoUI::Render() const
{
    // Without a render engine even the clear is skipped.
    if (!m_pRenderEngine)
    {
        return;
    }
    // The clear has to come before Render2D, or it would wipe the windows just drawn.
    m_pRenderEngine->Pre2D(Matrix4::identity());
    glClearColor(0.12f, 0.14f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_pRenderEngine->Render2D();
}

IAppEngine* CreateDemoUI(void* param)
{
    (void)param;
    // The lambda is a factory: StartDemo decides when the demo is built, and the default folder
    // "demo_ui" is used.
    return StartDemo([]() -> CAppEngine* { return new CDemoUI(); });
}
