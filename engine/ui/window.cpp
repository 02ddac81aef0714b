// A window's life, placement, fit operations, update and drawing.
#include "engine/ui/window.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/app_engine.h"
#include "engine/core/device.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture_dc.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/touch.h"

namespace Vantor3D
{

CWinUI* CWinUI::m_pTopmostUI = nullptr;
// The sub-window being drawn; Draw sets it around each nested draw and then puts the former value
// back.
CWinUI* CWinUI::m_pDrawingUI = nullptr;
std::vector<CWinUI*> CWinUI::m_vDeleteUI;
// One label texture for the overlays of all windows, made by DrawDebug and freed by
// FreeDebugTexture.
CTextureDC* CWinUI::m_pTexDebug = nullptr;
CPackFile* CWinUI::m_pPackage = nullptr;
float CWinUI::m_fDurationTapOrScroll = 6.0f;

CWinUI::CWinUI(const char* layoutName) : CWidget(nullptr)
{
    m_style = WIDGET_STYLE_WINDOW;
    // The widget state shares this word with the flags, so one assignment sets both and drops what
    // the base constructor stored.
    m_flag = FLAG_SHOW | FLAG_TOUCHABLE | WIDGET_STATE_STANDARD;
    SetScrollBoundary(0.0f, 0.0f, 2000.0f, 1500.0f, 0.0f, 0.7f);
    m_fElastic = 0.3f;
    m_fInertia = 0.7f;
    // Gives both matrices usable values before LoadFile runs.
    RefreshMatrix(nullptr);
    LoadFile(layoutName);
}

V3D_NO_VPTR_CHECK CWinUI::~CWinUI()
{
    RemoveUI();
    // The static members outlive the window, so its address has to leave the delete list here and
    // m_pDrawingUI below.
    m_vDeleteUI.erase(std::remove(m_vDeleteUI.begin(), m_vDeleteUI.end(), this), m_vDeleteUI.end());
    if (m_pDrawingUI == this)
    {
        m_pDrawingUI = nullptr;
    }
    // A finger still held on one of these widgets must not keep a pointer to freed memory.
    if (CAppEngine* app = GetAppEngine())
    {
        for (CTouch& touch : app->m_touch)
        {
            if (touch.m_pWidget == this ||
                std::find(m_vWidget.begin(), m_vWidget.end(), touch.m_pWidget) != m_vWidget.end())
            {
                touch.m_pWidget = nullptr;
            }
        }
    }
    // The touches had to be cleared first, as they are matched against the addresses in m_vWidget.
    // A sub-window deleted here runs this same destructor for its own widgets.
    for (auto it = m_vWidget.rbegin(); it != m_vWidget.rend(); ++it)
    {
        delete *it;
    }
    m_vWidget.clear();
    m_pFocusWidget = nullptr;
    CCache::DeleteCache(CCache::m_vCacheTexture, true);
    delete m_pTransitUI;
    m_pTransitUI = nullptr;
}

void CWinUI::FreeDebugTexture()
{
    delete m_pTexDebug;
    m_pTexDebug = nullptr;
    FreeDebugShapes();
}

// Every application of this engine is a CAppEngine.
V3D_NO_VPTR_CHECK CAppEngine* CWinUI::GetAppEngine()
{
    // A null g_pApp stays null through the cast, so callers test the result.
    return static_cast<CAppEngine*>(g_pApp);
}

namespace
{

// Lies below the int maximum of 2147483647, which keeps the cast in TruncUnit defined; even the
// sum of two such values fits.
const double UNIT_LIMIT = 1e9;

} // namespace

int CWinUI::TruncUnit(double v)
{
    if (!(v == v))
    {
        return 0;
    }
    // Cuts towards zero: -2.7 gives -2, where FloorUnit gives -3. Infinities end at the limit.
    return (int)std::max(-UNIT_LIMIT, std::min(UNIT_LIMIT, v));
}

int CWinUI::FloorUnit(float v)
{
    return TruncUnit(std::floor((double)v));
}

void CWinUI::GetScreenWH(float& w, float& h)
{
    // At least 1 each, because callers divide by both.
    w = (float)std::max(1, CAppEngine::m_nCurrWidth);
    h = (float)std::max(1, CAppEngine::m_nCurrHeight);
}

// ---- placement ----------------------------------------------------------------------------

void CWinUI::SetPosUI(float x, float y, float rotation)
{
    // The position is stored first because RotateUI rebuilds the matrices from it.
    m_fX = x;
    m_fY = y;
    RotateUI(rotation);
}

void CWinUI::SetPosByPivot(float x, float y, float rotation)
{
    // Places the window so that its pivot lands on (x, y): with the pivot at (50, 20), a target of
    // (200, 100) puts the corner at (150, 80).
    SetPosUI(x - m_fPivotX, y - m_fPivotY, rotation);
}

void CWinUI::RotateUI(float radians)
{
    m_fRotate = radians;
    RefreshMatrix(nullptr);
}

void CWinUI::OnSize()
{
    if (m_pSceneUI)
    {
        m_pSceneUI->m_camera.SetViewport(0, 0, CAppEngine::m_nCurrWidth, CAppEngine::m_nCurrHeight);
    }
    RefreshMatrix(nullptr);
    // RefreshMatrix goes down into sub-windows, whereas this call covers only the window's own
    // list; a sub-window does the same for its widgets in its Update.
    RefreshMatrixForWidgets();
}

void CWinUI::GetOrthoWH(float& w, float& h) const
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    // A layout side below 1 stands for the screen's size.
    w = m_nLayoutW < 1 ? sw : (float)m_nLayoutW;
    h = m_nLayoutH < 1 ? sh : (float)m_nLayoutH;
    if ((m_flag & FLAG_ZOOM) && m_fScale > 0.0f)
    {
        // Zoom shrinks the visible area: scale 2 turns 800 units into 400, so everything appears
        // twice as large.
        w /= m_fScale;
        h /= m_fScale;
    }
}

