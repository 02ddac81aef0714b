/*
 * Builds meshes in CPU arrays, edits them there and uploads them to GL buffers. The generators
 * choose a layout by attribute flags, fill it through the setters and attach index surfaces for
 * solid or wireframe drawing. GenerateAllVBO hands the arrays over and frees them, so whatever
 * reads or edits vertices has to come before it. Planes, spheres and cylinder sides share one grid
 * layout, rows of (columns + 1) vertices from the top down, and MappingPlaneBySphere relies on it
 * to copy positions between grids.
 */
#include "engine/graphics/geom.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/surface.h"

namespace Vantor3D
{

namespace
{

constexpr float kPi = 3.14159265358979323846f;

// Surfaces hold 16-bit indices: a generator asked for more vertices than they can name
// makes nothing.
constexpr int64_t kMaxVertices = 65536;

float Length3(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

void DeleteBuffer(GLuint& id)
{
    // GL reserves 0 for "no buffer"; resetting the id makes a second call harmless.
    if (id != 0)
    {
        glDeleteBuffers(1, &id);
        id = 0;
    }
}

} // namespace

// Allocates only the arrays flagged in attrib; later methods test the pointers to learn what the
// mesh carries. Arrays start zeroed, except colours, which start as opaque cyan. A count of 0 or
// less allocates nothing.
CGeom::CGeom(int count, uint32_t attrib) : m_nAttrib(attrib)
{
    if (count <= 0)
    {
        return;
    }
    m_nVert = count;
    // Widened before the multiplications below, so that n * 3 is not computed in int.
    const size_t n = size_t(count);
    if (attrib & GEOM_VERTEX)
    {
        m_pVert = new float[n * 3]();
    }
    if (attrib & GEOM_COLOR)
    {
        m_pColor = new ColorRGBA[n];
        for (size_t i = 0; i < n; ++i)
        {
            m_pColor[i] = ColorRGBA(0, 255, 255, 255);
        }
    }
    if (attrib & GEOM_TEXCOORD)
    {
        m_pTexCoord = new float[n * 2]();
    }
    if (attrib & GEOM_NORMAL)
    {
        m_pNormal = new float[n * 3]();
    }
    if (attrib & GEOM_TANGENT)
    {
        m_pTangent = new float[n * 3]();
    }
    if (attrib & GEOM_BINORMAL)
    {
        m_pBinormal = new float[n * 3]();
    }
}

// The mesh owns the surfaces in both lists as well as its arrays and buffers. Once buffers exist,
// the GL context they belong to must be current here.
CGeom::~CGeom()
{
    FreeArrays();
    DeleteBuffer(m_vboVert);
    DeleteBuffer(m_vboColor);
    DeleteBuffer(m_vboTexCoord);
    DeleteBuffer(m_vboNormal);
    DeleteBuffer(m_vboTangent);
    DeleteBuffer(m_vboBinormal);
    for (CSurface* s : m_vSurface)
    {
        delete s;
    }
    for (CSurface* s : m_vSurfaceWire)
    {
        delete s;
    }
}

void CGeom::FreeArrays()
{
    delete[] m_pVert;
    delete[] m_pColor;
    delete[] m_pTexCoord;
    delete[] m_pNormal;
    delete[] m_pTangent;
    delete[] m_pBinormal;
    // Nulling lets this run in GenerateAllVBO and again in the destructor. m_nVert is kept, so a
    // non-zero count does not mean that the arrays still exist.
    m_pVert = nullptr;
    m_pColor = nullptr;
    m_pTexCoord = nullptr;
    m_pNormal = nullptr;
    m_pTangent = nullptr;
    m_pBinormal = nullptr;
}

// i must lie in 0..m_nVert - 1 and the array must be present: flagged at construction and not yet
// freed by GenerateAllVBO. SetNormal and SetTexCoord have the same preconditions.
void CGeom::SetVertex(int i, float x, float y, float z)
{
    m_pVert[i * 3] = x;
    m_pVert[i * 3 + 1] = y;
    m_pVert[i * 3 + 2] = z;
}

void CGeom::SetNormal(int i, float x, float y, float z)
{
    m_pNormal[i * 3] = x;
    m_pNormal[i * 3 + 1] = y;
    m_pNormal[i * 3 + 2] = z;
}

void CGeom::SetTexCoord(int i, float u, float v)
{
    m_pTexCoord[i * 2] = u;
    m_pTexCoord[i * 2 + 1] = v;
}

// Sizes are in bytes per vertex: 12 for three floats, 8 for two, 4 for an RGBA colour. Afterwards
// the vertices live only in the buffers, and FlipVerts or TransformTexUV would find no arrays and
// change nothing.
void CGeom::GenerateAllVBO()
{
    const size_t n = size_t(m_nVert);
    GenerateVBO(m_vboVert, m_pVert, n * 12, GL_ARRAY_BUFFER);
    GenerateVBO(m_vboColor, m_pColor, n * 4, GL_ARRAY_BUFFER);
    GenerateVBO(m_vboTexCoord, m_pTexCoord, n * 8, GL_ARRAY_BUFFER);
    GenerateVBO(m_vboNormal, m_pNormal, n * 12, GL_ARRAY_BUFFER);
    GenerateVBO(m_vboTangent, m_pTangent, n * 12, GL_ARRAY_BUFFER);
    GenerateVBO(m_vboBinormal, m_pBinormal, n * 12, GL_ARRAY_BUFFER);
    // Unbinds, so that a later client-side array pointer is not taken as an offset into the last
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    FreeArrays();
    for (CSurface* s : m_vSurface)
    {
        s->GenerateIndexVBO();
    }
    for (CSurface* s : m_vSurfaceWire)
    {
        s->GenerateIndexVBO();
    }
}

void CGeom::FlipVerts(float scale, bool flipV)
{
    for (int i = 0; m_pNormal && i < m_nVert * 3; ++i)
    {
        m_pNormal[i] *= scale;
    }
    for (int i = 0; flipV && m_pTexCoord && i < m_nVert; ++i)
    {
        m_pTexCoord[i * 2 + 1] = 1.0f - m_pTexCoord[i * 2 + 1];
    }
}

// Applies m to (u, v, 1): columns 0 and 1 scale and rotate, column 2 shifts. The third row is
// ignored and there is no division by it, so only affine mappings work.
void CGeom::TransformTexUV(const Matrix3& m)
{
    if (!m_pTexCoord)
    {
        return;
    }
    const Vector3 c0 = m.getCol0();
    const Vector3 c1 = m.getCol1();
    const Vector3 c2 = m.getCol2();
    for (int i = 0; i < m_nVert; ++i)
    {
        // Both inputs are read before either is written, since the second result still needs the
        // old u.
        const float u = m_pTexCoord[i * 2];
        const float v = m_pTexCoord[i * 2 + 1];
        m_pTexCoord[i * 2] = c0.getX() * u + c1.getX() * v + c2.getX();
        m_pTexCoord[i * 2 + 1] = c0.getY() * u + c1.getY() * v + c2.getY();
    }
}

// Copies a window of (n + 1) x (m + 1) vertices out of the source grid, starting at column x0 and
// row y0, over this mesh's own positions and, if both have them, normals. Indices are untouched,
// so this mesh must already be an n by m grid. Every check precedes the first write: on false
// nothing has changed.
bool CGeom::MappingPlaneBySphere(int n, int m, int x0, int y0, const CGeom* source, int srcN, int srcM)
{
    if (!source || n <= 0 || m <= 0 || x0 < 0 || y0 < 0 || srcN <= 0 || srcM <= 0)
    {
        return false;
    }
    // Both vertex counts must match their stated grids exactly, and the window must end inside the
    // source; otherwise the copies below would run past an array.
    if (int64_t(m_nVert) != int64_t(n + 1) * (m + 1) || int64_t(source->m_nVert) != int64_t(srcN + 1) * (srcM + 1) ||
        srcN < n + x0 || srcM < m + y0)
    {
        return false;
    }
    if (!m_pVert || !source->m_pVert)
    {
        return false;
    }
    const bool normals = m_pNormal && source->m_pNormal;
    for (int i = 0; i <= m; ++i)
    {
        for (int k = 0; k <= n; ++k)
        {
            const int d = i * (n + 1) + k;
            // With srcN = 8, x0 = 1 and y0 = 3, the window's first vertex is 3 * 9 + 1 = 28 in the
            // source.
            const int s = (y0 + i) * (srcN + 1) + (x0 + k);
            memcpy(m_pVert + d * 3, source->m_pVert + s * 3, 12);
            if (normals)
            {
                memcpy(m_pNormal + d * 3, source->m_pNormal + s * 3, 12);
            }
            if (m_pTexCoord)
            {
                // Texture coordinates are not copied but stretched over the window, with v running
                // from 1 in the first row to 0 in the last.
                SetTexCoord(d, float(k) / float(n), 1.0f - float(i) / float(m));
            }
        }
    }
    return true;
}

// Centred on the origin with full sizes w, h and d. Each of the six faces has its own four
// vertices, 24 in all, because shared corners could not hold three different normals and texture
// positions.
CGeom* CGeom::CreateBox(float w, float h, float d, uint32_t color)
{
    const float W = w / 2;
    const float H = h / 2;
    const float D = d / 2;
    CGeom* g = new CGeom(24, GEOM_VERTEX | GEOM_TEXCOORD | GEOM_NORMAL);
    g->m_strName = "Geom-Box";
    g->m_material.m_colorDiffuse = Color4f(color);
    struct SV
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    // Three groups of the same eight corners, with normals along Z, then Y, then X. Within a group
    // bit 0 selects +x, bit 1 +y and bit 2 +z, so corner 5 of the Y group is vertex 13. The
    // coordinates lay the faces out in a 4 x 2 atlas: four sides in the lower half, the Z faces in
    // the upper.
    const SV verts[24] = {
        {-W, -H, -D, 0, 0, -1, 0.5f, 1},     {W, -H, -D, 0, 0, -1, 0.75f, 1},
        {-W, H, -D, 0, 0, -1, 0.5f, 0.5f},   {W, H, -D, 0, 0, -1, 0.75f, 0.5f},
        {-W, -H, D, 0, 0, 1, 0, 0.5f},       {W, -H, D, 0, 0, 1, 0.25f, 0.5f},
        {-W, H, D, 0, 0, 1, 0, 1},           {W, H, D, 0, 0, 1, 0.25f, 1},
        {-W, -H, -D, 0, -1, 0, 0, 0},        {W, -H, -D, 0, -1, 0, 0.25f, 0},
        {-W, H, -D, 0, 1, 0, 0.75f, 0},      {W, H, -D, 0, 1, 0, 0.5f, 0},
        {-W, -H, D, 0, -1, 0, 0, 0.5f},      {W, -H, D, 0, -1, 0, 0.25f, 0.5f},
        {-W, H, D, 0, 1, 0, 0.75f, 0.5f},    {W, H, D, 0, 1, 0, 0.5f, 0.5f},
        {-W, -H, -D, -1, 0, 0, 1, 0},        {W, -H, -D, 1, 0, 0, 0.25f, 0},
        {-W, H, -D, -1, 0, 0, 0.75f, 0},     {W, H, -D, 1, 0, 0, 0.5f, 0},
        {-W, -H, D, -1, 0, 0, 1, 0.5f},      {W, -H, D, 1, 0, 0, 0.25f, 0.5f},
        {-W, H, D, -1, 0, 0, 0.75f, 0.5f},   {W, H, D, 1, 0, 0, 0.5f, 0.5f},
    };
    for (int i = 0; i < 24; ++i)
    {
        g->SetVertex(i, verts[i].x, verts[i].y, verts[i].z);
        g->SetNormal(i, verts[i].nx, verts[i].ny, verts[i].nz);
        g->SetTexCoord(i, verts[i].u, verts[i].v);
    }
    // Triangles run counter-clockwise seen from outside, for positive sizes.
    const uint16_t faces[36] = {0,  2,  1,  1,  2,  3,  4,  5,  6,  6,  5,  7,  8,  9,  12, 12, 9,  13,
                                10, 14, 11, 11, 14, 15, 16, 20, 18, 18, 20, 22, 17, 19, 21, 21, 19, 23};
    // The twelve edges need positions only, so the first group of corners is enough.
    const uint16_t wire[24] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    CSurface* f = new CSurface(36, GL_TRIANGLES);
    memcpy(f->m_pIndex, faces, sizeof(faces));
    g->m_vSurface.push_back(f);
    CSurface* e = new CSurface(24, GL_LINES);
    memcpy(e->m_pIndex, wire, sizeof(wire));
    g->m_vSurfaceWire.push_back(e);
    g->m_fRadius = Length3(W, H, D);
    return g;
}

// A grid in the XY plane at height z, centred on x = y = 0, with row 0 at +h/2. Segment counts
// below 1 are raised to 1. Returns null, before allocating, when the grid is too large for 16-bit
// indices.
CGeom* CGeom::CreatePlane(float w, float h, int segX, int segY, uint32_t color, float z, bool flip, float uScale,
                          float vScale)
{
    if (segX < 1)
    {
        segX = 1;
    }
    if (segY < 1)
    {
        segY = 1;
    }
    // 255 x 255 segments give exactly 65536 vertices and pass; 256 x 255 give 65792 and do not.
    if (int64_t(segX + 1) * (segY + 1) > kMaxVertices)
    {
        return nullptr;
    }
    const int cols = segX + 1;
    CGeom* g = new CGeom(cols * (segY + 1), GEOM_VERTEX | GEOM_TEXCOORD | GEOM_NORMAL);
    g->m_strName = "Geom-Plane";
    g->m_material.m_colorDiffuse = Color4f(color);
    for (int i = 0; i <= segY; ++i)
    {
        for (int j = 0; j <= segX; ++j)
        {
            const int k = i * cols + j;
            const float s = float(j) / float(segX);
            const float t = float(i) / float(segY);
            g->SetVertex(k, s * w - w / 2, h / 2 - t * h, z);
            g->SetNormal(k, 0, 0, flip ? -1.0f : 1.0f);
            g->SetTexCoord(k, s * uScale, t * vScale);
        }
    }
    // Each row takes 2 * segX + 2 indices, each join between rows two more, and flip one more. A 2
    // x 2 grid needs 2 * 6 + 2 = 14, or 15 flipped.
    const int count = segY * (2 * segX + 2) + 2 * (segY - 1) + (flip ? 1 : 0);
    CSurface* f = new CSurface(count, GL_TRIANGLE_STRIP);
    int n = 0;
    if (flip)
    {
        // One extra leading index shifts the strip by one, which reverses the winding of every
        // triangle and makes the front face -Z, in step with the normals.
        f->m_pIndex[n++] = 0;
    }
    for (int i = 0; i < segY; ++i)
    {
        if (i > 0)
        {
            // Repeating the last index and the next row's first joins the rows by zero-area
            // triangles. In the 2 x 2 grid the strip reads 0 3 1 4 2 5, 5 3, 3 6 4 7 5 8. Two
            // extra indices keep the parity, so the winding is the same in each row.
            f->m_pIndex[n] = f->m_pIndex[n - 1];
            ++n;
            f->m_pIndex[n++] = uint16_t(i * cols);
        }
        for (int j = 0; j <= segX; ++j)
        {
            f->m_pIndex[n++] = uint16_t(i * cols + j);
            f->m_pIndex[n++] = uint16_t((i + 1) * cols + j);
        }
    }
    g->m_vSurface.push_back(f);
    // Horizontal edges first, then vertical ones, two indices each: 12 + 12 for a 2 x 2 grid.
    const int lines = (segY + 1) * segX * 2 + segY * cols * 2;
    CSurface* e = new CSurface(lines, GL_LINES);
    n = 0;
    for (int i = 0; i <= segY; ++i)
    {
        for (int j = 0; j < segX; ++j)
        {
            e->m_pIndex[n++] = uint16_t(i * cols + j);
            e->m_pIndex[n++] = uint16_t(i * cols + j + 1);
        }
    }
    for (int i = 0; i < segY; ++i)
    {
        for (int j = 0; j <= segX; ++j)
        {
            e->m_pIndex[n++] = uint16_t(i * cols + j);
            e->m_pIndex[n++] = uint16_t((i + 1) * cols + j);
        }
    }
    g->m_vSurfaceWire.push_back(e);
    g->m_fRadius = Length3(w, h, 0);
    return g;
}

// An ellipsoid with radius a in x and y and half-height b along z, built in rows from the +Z pole
// to the -Z pole. Slices are raised to at least 3 and stacks to at least 2; a grid beyond the
// 16-bit index range gives null.
CGeom* CGeom::CreateSphere(float a, float b, int slices, int stacks, uint32_t color)
{
    if (slices < 3)
    {
        slices = 3;
    }
    if (stacks < 2)
    {
        stacks = 2;
    }
    if (int64_t(slices + 1) * (stacks + 1) > kMaxVertices)
    {
        return nullptr;
    }
    const int ring = slices + 1;
    CGeom* g = new CGeom(ring * (stacks + 1), GEOM_VERTEX | GEOM_TEXCOORD | GEOM_NORMAL);
    g->m_strName = "Geom-Sphere";
    g->m_material.m_colorDiffuse = Color4f(color);
    // The normal of an ellipsoid follows (x/a², y/a², z/b²); multiplied by a², only z needs a
    // factor. For a = 2 and b = 1 it is 4. A flat shape with b = 0 uses 1 to avoid the division.
    const float zScale = (b != 0.0f) ? (a * a) / (b * b) : 1.0f;
    for (int i = 0; i <= stacks; ++i)
    {
        const float gi = float(i) / float(stacks);
        const float angle = gi * kPi;
        const float r = a * std::sin(angle);
        const float z = i == 0 ? b : (i == stacks ? -b : b * std::cos(angle));
        for (int j = 0; j <= slices; ++j)
        {
            const float s = float(j) / float(slices);
            float x = r;
            float y = 0.0f;
            // The first and last columns get identical positions, free of sine and cosine
            // rounding, so the seam has no crack. They remain separate vertices because u is 0 on
            // one and 1 on the other.
            if (j != 0 && j != slices)
            {
                x = r * std::cos(2 * kPi * s);
                y = r * std::sin(2 * kPi * s);
            }
            const int k = i * ring + j;
            g->SetVertex(k, x, y, z);
            float nz = z * zScale;
            float len = Length3(x, y, nz);
            // With b = 0 the first row lies at the origin and has no direction; a length of 1
            // leaves a zero normal instead of NaN.
            if (len <= 0.0f)
            {
                len = 1.0f;
            }
            g->SetNormal(k, x / len, y / len, nz / len);
            g->SetTexCoord(k, s, 1.0f - gi);
        }
    }
    // No join indices are needed here: a row ends on the seam vertex at the same position where
    // the next row starts, so the linking triangles have no area.
    CSurface* f = new CSurface(ring * 2 * stacks, GL_TRIANGLE_STRIP);
    int n = 0;
    for (int i = 0; i < stacks; ++i)
    {
        for (int j = 0; j <= slices; ++j)
        {
            f->m_pIndex[n++] = uint16_t(i * ring + j);
            f->m_pIndex[n++] = uint16_t((i + 1) * ring + j);
        }
    }
    g->m_vSurface.push_back(f);
    // One unbroken line draws everything: 1 + (stacks - 1) * ring + 1 for the rings with the seam
    // meridian, and (slices - 1) * (stacks + 1) for the others. For 4 slices and 2 stacks that is
    // 1 + 5 + 1 + 9 = 16.
    CSurface* e = new CSurface(2 * slices * stacks, GL_LINE_STRIP);
    n = 0;
    e->m_pIndex[n++] = 0;
    for (int i = 1; i < stacks; ++i)
    {
        for (int j = 0; j <= slices; ++j)
        {
            e->m_pIndex[n++] = uint16_t(i * ring + j);
        }
    }
    e->m_pIndex[n++] = uint16_t(stacks * ring);
    for (int j = 1; j < slices; ++j)
    {
        for (int s = 0; s <= stacks; ++s)
        {
            // The ring pass ends at the lower pole, so odd meridians climb and even ones descend,
            // each starting at the pole where the last one stopped.
            const int i = (j & 1) ? stacks - s : s;
            e->m_pIndex[n++] = uint16_t(i * ring + j);
        }
    }
    g->m_vSurfaceWire.push_back(e);
    g->m_fRadius = a > b ? a : b;
    return g;
}

// A cylinder or cone frustum along z, centred on the origin: r0 is the radius at +height/2, r1 at
// -height/2. Slices are raised to at least 3 and stacks to at least 1. The surfaces are added in
// the order side, top cap, bottom cap.
CGeom* CGeom::CreateCylinder(float r0, float r1, float height, int slices, int stacks, uint32_t color)
{
    if (slices < 3)
    {
        slices = 3;
    }
    if (stacks < 1)
    {
        stacks = 1;
    }
    if (int64_t(slices + 1) * (stacks + 3) > kMaxVertices)
    {
        return nullptr;
    }
    const int ring = slices + 1;
    CGeom* g = new CGeom((stacks + 3) * ring, GEOM_VERTEX | GEOM_TEXCOORD | GEOM_NORMAL);
    g->m_strName = "Geom-Cylinder";
    g->m_material.m_colorDiffuse = Color4f(color);
    // The z part of the side normal before scaling. With r0 = 0, r1 = 1 and height 1 it is 1, so
    // the normals tilt up by 45 degrees.
    const float slope = height != 0.0f ? (r1 - r0) / height : 0.0f;
    for (int k = 0; k <= stacks; ++k)
    {
        const float t = float(k) / float(stacks);
        const float radius = r0 * (1 - t) + r1 * t;
        const float z = height * (0.5f - t);
        for (int j = 0; j <= slices; ++j)
        {
            const float angle = 2 * kPi * float(j) / float(slices);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const int v = k * ring + j;
            g->SetVertex(v, radius * c, radius * s, z);
            const float len = Length3(c, s, slope);
            g->SetNormal(v, c / len, s / len, slope / len);
            g->SetTexCoord(v, float(j) / float(slices), (1 - t) * 0.5f);
        }
    }
    // After the stacks + 1 side rows come two cap rows, each a centre plus slices rim vertices.
    // That is again ring vertices, hence stacks + 3 rows in total. The caps cannot share the
    // side's vertices, whose normals point outwards rather than along z.
    const int top = (stacks + 1) * ring;
    const int bottom = top + ring;
    const int caps[2] = {top, bottom};
    for (int cap = 0; cap < 2; ++cap)
    {
        const int base = caps[cap];
        const float z = cap == 0 ? height / 2 : -height / 2;
        const float radius = cap == 0 ? r0 : r1;
        const float nz = cap == 0 ? 1.0f : -1.0f;
        // The caps map to circles of radius 0.25 side by side in the upper half of the texture;
        // the side wall uses v from 0 to 0.5.
        const float cu = cap == 0 ? 0.25f : 0.75f;
        const float cv = 0.75f;
        g->SetVertex(base, 0, 0, z);
        g->SetNormal(base, 0, 0, nz);
        g->SetTexCoord(base, cu, cv);
        for (int j = 0; j < slices; ++j)
        {
            const float angle = 2 * kPi * float(j) / float(slices);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            g->SetVertex(base + 1 + j, radius * c, radius * s, z);
            g->SetNormal(base + 1 + j, 0, 0, nz);
            g->SetTexCoord(base + 1 + j, cu + 0.25f * c, cv + 0.25f * s);
        }
    }
    CSurface* side = new CSurface(ring * 2 * stacks, GL_TRIANGLE_STRIP);
    int n = 0;
    for (int i = 0; i < stacks; ++i)
    {
        for (int j = 0; j <= slices; ++j)
        {
            side->m_pIndex[n++] = uint16_t(i * ring + j);
            side->m_pIndex[n++] = uint16_t((i + 1) * ring + j);
        }
    }
    g->m_vSurface.push_back(side);
    for (int cap = 0; cap < 2; ++cap)
    {
        const int base = caps[cap];
        CSurface* fan = new CSurface(slices + 2, GL_TRIANGLE_FAN);
        fan->m_pIndex[0] = uint16_t(base);
        for (int j = 0; j <= slices; ++j)
        {
            // The modulo repeats the first rim vertex to close the fan. With 4 slices the top runs
            // 0 1 2 3 0 and the bottom 3 2 1 0 3, reversed so that it faces -Z.
            const int rim = cap == 0 ? j % slices : slices - 1 - (j % slices);
            fan->m_pIndex[1 + j] = uint16_t(base + 1 + rim);
        }
        g->m_vSurface.push_back(fan);
    }
    // Running through the side vertices in order draws every ring and, in stepping from one to the
    // next, the line along the seam. The loop below therefore starts at column 1.
    CSurface* rings = new CSurface((stacks + 1) * ring, GL_LINE_STRIP);
    for (int v = 0; v < (stacks + 1) * ring; ++v)
    {
        rings->m_pIndex[v] = uint16_t(v);
    }
    g->m_vSurfaceWire.push_back(rings);
    for (int j = 1; j < slices; ++j)
    {
        CSurface* line = new CSurface(stacks + 1, GL_LINE_STRIP);
        for (int k = 0; k <= stacks; ++k)
        {
            line->m_pIndex[k] = uint16_t(k * ring + j);
        }
        g->m_vSurfaceWire.push_back(line);
    }
    // The distance from the centre to the farthest rim: radius 3 and height 8 give 5.
    g->m_fRadius = Length3(r0 > r1 ? r0 : r1, height / 2, 0);
    return g;
}

// With sides = 0 the result is an outline with positions only. Any other value adds a filled disc
// facing +Z, and from 2 on a second one facing -Z with its own vertices, since its normals differ.
// Fewer than 3 segments become 3.
CGeom* CGeom::CreateCircle(float radius, int segments, int sides, uint32_t color)
{
    if (segments < 3)
    {
        segments = 3;
    }
    const int rings = sides >= 2 ? 2 : 1;
    if (int64_t(segments) * rings > kMaxVertices)
    {
        return nullptr;
    }
    const uint32_t attrib = sides != 0 ? (GEOM_VERTEX | GEOM_TEXCOORD | GEOM_NORMAL) : GEOM_VERTEX;
    CGeom* g = new CGeom(segments * rings, attrib);
    g->m_strName = "Geom-Circle";
    g->m_material.m_colorDiffuse = Color4f(color);
    g->m_modeDraw = GL_LINE_LOOP;
    for (int r = 0; r < rings; ++r)
    {
        for (int j = 0; j < segments; ++j)
        {
            const float angle = 2 * kPi * float(j) / float(segments);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const int v = r * segments + j;
            g->SetVertex(v, radius * c, radius * s, 0);
            if (sides != 0)
            {
                g->SetNormal(v, 0, 0, r == 0 ? 1.0f : -1.0f);
                g->SetTexCoord(v, (c + 1) / 2, (s + 1) / 2);
            }
        }
    }
    if (sides != 0)
    {
        for (int r = 0; r < rings; ++r)
        {
            // The fan starts from a rim vertex instead of a centre, which works because the
            // polygon is convex.
            CSurface* fan = new CSurface(segments, GL_TRIANGLE_FAN);
            for (int j = 0; j < segments; ++j)
            {
                // The second disc takes its vertices backwards to face the other way: 7 6 5 4 for
                // 4 segments.
                fan->m_pIndex[j] = uint16_t(r == 0 ? j : 2 * segments - 1 - j);
            }
            g->m_vSurface.push_back(fan);
        }
    }
    CSurface* loop = new CSurface(segments, GL_LINE_LOOP);
    for (int j = 0; j < segments; ++j)
    {
        loop->m_pIndex[j] = uint16_t(j);
    }
    g->m_vSurfaceWire.push_back(loop);
    g->m_fRadius = radius;
    return g;
}

// Three coloured lines from the origin, red for x, green for y and blue for z. They are added as a
// regular surface of GL_LINES, not as wireframe.
CGeom* CGeom::CreateAxisXYZ(float length)
{
    CGeom* g = new CGeom(7, GEOM_VERTEX | GEOM_COLOR);
    g->m_strName = "Geom-AxisXYZ";
    const float half = length / 2;
    const float pos[7][3] = {{0, 0, 0}, {half, 0, 0}, {length, 0, 0}, {0, half, 0},
                             {0, length, 0}, {0, 0, half}, {0, 0, length}};
    const ColorRGBA colours[7] = {{255, 255, 255, 255}, {204, 0, 0, 255}, {255, 0, 0, 255}, {0, 204, 0, 255},
                                  {0, 255, 0, 255},     {0, 0, 204, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 7; ++i)
    {
        g->SetVertex(i, pos[i][0], pos[i][1], pos[i][2]);
        g->m_pColor[i] = colours[i];
    }
    // Each axis is two segments through its midpoint, so the white of the origin fades out in the
    // first half and the second stays close to the pure colour.
    const uint16_t lines[12] = {0, 1, 0, 3, 0, 5, 1, 2, 3, 4, 5, 6};
    CSurface* f = new CSurface(12, GL_LINES);
    memcpy(f->m_pIndex, lines, sizeof(lines));
    g->m_vSurface.push_back(f);
    g->m_fRadius = length;
    return g;
}

// A box whose corner colours show its position along each axis. Its eight corners are shared
// between faces, which is possible because it has no normals or texture coordinates.
CGeom* CGeom::CreateBoxRGB(float w, float h, float d)
{
    const float W = w / 2;
    const float H = h / 2;
    const float D = d / 2;
    CGeom* g = new CGeom(14, GEOM_VERTEX | GEOM_COLOR);
    g->m_strName = "Geom-BoxRGB";
    for (int i = 0; i < 8; ++i)
    {
        // The same three bits choose side and colour channel: corner 5 is (W, -H, D) in red plus
        // blue.
        g->SetVertex(i, (i & 1) ? W : -W, (i & 2) ? H : -H, (i & 4) ? D : -D);
        g->m_pColor[i] = ColorRGBA((i & 1) ? 255 : 0, (i & 2) ? 255 : 0, (i & 4) ? 255 : 0, 255);
    }
    // Pairs of points at a tenth of the half-size on each axis. The last six wire indices, 8 to
    // 13, join them into a small cross at the centre, brighter on the positive ends.
    const float markers[6][3] = {{-0.1f * W, 0, 0}, {0.1f * W, 0, 0}, {0, -0.1f * H, 0},
                                 {0, 0.1f * H, 0},  {0, 0, -0.1f * D}, {0, 0, 0.1f * D}};
    const ColorRGBA markerColours[6] = {{0, 47, 47, 255},  {255, 47, 47, 255}, {47, 0, 47, 255},
                                        {47, 255, 47, 255}, {47, 47, 0, 255},  {47, 47, 255, 255}};
    for (int i = 0; i < 6; ++i)
    {
        g->SetVertex(8 + i, markers[i][0], markers[i][1], markers[i][2]);
        g->m_pColor[8 + i] = markerColours[i];
    }
    const uint16_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 6, 5, 7, 0, 1, 4, 4, 1, 5,
                                1, 3, 5, 5, 3, 7, 3, 2, 7, 7, 2, 6, 4, 6, 0, 0, 6, 2};
    const uint16_t wire[30] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7,
                               8, 9, 10, 11, 12, 13};
    CSurface* f = new CSurface(36, GL_TRIANGLES);
    memcpy(f->m_pIndex, faces, sizeof(faces));
    g->m_vSurface.push_back(f);
    CSurface* e = new CSurface(30, GL_LINES);
    memcpy(e->m_pIndex, wire, sizeof(wire));
    g->m_vSurfaceWire.push_back(e);
    g->m_fRadius = Length3(W, H, D);
    return g;
}

// Makes one line per source vertex, from its position along its normal. The source must still have
// its CPU arrays, so call this before its GenerateAllVBO; otherwise the result is null. No surface
// is attached, hence no 16-bit limit: the vertices are in drawing order for GL_LINES.
CGeom* CGeom::CreateGeomNormal(const CGeom* source, float length)
{
    if (!source || source->m_nVert <= 0 || !source->m_pVert || !source->m_pNormal)
    {
        return nullptr;
    }
    CGeom* g = new CGeom(source->m_nVert * 2, GEOM_VERTEX);
    g->m_strName = "Geom-VertNormal";
    g->m_modeDraw = GL_LINES;
    g->m_material.m_colorDiffuse = Color4f::m_skyblue;
    for (int i = 0; i < source->m_nVert; ++i)
    {
        const float* p = source->m_pVert + i * 3;
        const float* n = source->m_pNormal + i * 3;
        g->SetVertex(i * 2, p[0], p[1], p[2]);
        g->SetVertex(i * 2 + 1, p[0] + length * n[0], p[1] + length * n[1], p[2] + length * n[2]);
    }
    // Unit normals move a line's end at most length further from the origin, so the enlarged
    // sphere still holds it.
    g->m_fRadius = source->m_fRadius + length;
    return g;
}

} // namespace Vantor3D
