/*
 * Shows the help picture and the version, and leads on to the project page or back to the main
 * screen. The constructor fills in the widgets once, and DoCommand then receives each pressed
 * widget. Going back runs through CloseUI, which brings the main screen up before this one fades
 * out.
 */
#include "app/ui_help.h"

#include <string>

#include "app/app_dice.h"
#include "app/host/game_controller.h"
#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/ui/widget_kinds.h"

using namespace Vantor3D;

const char* const CUIHelp::PROJECT_PAGE = "https://dicebowl.example.org/";

namespace
{

constexpr uint32_t ID_VERSION = MakeFourCC('v', 'e', 'r', '_');
constexpr uint32_t ID_BACK = MakeFourCC('b', 'a', 'c', 'k');
constexpr uint32_t ID_PAGE = MakeFourCC('f', 'b', '_', 'c');
constexpr uint32_t ID_HIDDEN = MakeFourCC('n', 'i', 'e', 'o');
constexpr uint32_t ID_PICTURE = MakeFourCC('b', 'g', '_', '_');

} // namespace

CUIHelp::CUIHelp() : CWinUI("data_dice/ui/help.ui2")
{
    FitByWidth(false);
    SetWidgetText(ID_VERSION, CAppEngine::m_strVersion);
    SetWidgetShow(ID_HIDDEN, false, 0.0f);
    // The picture is added only if the layout brings none. Its name is looked up like a translated
    // text, so each language can have its own; without a resource manager the key serves as the
    // name.
    if (!FindWidget(ID_PICTURE))
    {
        IResourceManager* res = CAppEngine::m_pResource;
        const std::string picture = res ? res->GetLocalizable("STR_HELP_BG") : "STR_HELP_BG";
        if (CWidget* button = AddWidgetButton(ID_PICTURE, 0, 0, picture.c_str()))
        {
            button->SetXY(84.0f, 180.0f);
            OrderWidgetToTop(ID_PICTURE, false);
        }
    }
}

CUIHelp::~CUIHelp() = default;

void CUIHelp::DoCommand(CWidget* widget)
{
    if (!widget)
    {
        return;
    }
    if (CAppEngine* app = dynamic_cast<CAppEngine*>(g_pApp))
    {
        app->CommandSound(widget);
    }
    switch (widget->m_id)
    {
    case ID_BACK:
        CloseUI(UI_RETURN_OK, true);
        break;
    case ID_PAGE:
        CGameController::OpenURL(PROJECT_PAGE, nullptr);
        break;
    default:
        break;
    }
}

void CUIHelp::CloseUI(int code, bool animate)
{
    // A repeated close ends here, before it could pop up the main screen a second time.
    if (!IsActive(false))
    {
        return;
    }
    if (g_pAppDice)
    {
        g_pAppDice->PopupMain();
    }
    SetTransitUI_Fade(1.0f, 0.0f, 0.6f, 0);
    CWinUI::CloseUI(code, animate);
}