void CWinUI::RefreshMatrix(const Matrix4* parent)
{
    Matrix4 base;
    // A sub-window moved on its own still sits in its parent's space.
    if (!parent && m_modeUI == UI_MODE_SUB && m_pBelongUI)
    {
        parent = &m_pBelongUI->m_matUI;
    }
    if (parent)
    {
        base = *parent;
    }
    else
    {
        float w = 0.0f;
        float h = 0.0f;
        GetOrthoWH(w, h);
        base = Matrix4::identity();
        // Maps layout units, with y pointing down, to clip space, with y pointing up: (0, 0)
        // becomes (-1, 1) and (w, h) becomes (1, -1).
        base.setCol0(Vector4(2.0f / w, 0.0f, 0.0f, 0.0f));
        base.setCol1(Vector4(0.0f, -2.0f / h, 0.0f, 0.0f));
        base.setCol2(Vector4(0.0f, 0.0f, -1.0f, 0.0f));
        base.setCol3(Vector4(-1.0f, 1.0f, 0.0f, 1.0f));
    }
    const float angle = NormalizeAngle(m_fRotate);
    // The product applies from right to left: the pivot moves to the origin, the window turns, and
    // the pivot moves to its place. For an angle close to 0 the rotation is left out, and the two
    // translations add up to (m_fX, m_fY).
    Matrix4 placement = Matrix4::translation(Vector3(m_fX + m_fPivotX, m_fY + m_fPivotY, 0.0f));
    if (std::fabs(angle) > 1.19e-7f)
    {
        placement = placement * Matrix4::rotationZ(angle);
    }
    placement = placement * Matrix4::translation(Vector3(-m_fPivotX, -m_fPivotY, 0.0f));
    m_matUI = base * placement;
    // ConvertCursorToUI relies on this, so it has to change together with m_matUI.
    m_matInverse = inverse(m_matUI);
    for (auto it = m_vWidget.rbegin(); it != m_vWidget.rend(); ++it)
    {
        if ((*it)->m_style == WIDGET_STYLE_WINDOW)
        {
            // Children build on the new m_matUI, so they come after it; the call recurses through
            // nested windows.
            static_cast<CWinUI*>(*it)->RefreshMatrix(&m_matUI);
        }
    }
}

