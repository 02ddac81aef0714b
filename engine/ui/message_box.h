#pragma once
// A modal box with a title, a text and up to two buttons; the button pressed is reported to
// another window through Notify and through the window's close callback.

#include "engine/ui/window.h"

namespace Vantor3D
{

class CWinMessageBox : public CWinUI
{
public:
    // The default box's ids.
    static constexpr uint32_t ID_BACKGROUND = MakeFourCC('_', 'b', 'g', '_');
    static constexpr uint32_t ID_TITLE = MakeFourCC('A', '_', 't', 't');
    static constexpr uint32_t ID_TEXT = MakeFourCC('B', '_', 't', 't');
    static constexpr uint32_t ID_BUTTON0 = MakeFourCC('0', 'b', 't', 'n');
    static constexpr uint32_t ID_BUTTON1 = MakeFourCC('1', 'b', 't', 'n');

    enum
    {
        BOX_SIZE = 400,
    };

    // The layout's box, or the default one when the layout gives no widget.
    explicit CWinMessageBox(const char* layoutName = nullptr);
    ~CWinMessageBox() override;

    // Shows the box; a button is shown only when its text is given. notify hears the result.
    void PopupMessageBox(const char* title, const char* text, const char* button0, const char* button1,
                         CWinUI* notify);

    void DoCommand(CWidget* widget) override;
    void DidCloseUI() override;
    void OnSize() override;

    CWinUI* m_pNotifyUI = nullptr;

private:
    void BuildDefaultBox();
};

} // namespace Vantor3D
