#pragma once
// A window: a list of widgets drawn in a 2D layout space of its own, placed on the screen by an
// offset, pivot, rotation, zoom and alpha that can be animated, optionally clipped to a scissor
// rectangle inside which the content scrolls and zooms with the fingers. Shown windows form one
// process-wide stack that the app engine updates, draws and feeds touches from the top down.
//
// The class is split by concern: window.cpp (life, placement, update, drawing),
// window_stack.cpp (the stack and closing), window_touch.cpp (touch routing, keys, focus),
// window_scroll.cpp (scrolling and zoom), window_widgets.cpp (the widget list) and
// layout_ui2.cpp (the ".ui2" layout reader).

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/spatial.h"
#include "engine/ui/transition.h"
#include "engine/ui/widget.h"

// Functions that reach the app engine's touch slots and key table carry this: the sanitiser's
// type check would need CAppEngine's type information, which lives with the frame loop and its
// host, and pull them into every program that only draws windows.
#define V3D_NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))

namespace Vantor3D
{

class CAppEngine;
class CIObasic;
class CPackFile;
class CScene;
class CTexture;
class CTextureDC;
class CTouch;
class CBodyImage;
class CWidgetPicture;
class CWidgetAscii;
class CWidgetFrame;
class CWidgetProgress;
class CWidgetButton;
class CWidgetCheckbox;
class CWidgetSlider;
class CWidgetText;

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
        FLAG_SCROLL = 1u << 18,
        FLAG_ZOOM = 1u << 19,
        FLAG_CLOSING = 1u << 20,
        FLAG_AUTO_DELETE = 1u << 21,
    };

    enum
    {
        NAME_SIZE = 32,
    };

    typedef void (*PFN_DID_CLOSE_UI)(int code, CWinUI* window);

    explicit CWinUI(const char* layoutName = nullptr);
    ~CWinUI() override;
    CWinUI(const CWinUI&) = delete;
    CWinUI& operator=(const CWinUI&) = delete;

    // Widget slots.
    void Update(double seconds) override;
    void Draw() const override;
    CWinUI* GetBelongUI() const override { return const_cast<CWinUI*>(this); }

    // Window slots, in table order.
    virtual void OnSize();
    virtual void PreScissorClip() const;
    virtual void DrawDebug() const;
    virtual void RestartAnimAll();
    virtual void DoCommandSubUI(CWinUI* subWindow, CWidget* widget) {}
    virtual void DoCommandOutside() {}
    virtual void DoCommand(CWidget* widget) {}
    virtual CWidget* OnTouch(CTouch& touch);
    virtual bool OnScroll(CTouch& touch);
    virtual void DoScroll(float dx, float dy, float seconds, int phase);
    virtual bool OnPinch(CTouch& touch);
    virtual void DidCloseUI();
    virtual void SetPosUI(float x, float y, float rotation);
    virtual void SetPosByPivot(float x, float y, float rotation);
    virtual void RotateUI(float radians);
    virtual void Notify(int code) {}
    virtual void PopupUI(bool modal, bool updateBelow, bool drawBelow);
    virtual void CloseUI(int code, bool animate);
    virtual void OnKeyClick(int key, bool released);
    virtual void OnKey_BackMenu();
    virtual void SetTransitUI(int x, int y, float seconds, int interpolation, float alpha, float rotation);
    virtual void SetTransitUI_Fade(float alphaFrom, float alphaTo, float seconds, int interpolation);

    // Layout files.
    int LoadFile(const char* name);
    int LoadFile_ui2(CIObasic& stream);

    // Life and stack.
    bool RemoveUI();
    bool IsActive(bool evenWhenClosing) const;
    bool IsClosing() const { return (m_flag & FLAG_CLOSING) != 0; }
    bool IsTransitRunning() const;
    void StopTransit();

    static CWinUI* GetModalUI();
    static bool QueueAutoDeleteUI(CWinUI* window);
    static void ResetTopmostUI();
    static int AllUpdate(double seconds);
    static int AllDraw(int debug);
    static int AllOnTouch(CTouch& touch);
    static int AllOnSize();
    // The debug overlay's text texture and shapes (engine teardown).
    static void FreeDebugTexture();
    static void FreeDebugShapes();

    // Placement and layout.
    void RefreshMatrix(const Matrix4* parent);
    void RefreshMatrixForWidgets();
    void GetOrthoWH(float& w, float& h) const;
    void ConvertCursorToUI(float& x, float& y) const;
    void ConvertCursorToWindow(float& x, float& y) const;
    void ConvertToViewport(float& x, float& y, float& w, float& h) const;
    void FitByWidth(bool center);
    void FitByHeight(bool center);
    void FitBySizeBest();
    void FitFullscreen(int minSize);
    void FitFullscreenByCenterLayout(int w, int h);

    // Scrolling and zoom.
    void SetScissor(float x, float y, int w, int h, bool scrollable);
    void SetScrollBoundary(float left, float top, float width, float height, float elastic, float inertia);
    bool LimitPosInScissor(Vert2& position, float factor) const;
    static float LimitInside(float value, float low, float high, float factor);
    void SetScaleRange(float minScale, float maxScale);
    void SetScaleScissor(float zoom);
    void SetScaleScissor(float zoom, const Vert2& centre);

    // Touch and keys.
    CWidget* FindWidgetAtPos(float x, float y) const;
    CWidget* FindWidgetOnTouch(const CTouch& touch) const;
    bool SetFocusWidget(CWidget* widget);
    CWidget* SwipeFocusWidget(const Vert2& direction);
    CWidget* FindSwipeFocusWidget(const Vert2& direction, float minCosine) const;
    bool RefreshFocusWidget();

    // Widget list.
    CWidget* FindWidget(uint32_t id) const;
    int FindIndexWidget(uint32_t id) const;
    int FindIndexWidget(const CWidget* widget) const;
    CWinUI* FindWidgetUI(uint32_t id) const;
    CWidgetPicture* FindWidgetPicture(uint32_t id) const;
    CWidgetAscii* FindWidgetAscii(uint32_t id) const;
    CWidgetFrame* FindWidgetFrame(uint32_t id) const;
    CWidgetProgress* FindWidgetProgress(uint32_t id) const;
    CWidgetButton* FindWidgetButton(uint32_t id) const;
    CWidgetCheckbox* FindWidgetCheckBox(uint32_t id) const;
    CWidgetSlider* FindWidgetSlider(uint32_t id) const;
    CWidgetText* FindWidgetText(uint32_t id) const;
    CBodyImage* FindImageInWidget(uint32_t id) const;

    CWidgetText* AddWidgetText(uint32_t id, int w, int h, const char* text);
    CWidget* AddWidgetWithImage(ENUM_WIDGET_STYLE style, uint32_t id, int w, int h, CTexture* texture);
    CWidgetPicture* AddWidgetWithColor(uint32_t id, const Vert2& position, int w, int h, const Color4f& colour);
    CWidgetButton* AddWidgetButton(uint32_t id, int w, int h, const char* textureName);
    bool DeleteWidget(uint32_t id);
    bool OrderWidgetToTop(uint32_t id, bool toFront);
    int CloneWidgets(const std::vector<CWidget*>& widgets, uint32_t idOffset, const Vert2& offset);
    bool ReplaceWidgetBySubUI(uint32_t id, CWinUI* subWindow);

    void SetWidgetShow(uint32_t id, bool show, float fadeSeconds);
    void SetWidgetEnable(uint32_t id, bool enable);
    void SetWidgetCheck(uint32_t id, bool checked);
    void SetWidgetTouchable(uint32_t id, bool touchable);
    void SetWidgetText(uint32_t id, const char* text);
    void SetWidgetAsciiOrigin(uint32_t id, char character);
    void SetWidgetProgress(uint32_t id, float value, float seconds);
    void SetWidgetDefaultDraw(uint32_t id, uint32_t bits);
    void SetWidgetRadio(uint32_t firstId, int count, int selected, uint32_t step);
    int GetWidgetRadio(uint32_t firstId, int count, uint32_t step) const;
    static int GetIndexRadio(uint32_t id, int count, uint32_t firstId, uint32_t step);

    // Own fields, in order.
    float m_fBaseX = 0.0f;
    float m_fBaseY = 0.0f;
    int m_nLayoutW = 800;
    int m_nLayoutH = 600;
    CScene* m_pSceneUI = nullptr;
    PFN_DID_CLOSE_UI m_pfnDidCloseUI = nullptr;
    float m_fPivotX = 0.0f;
    float m_fPivotY = 0.0f;
    float m_fRotate = 0.0f;
    float m_fAlpha = 1.0f;
    float m_fScale = 1.0f;
    float m_fScaleMin = 0.25f;
    float m_fScaleMax = 4.0f;
    float m_fBoundX = 0.0f;
    float m_fBoundY = 0.0f;
    int m_nBoundW = 2000;
    int m_nBoundH = 1500;
    int m_nScissorW = 0;
    int m_nScissorH = 0;
    Vert2 m_posScroll{0.0f, 0.0f};
    float m_fElastic = 0.3f;
    float m_fInertia = 0.7f;
    bool m_bInertia = false;
    CTransitPosition* m_pTransitUI = nullptr;
    char m_szName[NAME_SIZE] = {};
    std::vector<CWidget*> m_vWidget;
    CWidget* m_pFocusWidget = nullptr;
    Matrix4 m_matUI = Matrix4::identity();
    Matrix4 m_matInverse = Matrix4::identity();
    int m_modeUI = UI_RETURN_OK;
    CWinUI** m_ppHolder = nullptr;

    static CWinUI* m_pTopmostUI;
    static CWinUI* m_pDrawingUI;
    static std::vector<CWinUI*> m_vDeleteUI;
    static CTextureDC* m_pTexDebug;
    static CPackFile* m_pPackage;
    static float m_fDurationTapOrScroll;

    // The running app engine (null when there is none), for its touch slots and key table.
    static CAppEngine* GetAppEngine();

protected:
    // Screen size in pixels as the app engine holds it (at least 1 on each axis).
    static void GetScreenWH(float& w, float& h);
    // A point or size in layout units as the int the widgets test with: floored or truncated,
    // and kept within a billion so that a wild position (from a layout file, a huge zoom) and
    // the tap margin added to it cannot overflow.
    static int FloorUnit(float v);
    static int TruncUnit(double v);

private:
    void CompleteClose();
    CWidget* NavigateFocusByTouch(CTouch& touch);
    void ReadWindowSection(CIObasic& stream, const char* file);
    void DrawDebugBox(float x, float y, float w, float h, const Color4f& colour, float lineWidth) const;
};

} // namespace Vantor3D