void CWinUI::RefreshMatrixForWidgets()
{
    for (CWidget* widget : m_vWidget)
    {
        if (CBodyImage* image = widget->GetImage())
        {
            image->RefreshMatrixByParent();
        }
        if (CBodyImage* image = widget->GetImageChecked())
        {
            image->RefreshMatrixByParent();
        }
    }
}

void CWinUI::ConvertCursorToUI(float& x, float& y) const
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    // Screen pixels go to clip space and from there back through the window's matrix. On an 800 x
    // 600 screen, (200, 150) becomes (-0.5, 0.5); an unmoved window with a 400 x 300 layout turns
    // that into (100, 75).
    const Vector4 p = m_matInverse * Vector4(2.0f * x / sw - 1.0f, 1.0f - 2.0f * y / sh, 0.0f, 1.0f);
    x = p.getX();
    y = p.getY();
}

void CWinUI::ConvertCursorToWindow(float& x, float& y) const
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    // The reverse of ConvertCursorToUI: window units to screen pixels, with y still counted from
    // the top.
    const Vector4 p = m_matUI * Vector4(x, y, 0.0f, 1.0f);
    x = (p.getX() + 1.0f) * sw / 2.0f;
    y = (1.0f - p.getY()) * sh / 2.0f;
}

void CWinUI::ConvertToViewport(float& x, float& y, float& w, float& h) const
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    float lw = 0.0f;
    float lh = 0.0f;
    GetOrthoWH(lw, lh);
    ConvertCursorToWindow(x, y);
    // The size is only scaled by pixels per layout unit; it does not pass through the matrix as
    // the corner does.
    w *= sw / lw;
    h *= sh / lh;
    // OpenGL counts y from the bottom, so this gives the box's lower edge: on a screen 600 high, y
    // 100 and h 200 give 300. Both must be in pixels by now.
    y = sh - (y + h);
}

void CWinUI::FitByWidth(bool center)
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    if ((int)sw == m_nLayoutW && (int)sh == m_nLayoutH)
    {
        return;
    }
    const int oldH = m_nLayoutH;
    // Keeps the layout's width and gives it the screen's proportions: 640 x 960 on a 750 x 1334
    // screen becomes 640 x 1138, and centring sets y to 89.
    m_nLayoutH = TruncUnit((double)m_nLayoutW * sh / sw);
    if (center)
    {
        // Only the fields change here; the matrices follow at the next RefreshMatrix.
        m_fY = m_fBaseY = (float)(m_nLayoutH - oldH) / 2.0f;
    }
}

void CWinUI::FitByHeight(bool center)
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    if ((int)sw == m_nLayoutW && (int)sh == m_nLayoutH)
    {
        return;
    }
    const int oldW = m_nLayoutW;
    // The same with the height kept: 640 x 960 on a 1024 x 768 screen becomes 1280 x 960, and
    // centring sets x to 320.
    m_nLayoutW = TruncUnit((double)m_nLayoutH * sw / sh);
    if (center)
    {
        m_fX = m_fBaseX = (float)(m_nLayoutW - oldW) / 2.0f;
    }
}

void CWinUI::FitBySizeBest()
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    // The side that has room to spare is the one extended, so the whole design stays visible. For
    // 640 x 960 on 1024 x 768, 1.33 is more than 0.67 and the height is kept. A layout height of 0
    // must not be divided by and goes to FitByWidth.
    if (m_nLayoutH > 0 && sw / sh > (float)m_nLayoutW / (float)m_nLayoutH)
    {
        FitByHeight(true);
    }
    else
    {
        FitByWidth(true);
    }
}

void CWinUI::FitFullscreen(int minSize)
{
    float sw = 0.0f;
    float sh = 0.0f;
    GetScreenWH(sw, sh);
    const float scale = CDevice::m_fScaleForRetina > 0.0f ? CDevice::m_fScaleForRetina : 1.0f;
    int w = std::max(1, (int)(sw / scale));
    int h = std::max(1, (int)(sh / scale));
    const int m = std::min(w, h);
    if (minSize > 0 && m < minSize)
    {
        // Raises the smaller side to minSize and keeps the proportions: 320 x 568 with minSize 640
        // becomes 640 x 1136. Both lines divide by m, the smaller side from before the change.
        w = w * minSize / m;
        h = h * minSize / m;
    }
    else if (minSize > 0 && m >= 2 * minSize)
    {
        // Halved once, not repeatedly: 1536 x 2048 with minSize 640 becomes 768 x 1024.
        w /= 2;
        h /= 2;
    }
    m_nLayoutW = w;
    m_nLayoutH = h;
}

