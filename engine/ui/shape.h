#pragma once
// A small vertex list with texture coordinates: rectangles, rounded rectangles, markers, lines
// and fans. Widgets keep one per widget and rewrite it in place (sprite cells, nine-slice
// pieces), so nothing here allocates after construction.

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/math/color.h"

namespace Vantor3D
{

class CShape
{
public:
    // count vertices (a negative count gives none), positions and UVs all zero.
    CShape(int count, GLenum mode);
    CShape(const CShape&) = delete;
    CShape& operator=(const CShape&) = delete;
    ~CShape();

    // By vertex count: 4 the plain corners; above 4 and a multiple of 4 a rounded rectangle
    // with count/4 points per corner; above 4 with a zero or negative side a marker (a flag
    // below the point (x, y), |r| high). Other counts change nothing. UVs are left alone.
    void SetRect(float x, float y, float w, float h, float cornerRadius);
    // Corner UVs of a 4-vertex shape, in the order SetRect lays its corners.
    void SetRectUV(float u, float v, float du, float dv);
    // UVs from the positions as they are now: ((x + px) / sheetW, (y + py) / sheetH).
    void MappingUV(float x, float y, float sheetW, float sheetH);
    // The two ends of a 2-vertex shape.
    void SetLine(float x0, float y0, float x1, float y1);
    void MoveOffset(float dx, float dy);
    // A fan around (cx, cy): the centre, then the rim from 12 o'clock clockwise (y down),
    // closed on its first rim point. Fewer than 3 vertices change nothing.
    void SetCircle(float cx, float cy, float radius);

    ColorRGBA m_colorFill;
    ColorRGBA m_colorLine;
    GLenum m_modeGL = GL_TRIANGLE_FAN;
    int m_numVertex = 0;
    Vert2* m_pVertex = nullptr;
    Vert2* m_pUV = nullptr;
};

} // namespace Vantor3D
