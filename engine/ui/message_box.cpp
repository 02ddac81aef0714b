/*
 * Shows a question and turns the widget pressed into a result code. The constructor takes its
 * widgets from a layout or builds a default set, and PopupMessageBox fills them in by id, so a
 * layout must use the same ids for its texts and buttons to be reached. A press arrives in
 * DoCommand, which closes the window, and DidCloseUI then passes the result to the window given at
 * popup.
 */
#include "engine/ui/message_box.h"

#include "engine/graphics/texture.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_kinds.h"

namespace Vantor3D
{

CWinMessageBox::CWinMessageBox(const char* layoutName) : CWinUI(layoutName)
{
    if (m_vWidget.empty())
    {
        BuildDefaultBox();
    }
}

CWinMessageBox::~CWinMessageBox()
{
    // A window told the result must not hear from a box that is gone.
    m_pNotifyUI = nullptr;
}

void CWinMessageBox::BuildDefaultBox()
{
    m_nW = BOX_SIZE;
    m_nH = BOX_SIZE;
    // Each is put in front of the ones before, so the buttons end up first in the list.
    if (CWidget* bg = AddWidgetWithImage(WIDGET_STYLE_PICTURE, ID_BACKGROUND, BOX_SIZE, BOX_SIZE,
                                         CTexture::m_pTexDefaultWhite))
    {
        if (CBodyImage* image = bg->GetImage())
        {
            image->m_key.m_color = Color4f(0.0f, 0.0f, 0.5f, 0.7f);
        }
        if (CShape* rect = bg->CreateRect(4, 0.0f))
        {
            rect->SetRectUV(0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
    if (CWidgetText* title = AddWidgetText(ID_TITLE, 360, 60, nullptr))
    {
        // The title is 360 wide from x = 20, which leaves 20 units free on either side of the 400
        // wide box.
        title->SetXY(20.0f, 10.0f);
        SFont& font = title->GetFont();
        font.m_fSize = 40.0f;
        font.m_nMode |= SModeText::MODE_CENTER | SModeText::MODE_OUTLINE;
        font.m_nMode &= ~(uint32_t)SModeText::MODE_SHADOW;
        font.m_fShadowX = 2.0f;
        font.m_fShadowY = 2.0f;
        title->SetText("");
        title->RefreshText(nullptr);
    }
    if (CWidgetText* text = AddWidgetText(ID_TEXT, 320, 200, nullptr))
    {
        text->SetXY(40.0f, 80.0f);
        text->GetFont().m_fSize = 30.0f;
        // A message is a few sentences: it wraps inside its box.
        text->GetFont().m_numLine = 5;
        text->SetText("");
        text->RefreshText(nullptr);
    }
    const struct
    {
        uint32_t id;
        float x;
        const char* label;
    } buttons[2] = {{ID_BUTTON0, 40.0f, "Ok"}, {ID_BUTTON1, 220.0f, "Cancel"}};
    // The buttons are text widgets made touchable. At 140 wide they cover 40 to 180 and 220 to
    // 360, with a gap of 40 between them and at both edges.
    for (const auto& b : buttons)
    {
        if (CWidgetText* button = AddWidgetText(b.id, 140, 80, nullptr))
        {
            button->SetXY(b.x, 300.0f);
            button->SetFlag(FLAG_TOUCHABLE, true);
            // Labels a finger can find.
            button->GetFont().m_nMode |= SModeText::MODE_CENTER | SModeText::MODE_OUTLINE;
            button->GetFont().m_fShadowX = 2.0f;
            button->GetFont().m_fShadowY = 2.0f;
            button->GetFont().m_fSize = 36.0f;
            button->SetText(b.label);
            button->RefreshText(nullptr);
        }
    }
}

void CWinMessageBox::PopupMessageBox(const char* title, const char* text, const char* button0,
                                     const char* button1, CWinUI* notify)
{
    // The pointer is neither owned nor cleared after the result is delivered, so the window must
    // live until the box has closed. Null means that no window is told.
    m_pNotifyUI = notify;
    SetWidgetText(ID_TITLE, title);
    SetWidgetText(ID_TEXT, text);
    // Visibility is set both ways at each popup, so a button hidden last time comes back when its
    // text is given.
    SetWidgetShow(ID_BUTTON0, button0 != nullptr, 0.0f);
    SetWidgetShow(ID_BUTTON1, button1 != nullptr, 0.0f);
    if (button0)
    {
        SetWidgetText(ID_BUTTON0, button0);
    }
    if (button1)
    {
        SetWidgetText(ID_BUTTON1, button1);
    }
    PopupUI(true, true, true);
}

void CWinMessageBox::DoCommand(CWidget* widget)
{
    // A command from the window itself is not an answer and leaves the box open.
    if (!widget || widget == this)
    {
        return;
    }
    // Only the second button cancels; any other widget that sends a command, including an extra
    // one from a layout, closes the box with OK.
    CloseUI(widget->m_id == ID_BUTTON1 ? UI_RETURN_CANCEL : UI_RETURN_OK, true);
}

void CWinMessageBox::DidCloseUI()
{
    CWinUI::DidCloseUI();
    if (m_pNotifyUI)
    {
        m_pNotifyUI->Notify(m_modeUI);
    }
}

void CWinMessageBox::OnSize()
{
    FitFullscreen(640);
    SetLayoutAlignment(2, 2);
    CWinUI::OnSize();
}

} // namespace Vantor3D