void CWinUI::FitFullscreenByCenterLayout(int w, int h)
{
    FitFullscreen(640);
    if (w > 0)
    {
        // Added to the base position already there: a layout 1136 wide and w 960 shift it by 88. A
        // w or h of 0 or less leaves that axis alone.
        m_fBaseX += (float)(m_nLayoutW - w) / 2.0f;
    }
    if (h > 0)
    {
        m_fBaseY += (float)(m_nLayoutH - h) / 2.0f;
    }
    SetPosUI(m_fBaseX, m_fBaseY, 0.0f);
}

// ---- transitions --------------------------------------------------------------------------

void CWinUI::SetTransitUI(int x, int y, float seconds, int interpolation, float alpha, float rotation)
{
    if (!m_pTransitUI)
    {
        m_pTransitUI = new CTransitPosition();
    }
    // One vector carries x, y, rotation and alpha, and Update unpacks it in the same order.
    // Starting from the present values lets a new move take over from a running one without a
    // jump.
    m_pTransitUI->m_posFrom = Vector4(m_fX, m_fY, m_fRotate, m_fAlpha);
    m_pTransitUI->m_posTo = Vector4((float)x, (float)y, rotation, alpha);
    m_pTransitUI->SetParam(interpolation);
    m_pTransitUI->Restart(seconds);
}

void CWinUI::SetTransitUI_Fade(float alphaFrom, float alphaTo, float seconds, int interpolation)
{
    if (!m_pTransitUI)
    {
        m_pTransitUI = new CTransitPosition();
    }
    // Only alpha changes; position and rotation are held at their present values, which also ends
    // a move in progress.
    m_pTransitUI->m_posFrom = Vector4(m_fX, m_fY, m_fRotate, alphaFrom);
    m_pTransitUI->m_posTo = Vector4(m_fX, m_fY, m_fRotate, alphaTo);
    m_pTransitUI->SetParam(interpolation);
    m_pTransitUI->Restart(seconds);
}

void CWinUI::StopTransit()
{
    if (m_pTransitUI)
    {
        // Replaces the old target with the present state over 0 seconds, so the former target is
        // no longer approached.
        SetTransitUI_Fade(m_fAlpha, m_fAlpha, 0.0f, 0);
    }
}

bool CWinUI::IsTransitRunning() const
{
    return m_pTransitUI && m_pTransitUI->IsRunning();
}

// ---- update and drawing -------------------------------------------------------------------

void CWinUI::Update(double seconds)
{
    CWidget::Update(seconds);
    // A widget's update may delete widgets through a command; walk by index.
    for (size_t i = 0; i < m_vWidget.size(); ++i)
    {
        m_vWidget[i]->Update(seconds);
    }
    RefreshMatrixForWidgets();
    if (m_pSceneUI)
    {
        m_pSceneUI->Update(seconds);
    }
    // A closing window waits until its transition has ended. The Update that ends it still applies
    // the last values below, and the following one closes the window. The return right after
    // CompleteClose keeps this method from using the window any further.
    if (!IsTransitRunning())
    {
        if (m_flag & FLAG_CLOSING)
        {
            CompleteClose();
        }
        return;
    }
    m_pTransitUI->Update(seconds);
    const float v = m_pTransitUI->m_fRatio;
    Vector4 now;
    m_pTransitUI->Lerp(now);
    if ((m_flag & FLAG_SCROLL) && m_fInertia > 0.0f && m_bInertia)
    {
        Vert2 p(now.getX(), now.getY());
        // The elastic allowance shrinks with the square of the time left: with m_fElastic 0.3 it
        // is 0.3 at ratio 0, 0.075 at 0.5 and 0 at the end.
        LimitPosInScissor(p, (1.0f - v) * (1.0f - v) * m_fElastic);
        now.setX(p.x);
        now.setY(p.y);
    }
    if (!m_pTransitUI->IsRunning())
    {
        m_bInertia = false;
    }
    m_fAlpha = now.getW();
    SetPosUI(now.getX(), now.getY(), now.getZ());
}

