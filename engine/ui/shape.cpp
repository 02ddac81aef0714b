/*
 * Fills a fixed-size list of 2D points and matching texture coordinates for simple UI shapes. The
 * constructor fixes the vertex count, and the shape-specific methods test it first, so a call that
 * does not suit the count leaves the shape as it was. Positions and UVs are separate arrays:
 * MappingUV derives the UVs from the current positions, so it has to run after the geometry is
 * set, and a later MoveOffset moves the points without touching the UVs.
 */
#include "engine/ui/shape.h"

#include <cmath>
#include <new>

namespace Vantor3D
{

namespace
{

// cos and -sin of q quarter turns, exact at the whole quarters so rectangle edges stay
// straight and the ends of neighbouring arcs meet without a seam.
void QuarterTurn(float q, float& c, float& s)
{
    if (q == 0.0f)
    {
        c = 1.0f;
        s = 0.0f;
    }
    else if (q == 2.0f || q == -2.0f)
    {
        c = -1.0f;
        s = 0.0f;
    }
    else if (q == 1.0f)
    {
        c = 0.0f;
        s = -1.0f;
    }
    else if (q == -1.0f)
    {
        c = 0.0f;
        s = 1.0f;
    }
    else
    {
        const double angle = double(q) * M_PI / 2.0;
        c = float(std::cos(angle));
        s = float(-std::sin(angle));
    }
}

} // namespace

// m_numVertex is set last, once both arrays exist. If either allocation fails, both are dropped
// and the count stays 0, which makes the other methods do nothing instead of writing through null.
CShape::CShape(int count, GLenum mode) : m_colorFill(Color4f::m_yellow), m_colorLine(Color4f::m_blue), m_modeGL(mode)
{
    if (count <= 0)
    {
        return;
    }
    m_pVertex = new (std::nothrow) Vert2[size_t(count)];
    m_pUV = new (std::nothrow) Vert2[size_t(count)];
    if (m_pVertex == nullptr || m_pUV == nullptr)
    {
        delete[] m_pVertex;
        delete[] m_pUV;
        m_pVertex = nullptr;
        m_pUV = nullptr;
        return;
    }
    m_numVertex = count;
}

CShape::~CShape()
{
    delete[] m_pVertex;
    delete[] m_pUV;
}

void CShape::SetRect(float x, float y, float w, float h, float r)
{
    const int n = m_numVertex;
    if (n < 4)
    {
        return;
    }
    Vert2* v = m_pVertex;
    if (n == 4)
    {
        v[0] = Vert2(x, y);
        v[1] = Vert2(x + w, y);
        v[2] = Vert2(x + w, y + h);
        v[3] = Vert2(x, y + h);
        return;
    }
    const float aw = std::fabs(w);
    const float ah = std::fabs(h);
    const float side = aw < ah ? aw : ah;
    // The sides are compared without their signs, so a zero side leads here. Points from the fifth
    // on collapse onto (x, y), the first point of the fan, and add no area.
    if (!(side > 0.0f))
    {
        const float ar = std::fabs(r);
        v[0] = Vert2(x, y);
        v[1] = Vert2(x + w, y);
        v[2] = Vert2(x + w + ar / 2.0f, y + ar);
        v[3] = Vert2(x - ar / 2.0f, y + ar);
        for (int i = 4; i < n; ++i)
        {
            v[i] = Vert2(x, y);
        }
        return;
    }
    if (n % 4 != 0)
    {
        return;
    }
    // With w = 100, h = 40 and r = 30 the radius is cut to 20, so the two arcs on a short side
    // meet but do not overlap.
    const float limit = side / 2.0f;
    float e = r < limit ? r : limit;
    // A NaN radius would otherwise spread into every point.
    if (std::isnan(r) || !(e > 0.0f))
    {
        e = 0.0f;
    }
    // A negative w or h mirrors the corners, and these signs keep the arc centres inside the
    // rectangle.
    const float sx = w > 0.0f ? 1.0f : -1.0f;
    const float sy = h > 0.0f ? 1.0f : -1.0f;
    const Vert2 centre[4] = {
        Vert2(x + e * sx, y + e * sy),
        Vert2(x + w - e * sx, y + e * sy),
        Vert2(x + w - e * sx, y + h - e * sy),
        Vert2(x + e * sx, y + h - e * sy),
    };
    const int perCorner = n / 4;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < perCorner; ++j)
        {
            // Each corner covers one quarter turn, from q = 2 - i down to 1 - i. With 12 points
            // corner 0 takes q = 2, 1.5 and 1: the left end, the middle of the arc and the top
            // end. n is at least 8 here, so perCorner - 1 is not zero.
            const float q = float(2 - i) - float(j) / float(perCorner - 1);
            float c = 0.0f;
            float s = 0.0f;
            QuarterTurn(q, c, s);
            v[i * perCorner + j] = Vert2(centre[i].x + c * sx * e, centre[i].y + s * sy * e);
        }
    }
}

void CShape::SetRectUV(float u, float v, float du, float dv)
{
    if (m_numVertex != 4)
    {
        return;
    }
    m_pUV[0] = Vert2(u, v);
    m_pUV[1] = Vert2(u + du, v);
    m_pUV[2] = Vert2(u + du, v + dv);
    m_pUV[3] = Vert2(u, v + dv);
}

void CShape::MappingUV(float x, float y, float sheetW, float sheetH)
{
    // A zero sheet size would make every coordinate infinite; the UVs stay as they were.
    if (sheetW == 0.0f || sheetH == 0.0f)
    {
        return;
    }
    for (int i = 0; i < m_numVertex; ++i)
    {
        m_pUV[i] = Vert2((x + m_pVertex[i].x) / sheetW, (y + m_pVertex[i].y) / sheetH);
    }
}

void CShape::SetLine(float x0, float y0, float x1, float y1)
{
    if (m_numVertex != 2)
    {
        return;
    }
    m_pVertex[0] = Vert2(x0, y0);
    m_pVertex[1] = Vert2(x1, y1);
}

void CShape::MoveOffset(float dx, float dy)
{
    for (int i = 0; i < m_numVertex; ++i)
    {
        m_pVertex[i].x += dx;
        m_pVertex[i].y += dy;
    }
}

void CShape::SetCircle(float cx, float cy, float radius)
{
    if (m_numVertex < 3)
    {
        return;
    }
    m_pVertex[0] = Vert2(cx, cy);
    // Six vertices leave five rim points, at 0, 90, 180, 270 and 360 degrees.
    const int rim = m_numVertex - 1;
    for (int i = 0; i < rim; ++i)
    {
        // The last rim point repeats the first so the fan closes.
        const double angle = rim > 1 ? 2.0 * M_PI * double(i) / double(rim - 1) : 0.0;
        m_pVertex[i + 1] = Vert2(cx + radius * float(std::sin(angle)), cy - radius * float(std::cos(angle)));
    }
}

} // namespace Vantor3D
