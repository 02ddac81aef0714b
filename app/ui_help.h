#pragma once
// The help screen: the help picture of the player's language, the version, back, and the
// project's page.

#include "engine/ui/window.h"

class CUIHelp : public Vantor3D::CWinUI
{
public:
    // The page the share button opens.
    static const char* const PROJECT_PAGE;

    CUIHelp();
    ~CUIHelp() override;

    void DoCommand(Vantor3D::CWidget* widget) override;
    void CloseUI(int code, bool animate) override;
};