void CWinUI::Draw() const
{
    IRenderEngine* render = CAppEngine::m_pRenderEngine;
    if (!render)
    {
        return;
    }
    render->Pre2D(m_matUI);
    PreScissorClip();
    // Walked backwards, so the widget at index 0 is drawn last and lies on top.
    for (auto it = m_vWidget.rbegin(); it != m_vWidget.rend(); ++it)
    {
        const CWidget* widget = *it;
        if (!widget->IsShow())
        {
            const CBodyImage* image = widget->GetImage();
            // A hidden widget is still drawn while its image reports a key transition, so that the
            // change can finish on screen.
            if (!image || !image->IsTransitKey())
            {
                continue;
            }
        }
        if (widget->m_style == WIDGET_STYLE_WINDOW)
        {
            CWinUI* drawing = m_pDrawingUI;
            m_pDrawingUI = const_cast<CWinUI*>(static_cast<const CWinUI*>(widget));
            widget->Draw();
            m_pDrawingUI = drawing;
            // The nested window has set its own matrix and perhaps its own scissor box, so both
            // are set again for the widgets that remain.
            render->Pre2D(m_matUI);
            PreScissorClip();
        }
        else
        {
            widget->Draw();
        }
    }
    if (m_pSceneUI)
    {
        render->ActiveLight(&m_pSceneUI->m_light, 0);
        // The scene goes over the widgets; clearing depth keeps older depth values from hiding
        // parts of it.
        glClear(GL_DEPTH_BUFFER_BIT);
        render->DrawScene(*m_pSceneUI);
    }
}

void CWinUI::PreScissorClip() const
{
    if (!(m_flag & FLAG_SCROLL))
    {
        return;
    }
    const float scale = m_fScale > 0.0f ? m_fScale : 1.0f;
    // The clip box stays at the base position while the window scrolls under it. With base 100 and
    // the window at 60, the box starts at 40 in window units, which is 100 again in the parent's
    // space.
    float x = m_fBaseX - m_fX;
    float y = m_fBaseY - m_fY;
    float w = (float)m_nScissorW / scale;
    float h = (float)m_nScissorH / scale;
    ConvertToViewport(x, y, w, h);
    // Adding 0.5 before the cast rounds to whole pixels. glScissor rejects a negative size and
    // would keep the former box, so sizes stop at 0.
    glScissor((GLint)(x + 0.5f), (GLint)(y + 0.5f), (GLsizei)std::max(0.0f, w + 0.5f),
              (GLsizei)std::max(0.0f, h + 0.5f));
}

void CWinUI::RestartAnimAll()
{
    for (CWidget* widget : m_vWidget)
    {
        if (CBodyImage* image = widget->GetImage())
        {
            image->RestartAnim();
        }
    }
}

// ---- debug overlay ------------------------------------------------------------------------

namespace
{

// Shared by every window's overlay, made on first use.
CShape* g_pDebugOutline = nullptr;
CShape* g_pDebugDot = nullptr;

const float DEBUG_CORNER = 6.0f;
const int DEBUG_TEXT_W = 300;
const int DEBUG_TEXT_H = 20;

} // namespace

void CWinUI::DrawDebugBox(float x, float y, float w, float h, const Color4f& colour, float lineWidth) const
{
    IRenderEngine* render = CAppEngine::m_pRenderEngine;
    if (!render)
    {
        return;
    }
    if (!g_pDebugOutline)
    {
        g_pDebugOutline = new CShape(16, GL_LINE_LOOP);
    }
    g_pDebugOutline->SetRect(x, y, w, h, DEBUG_CORNER);
    glLineWidth(lineWidth);
    render->DrawImage(nullptr, Matrix4::identity(), colour, g_pDebugOutline);
    // The line width is global OpenGL state, so it is put back for whatever draws lines next.
    glLineWidth(1.0f);
}

