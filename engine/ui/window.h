#pragma once
// Placeholder until windows are built: the window stack and the class functions the app
// engine calls every frame, on touches, on keys and on resize.

#include <vector>

#include "engine/ui/widget.h"

namespace Vantor3D
{

class CTouch;

enum ENUM_UI_RETURN
{
    UI_RETURN_CANCEL = 0,
    UI_RETURN_OK = 1,
    UI_RETURN_BACK = 4,
    UI_MODE_MODAL = 16,
    UI_MODE_MODELESS = 17,
    UI_MODE_SUB = 18,
};

class CWinUI : public CWidget
{
public:
    enum : uint32_t
    {
        FLAG_DRAW_BELOW = 1u << 16,
        FLAG_UPDATE_BELOW = 1u << 17,
        FLAG_AUTO_DELETE = 1u << 21,
    };

    explicit CWinUI(const char* layoutName = nullptr);
    ~CWinUI() override;

    CWinUI* GetBelongUI() const override
    {
        return const_cast<CWinUI*>(this);
    }

    virtual void Update(double seconds) {}
    virtual void Draw() {}
    virtual void OnSize() {}
    virtual void OnTouch(CTouch& touch) {}
    virtual void OnKeyClick(int key, bool released) {}
    virtual void PopupUI(bool modal, bool updateBelow, bool drawBelow);
    bool RemoveUI();

    static CWinUI* GetModalUI();
    static bool QueueAutoDeleteUI(CWinUI* window);
    static void ResetTopmostUI();
    static int AllUpdate(double seconds);
    static int AllDraw(int debug);
    static int AllOnTouch(CTouch& touch);
    static int AllOnSize();

    // In the stack, m_pBelongUI links a window to the one below it.
    int m_modeUI = UI_RETURN_OK;
    // Opacity multiplying every colour drawn while this window draws.
    float m_fAlpha = 1.0f;

    static CWinUI* m_pTopmostUI;
    // The window AllDraw is drawing, else null.
    static CWinUI* m_pDrawingUI;
    static std::vector<CWinUI*> m_vDeleteUI;
};

} // namespace Vantor3D
