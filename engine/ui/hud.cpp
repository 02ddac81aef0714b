/*
 * Keeps a single window behind a static pointer and drives it by a countdown. PopupHUD makes or
 * reuses the window and gives it a day to live; CloseHUD only shortens that time, and Update does
 * the closing once it has run out. Draw adds a backdrop disc and a ring of dots, both from one
 * shared disc shape. The IController methods at the end forward to these static calls.
 */
#include "engine/ui/hud.h"

#include <cmath>

#include "engine/core/app_engine.h"
#include "engine/core/controller.h"
#include "engine/core/host_services.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/texture_dc.h"
#include "engine/ui/shape.h"
#include "engine/ui/widget_text.h"

namespace Vantor3D
{

namespace
{

const double PI = 3.14159265358979323846;
const int DISC_POINTS = 24;
const float DISC_RADIUS = 6.0f;
const int SPINNER_DOTS = 12;
const float SPINNER_RADIUS = 40.0f;
const float BACKDROP_SCALE = 10.0f;
const float FADE_SECONDS = 0.5f;
// A day: the HUD stays until it is told to close.
const double STAY_SECONDS = 86400.0;

} // namespace

CWinHUD* CWinHUD::m_puiHUD = nullptr;

CWinHUD::CWinHUD() : CWinUI(nullptr)
{
    m_pTitle = AddWidgetText(ID_TITLE, 300, 36, "Title");
    if (m_pTitle)
    {
        // Half the width of 300 to the left centres the title on the window's origin, where the
        // spinner is drawn. The dots reach 46 units from there (radius 40 plus 6), so a title
        // starting at 60 stays clear of them.
        m_pTitle->SetXY(-150.0f, 60.0f);
        SFont& font = m_pTitle->GetFont();
        font.m_nMode |= SModeText::MODE_CENTER | SModeText::MODE_SHRINK | SModeText::MODE_OUTLINE;
        font.m_fShadowX = 3.0f;
        font.m_fShadowY = 2.0f;
        font.m_fSize = 24.0f;
    }
    m_pShapeDot = new CShape(DISC_POINTS, GL_TRIANGLE_FAN);
    for (int k = 0; k < DISC_POINTS; ++k)
    {
        // The points run once around the rim without a centre point; a fan from the first rim
        // point still fills the disc because it is convex. Point 6 of 24 lies at 90 degrees, about
        // (0, 6).
        const double a = 2.0 * PI * k / DISC_POINTS;
        m_pShapeDot->m_pVertex[k] = Vert2((float)(DISC_RADIUS * std::cos(a)), (float)(DISC_RADIUS * std::sin(a)));
    }
}

CWinHUD::~CWinHUD()
{
    delete m_pShapeDot;
    m_pShapeDot = nullptr;
    if (m_puiHUD == this)
    {
        m_puiHUD = nullptr;
    }
}

void CWinHUD::DeleteHUD()
{
    delete m_puiHUD;
    m_puiHUD = nullptr;
}

V3D_NO_VPTR_CHECK void CWinHUD::PopupHUD(const char* title, float x, float y)
{
    if (!m_puiHUD)
    {
        m_puiHUD = new CWinHUD();
    }
    CWinHUD* hud = m_puiHUD;
    hud->OnSize();
    // The same window serves each popup, so both clocks restart; otherwise a countdown left by an
    // earlier CloseHUD would end this showing too.
    hud->m_timeShown = 0.0;
    hud->m_timeLeft = STAY_SECONDS;
    if (hud->m_pTitle)
    {
        hud->m_pTitle->RefreshText(title);
    }
    hud->m_fBaseX = x;
    hud->m_fBaseY = y;
    hud->SetTransitUI_Fade(0.0f, 1.0f, FADE_SECONDS, INTERPOLATION_LINEAR);
    hud->PopupUI(true, true, true);
    if (CAppEngine* app = GetAppEngine())
    {
        // The wait the HUD covers is not frame time.
        app->m_timeStamp = HostNow();
    }
}

void CWinHUD::CloseHUD(float seconds, const char* title)
{
    if (!m_puiHUD)
    {
        return;
    }
    if (title && m_puiHUD->m_pTitle)
    {
        m_puiHUD->m_pTitle->RefreshText(title);
    }
    m_puiHUD->m_timeLeft = seconds;
}

float CWinHUD::SpinnerGrey(int k, double timeShown)
{
    // Grey falls from 1 to 0 as f climbs to the next whole number, then jumps back up. At time 0
    // dot 3 has f = 0.25 and grey 0.75; half a second later f = 0.5 and grey 0.5. An exact whole
    // number gives 0, as for dot 0 at time 0.
    const double f = (double)k / SPINNER_DOTS + timeShown / 2.0;
    return (float)(std::ceil(f) - f);
}

void CWinHUD::Update(double seconds)
{
    CWinUI::Update(seconds);
    m_timeShown += seconds;
    m_timeLeft -= seconds;
    // The test is strictly below zero, so CloseHUD with 0 seconds takes effect at the next update
    // that has some length.
    if (IsActive(false) && m_timeLeft < 0.0)
    {
        CloseUI(UI_RETURN_OK, true);
    }
}

void CWinHUD::CloseUI(int code, bool animate)
{
    (void)code;
    (void)animate;
    if (!IsActive(false))
    {
        return;
    }
    // Starting from the current alpha avoids a jump when the close comes before the fade-in has
    // finished.
    SetTransitUI_Fade(m_fAlpha, 0.0f, FADE_SECONDS, INTERPOLATION_LINEAR);
    CWinUI::CloseUI(UI_RETURN_OK, true);
}

void CWinHUD::OnSize()
{
    FitFullscreen(640);
    m_nW = 0;
    m_nH = 0;
    SetLayoutAlignment(2, 2);
    CWinUI::OnSize();
}

void CWinHUD::Draw() const
{
    CWinUI::Draw();
    IRenderEngine* render = CAppEngine::m_pRenderEngine;
    if (!render || !m_pShapeDot)
    {
        return;
    }
    const float a = m_pDrawingUI ? m_pDrawingUI->m_fAlpha : m_fAlpha;
    render->Pre2D(m_matUI);
    render->DrawImage(CTexture::m_pTexDefaultWhite,
                      Matrix4::scale(Vector3(BACKDROP_SCALE, BACKDROP_SCALE, 1.0f)),
                      Color4f(0.15f * a, 0.15f * a, 0.15f * a, 0.6f * a), m_pShapeDot);
    for (int k = 0; k < SPINNER_DOTS; ++k)
    {
        const double angle = 2.0 * PI * k / SPINNER_DOTS;
        const float g = SpinnerGrey(k, m_timeShown) * a;
        const Matrix4 at = Matrix4::translation(
            Vector3((float)(SPINNER_RADIUS * std::cos(angle)), (float)(-SPINNER_RADIUS * std::sin(angle)), 0.0f));
        // The grey already carries the window alpha, while the alpha channel does not carry the
        // grey: a dot at grey 0 is drawn black, not left out.
        render->DrawImage(CTexture::m_pTexDefaultWhite, at, Color4f(g, g, g, a), m_pShapeDot);
    }
}

} // namespace Vantor3D

void IController::ShowTextHUD(const char* title, float seconds, float x, float y) const
{
    // The popup has to come first: it sets the countdown to a day, which would overwrite the given
    // seconds. The null title then keeps the one just shown.
    Vantor3D::CWinHUD::PopupHUD(title, x, y);
    Vantor3D::CWinHUD::CloseHUD(seconds, nullptr);
}

void IController::PopupHUD(const char* title, const char* text)
{
    (void)text;
    Vantor3D::CWinHUD::PopupHUD(title, 0.0f, 0.0f);
}

void IController::CloseHUD(float seconds, const char* title)
{
    Vantor3D::CWinHUD::CloseHUD(seconds, title);
}