V3D_NO_VPTR_CHECK void CWinUI::DrawDebug() const
{
    IRenderEngine* render = CAppEngine::m_pRenderEngine;
    if (!render)
    {
        return;
    }
    render->Pre2D(m_matUI);
    if (m_flag & FLAG_SCROLL)
    {
        const float scale = m_fScale > 0.0f ? m_fScale : 1.0f;
        // Shows the same box that PreScissorClip cuts to.
        DrawDebugBox(m_fBaseX - m_fX, m_fBaseY - m_fY, (float)m_nScissorW / scale, (float)m_nScissorH / scale,
                     Color4f::m_red, 4.0f);
    }
    else
    {
        DrawDebugBox(0.0f, 0.0f, (float)m_nW, (float)m_nH, Color4f::m_green, 4.0f);
    }
    if (!g_pDebugDot)
    {
        g_pDebugDot = new CShape(12, GL_TRIANGLE_FAN);
    }
    for (auto it = m_vWidget.rbegin(); it != m_vWidget.rend(); ++it)
    {
        const CWidget* widget = *it;
        if (widget->m_style == WIDGET_STYLE_WINDOW)
        {
            static_cast<const CWinUI*>(widget)->DrawDebug();
            // The nested call has left its own matrix in place.
            render->Pre2D(m_matUI);
            continue;
        }
        Color4f colour = !widget->IsShow() ? Color4f::m_gray
                         : widget->IsTouchable() ? Color4f::m_green
                                                 : Color4f::m_purple;
        colour = Color4f(colour.r * 0.8f, colour.g * 0.8f, colour.b * 0.8f, colour.a * 0.8f);
        DrawDebugBox(widget->m_fX, widget->m_fY, (float)widget->m_nW, (float)widget->m_nH, colour, 1.0f);
        if (const CBodyImage* image = widget->GetImage())
        {
            const Vector4 pivot = image->GetMatrix() * Vector4(image->m_fPivotX, image->m_fPivotY, 0.0f, 1.0f);
            // A yellow dot of radius 3 under a red one of radius 2 shows the pivot with a ring
            // around it.
            g_pDebugDot->SetCircle(pivot.getX(), pivot.getY(), 3.0f);
            render->DrawImage(nullptr, Matrix4::identity(), Color4f::m_yellow, g_pDebugDot);
            g_pDebugDot->SetCircle(pivot.getX(), pivot.getY(), 2.0f);
            render->DrawImage(nullptr, Matrix4::identity(), Color4f::m_red, g_pDebugDot);
        }
    }
    const CAppEngine* app = GetAppEngine();
    const CWidget* held = app ? app->m_touch[0].m_pWidget : nullptr;
    // Only the first touch slot is looked at, and only the window that holds the widget writes the
    // label, so nested overlays do not repeat it.
    if (held && held->m_pBelongUI == this)
    {
        if (!m_pTexDebug)
        {
            m_pTexDebug = new CTextureDC(DEBUG_TEXT_W, DEBUG_TEXT_H);
            m_pTexDebug->m_font.m_nMode |= SModeText::MODE_OUTLINE;
            m_pTexDebug->m_font.m_fSize = 16.0f;
            m_pTexDebug->SetTextLabel("Debug");
        }
        char id[5];
        CWidget::IdToText(held->m_id, id);
        char line[128];
        snprintf(line, sizeof(line), "%s => XY(%d, %d), WH(%d, %d)", id, TruncUnit(held->m_fX), TruncUnit(held->m_fY),
                 held->m_nW, held->m_nH);
        m_pTexDebug->SetTextLabel(line);
        render->DrawImage(m_pTexDebug, Matrix4::translation(Vector3(held->m_fX, held->m_fY, 0.0f)),
                          Color4f::m_white, nullptr);
    }
}

void CWinUI::FreeDebugShapes()
{
    delete g_pDebugOutline;
    // Null pointers make the next overlay create the shapes again.
    g_pDebugOutline = nullptr;
    delete g_pDebugDot;
    g_pDebugDot = nullptr;
}

} // namespace Vantor3D
