/*
 * Works out and draws one progress widget. ReadData picks the direction, SetProgress starts a
 * timed change that Update advances and GetCurrValue reads, and Draw turns the current value into
 * geometry: GetCurrBar shrinks a rectangle towards one side, while MakePie builds a fan. Both
 * kinds use shapes shared by all instances, so their content holds only from the filling to the
 * draw call in the same Draw. The shapes are made on first draw and last until FreeSharedShapes.
 */
#include "engine/ui/widget_progress.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/app_engine.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"

namespace Vantor3D
{

CShape* CWidgetProgress::m_pShapeBar = nullptr;
CShape* CWidgetProgress::m_pShapePie = nullptr;

namespace
{

const float PI = 3.14159265358979f;

float Clamp01(float v)
{
    // NaN goes to 0 as well.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

} // namespace

CWidgetProgress::CWidgetProgress(CWinUI* owner) : CWidgetPicture(owner)
{
    m_style = WIDGET_STYLE_PROGRESS;
    m_transitBar.SetParam(INTERPOLATION_LINEAR);
    m_transitBar.m_fDuration = 0.0f;
    m_transitBar.m_fValue = 0.666f;
}

CWidgetProgress& CWidgetProgress::operator=(const CWidgetProgress& other)
{
    if (this != &other)
    {
        CWidgetPicture::operator=(other);
        m_colorBar = other.m_colorBar;
        m_transitBar.m_fValue = other.m_transitBar.m_fValue;
        m_dirProgress = other.m_dirProgress;
    }
    return *this;
}

CWidget* CWidgetProgress::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetProgress::Update(double seconds)
{
    CWidgetPicture::Update(seconds);
    m_transitBar.Update(seconds);
}

bool CWidgetProgress::ReadData(CIObasic& stream, const char* keyword)
{
    if (CWidgetPicture::ReadData(stream, keyword))
    {
        return true;
    }
    if (strcmp(keyword, "*PROGRESS_TO") == 0)
    {
        int dir = PROGRESS_LEFT;
        stream.FileScan_int(&dir);
        // A number outside this range would reach the default case of GetCurrBar and show a full
        // bar whatever the value.
        if (dir < PROGRESS_RIGHT || dir > PROGRESS_PIE_CCW)
        {
            char detail[32];
            snprintf(detail, sizeof(detail), "%d", dir);
            LogWidget("progress direction not 0 to 5, left-anchored bar used:", detail);
            dir = PROGRESS_LEFT;
        }
        m_dirProgress = dir;
        return true;
    }
    return false;
}

float CWidgetProgress::GetCurrValue() const
{
    return m_transitBar.GetValue();
}

void CWidgetProgress::SetProgress(float value, float seconds)
{
    // m_fValue holds the target, so it has to be read into m_fValueFrom before it is overwritten.
    // With a stored 0.2, SetProgress(0.8, 2) runs from 0.2 to 0.8 and leaves 0.8 in m_fValue. A
    // zero, negative or NaN time becomes 0.
    const float to = Clamp01(value);
    m_transitBar.m_fValueFrom = m_transitBar.m_fValue;
    m_transitBar.m_fValueTo = to;
    m_transitBar.Restart(seconds > 0.0f ? seconds : 0.0f);
    m_transitBar.m_fValue = to;
}

void CWidgetProgress::GetCurrBar(float& x, float& y, float& w, float& h) const
{
    const float v = Clamp01(GetCurrValue());
    switch (m_dirProgress)
    {
    case PROGRESS_RIGHT:
        // The offset needs the full w, so it comes before w is shrunk: v 0.25 on a box 200 wide
        // gives x 150 and w 50. The bottom case keeps the same order for y and h.
        x = (1.0f - v) * w;
        w = v * w;
        break;
    case PROGRESS_LEFT:
        w = v * w;
        break;
    case PROGRESS_BOTTOM:
        y = (1.0f - v) * h;
        h = v * h;
        break;
    case PROGRESS_TOP:
        h = v * h;
        break;
    default:
        break;
    }
}

// The fan is the centre, the top middle, the corners the sweep has passed and the border point
// where it ends. For v 0.25 on a square box the sweep is 90 degrees and alpha 45, so one corner
// (w, 0) is taken and the end point is (w, h / 2).
void CWidgetProgress::MakePie(CShape& shape, float v, float w, float h, bool mirrored)
{
    if (shape.m_numVertex < 7)
    {
        return;
    }
    Vert2* p = shape.m_pVertex;
    p[0] = Vert2(w * 0.5f, h * 0.5f);
    p[1] = Vert2(w * 0.5f, 0.0f);
    const float sweep = Clamp01(v) * 2.0f * PI;
    // The angle from 12 o'clock to the top right corner; the other corners follow by symmetry. A
    // height of 0 must not be divided by, so it gets a right angle.
    const float alpha = h > 0.0f ? atanf(w / h) : PI * 0.5f;
    const float cornerAngle[5] = {alpha, PI - alpha, PI + alpha, 2.0f * PI - alpha, 2.0f * PI};
    const Vert2 corner[5] = {Vert2(w, 0.0f), Vert2(w, h), Vert2(0.0f, h), Vert2(0.0f, 0.0f), Vert2(w * 0.5f, 0.0f)};
    int n = 2;
    for (int i = 0; i < 5 && n < 7; ++i)
    {
        if (cornerAngle[i] <= sweep)
        {
            p[n++] = corner[i];
        }
    }
    // Where the sweep crosses the border.
    const float t = sweep;
    Vert2 edge;
    if (t < alpha)
    {
        edge = Vert2((w + h * tanf(t)) * 0.5f, 0.0f);
    }
    else if (t < PI - alpha)
    {
        edge = Vert2(w, (h + w * tanf(t + PI * 0.5f)) * 0.5f);
    }
    else if (t < PI + alpha)
    {
        edge = Vert2((w - h * tanf(t)) * 0.5f, h);
    }
    else if (t < 2.0f * PI - alpha)
    {
        edge = Vert2(0.0f, (h - w * tanf(t + PI * 0.5f)) * 0.5f);
    }
    else
    {
        edge = Vert2((w + h * tanf(t)) * 0.5f, 0.0f);
    }
    // Repeating the end point fills the unused vertices with triangles that have no area. At v 1
    // the five corners have filled them already.
    while (n < 7)
    {
        p[n++] = edge;
    }
    if (mirrored)
    {
        // The first two points lie on the vertical axis, so mirroring leaves them alone.
        for (int i = 2; i < 7; ++i)
        {
            p[i].x = w - p[i].x;
        }
    }
}

void CWidgetProgress::Draw() const
{
    IRenderEngine* engine = CAppEngine::m_pRenderEngine;
    if (!engine)
    {
        return;
    }
    const CTexture* texture = m_pImage ? m_pImage->m_pTexture : nullptr;
    float w = texture ? (float)texture->m_nWidth : (float)m_nW;
    float h = texture ? (float)texture->m_nHeight : (float)m_nH;
    // GetCurrBar shrinks w and h further down, but the texture mapping needs the full size.
    const float texW = w;
    const float texH = h;
    const bool pie = m_dirProgress == PROGRESS_PIE_CW || m_dirProgress == PROGRESS_PIE_CCW;
    // Shared by every progress widget and kept for the run.
    if (!m_pShapeBar)
    {
        m_pShapeBar = new CShape(4, GL_TRIANGLE_FAN);
    }
    if (!m_pShapePie)
    {
        m_pShapePie = new CShape(7, GL_TRIANGLE_FAN);
    }
    CShape* shape = m_pShapePie;
    if (pie)
    {
        MakePie(*m_pShapePie, GetCurrValue(), w, h, m_dirProgress == PROGRESS_PIE_CCW);
    }
    else
    {
        float x = 0.0f;
        float y = 0.0f;
        GetCurrBar(x, y, w, h);
        m_pShapeBar->SetRect(x, y, w, h, 0.0f);
        shape = m_pShapeBar;
    }
    if (m_pImage)
    {
        if (texW > 0.0f && texH > 0.0f)
        {
            if (texture && texture->m_bFlipY)
            {
                shape->MappingUV(0.0f, -texH, texW, -texH);
            }
            else
            {
                shape->MappingUV(0.0f, 0.0f, texW, texH);
            }
        }
        DrawImageWithParent(m_pImage, shape);
        return;
    }
    // Premultiplied, like every other flat colour of the interface.
    const float alpha = GetDrawingAlpha() * m_colorBar.a;
    const Color4f color(m_colorBar.r * alpha, m_colorBar.g * alpha, m_colorBar.b * alpha, alpha);
    // The source factor is GL_ONE because the colour already contains alpha; GL_SRC_ALPHA would
    // apply it twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    engine->DrawImage(CTexture::m_pTexDefaultWhite, Matrix4::translation(Vector3(m_fX, m_fY, 0.0f)), color, shape);
}

void CWidgetProgress::FreeSharedShapes()
{
    delete m_pShapeBar;
    // With null pointers, a later Draw makes the shapes again and a second call here does nothing.
    m_pShapeBar = nullptr;
    delete m_pShapePie;
    m_pShapePie = nullptr;
}

} // namespace Vantor3D
