// Generated geometry: vertex, index and surface counts of every generator, the box's texture
// layout and winding, radii, and the operations on CPU arrays.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <set>

#include "engine/graphics/geom.h"
#include "engine/graphics/surface.h"

using namespace Vantor3D;

namespace
{

// Adds up the indices of a list of surfaces; an empty list gives 0, as for the faces of an
// outlined circle.
int Indices(const std::vector<CSurface*>& surfaces)
{
    int n = 0;
    for (const CSurface* s : surfaces)
    {
        n += s->m_nIndex;
    }
    return n;
}

// Searches both face and wire surfaces and returns -1 if there are no indices. Callers compare the
// result with the vertex count to catch reads past the arrays.
int MaxIndex(const CGeom& g)
{
    int m = -1;
    for (const auto* list : {&g.m_vSurface, &g.m_vSurfaceWire})
    {
        for (const CSurface* s : *list)
        {
            for (int i = 0; i < s->m_nIndex; ++i)
            {
                m = s->m_pIndex[i] > m ? s->m_pIndex[i] : m;
            }
        }
    }
    return m;
}

// Positions are packed as three floats per vertex.
Vector3 Vert(const CGeom& g, int i)
{
    return Vector3(g.m_pVert[i * 3], g.m_pVert[i * 3 + 1], g.m_pVert[i * 3 + 2]);
}

} // namespace

TEST(Geom, GeneratorCounts)
{
    // The counts follow from the grids. A 12 x 12 plane has 13 * 13 = 169 vertices; its 12 strip
    // rows take 26 indices each, and 11 joins add two each, giving 312 + 22 = 334. Flipping costs
    // one more. A cylinder of 6 slices and 2 stacks has three side rings of 7, plus a centre and 6
    // rim points per cap, so 21 + 14 = 35.
    struct SCase
    {
        const char* what;
        // Created while the table is being initialised and deleted at the end of the row's pass
        // through the loop.
        CGeom* geom;
        const char* name;
        int vertices;
        int faceSurfaces;
        int faceIndices;
        int wireIndices;
        // Draw mode of the first face surface; the outline row has no such surface, so its 0 is
        // not compared.
        GLenum firstMode;
    } cases[] = {
        {"box", CGeom::CreateBox(1, 1, 1, 0xFFFFFFFF), "Geom-Box", 24, 1, 36, 24, GL_TRIANGLES},
        {"plane 12x12", CGeom::CreatePlane(72, 72, 12, 12, 0xFFFFFFFF, 0, false, 1, 1), "Geom-Plane", 169, 1, 334,
         (13 * 12 + 12 * 13) * 2, GL_TRIANGLE_STRIP},
        {"plane flipped", CGeom::CreatePlane(72, 72, 12, 12, 0xFFFFFFFF, 0, true, 1, 1), "Geom-Plane", 169, 1, 335,
         (13 * 12 + 12 * 13) * 2, GL_TRIANGLE_STRIP},
        {"plane 1x1", CGeom::CreatePlane(2, 2, 1, 1, 0xFFFFFFFF, 0, false, 1, 1), "Geom-Plane", 4, 1, 4, 8,
         GL_TRIANGLE_STRIP},
        {"sphere 8x4", CGeom::CreateSphere(1, 1, 8, 4, 0xFFFFFFFF), "Geom-Sphere", 45, 1, 9 * 2 * 4, 2 * 8 * 4,
         GL_TRIANGLE_STRIP},
        // Fewer than 3 slices and 2 stacks are raised to those.
        {"sphere 2x1", CGeom::CreateSphere(1, 1, 2, 1, 0xFFFFFFFF), "Geom-Sphere", 12, 1, 4 * 2 * 2, 2 * 3 * 2,
         GL_TRIANGLE_STRIP},
        {"cylinder 6x2", CGeom::CreateCylinder(1, 2, 3, 6, 2, 0xFFFFFFFF), "Geom-Cylinder", 5 * 7, 3,
         7 * 2 * 2 + 2 * 8, 3 * 7 + 5 * 3, GL_TRIANGLE_STRIP},
        {"circle one side", CGeom::CreateCircle(1, 10, 1, 0xFFFFFFFF), "Geom-Circle", 10, 1, 10, 10, GL_TRIANGLE_FAN},
        {"circle two sides", CGeom::CreateCircle(1, 10, 2, 0xFFFFFFFF), "Geom-Circle", 20, 2, 20, 10, GL_TRIANGLE_FAN},
        {"circle outline", CGeom::CreateCircle(1, 10, 0, 0xFFFFFFFF), "Geom-Circle", 10, 0, 0, 10, 0},
        {"axes", CGeom::CreateAxisXYZ(2), "Geom-AxisXYZ", 7, 1, 12, 0, GL_LINES},
        {"colour box", CGeom::CreateBoxRGB(1, 2, 3), "Geom-BoxRGB", 14, 1, 36, 30, GL_TRIANGLES},
    };
    for (const SCase& c : cases)
    {
        ASSERT_NE(c.geom, nullptr) << c.what;
        EXPECT_EQ(c.geom->m_strName, c.name) << c.what;
        EXPECT_EQ(c.geom->m_nVert, c.vertices) << c.what;
        EXPECT_EQ(int(c.geom->m_vSurface.size()), c.faceSurfaces) << c.what;
        EXPECT_EQ(Indices(c.geom->m_vSurface), c.faceIndices) << c.what;
        EXPECT_EQ(Indices(c.geom->m_vSurfaceWire), c.wireIndices) << c.what;
        if (!c.geom->m_vSurface.empty())
        {
            EXPECT_EQ(c.geom->m_vSurface[0]->m_modeDraw, c.firstMode) << c.what;
        }
        // Every index names a vertex that exists.
        EXPECT_LT(MaxIndex(*c.geom), c.vertices) << c.what;
        delete c.geom;
    }
}

TEST(Geom, BoxLayoutRadiusAndWinding)
{
    CGeom* box = CGeom::CreateBox(1, 1, 1, 0xFF0000FF);
    // Half the diagonal of a unit cube: the square root of 3 * 0.25, about 0.87.
    EXPECT_NEAR(box->m_fRadius, std::sqrt(0.75f), 1e-6);
    EXPECT_EQ(box->m_material.m_colorDiffuse, Color4f(1, 0, 0, 1));
    EXPECT_TRUE(box->m_pVert && box->m_pTexCoord && box->m_pNormal);
    // The colour goes to the material, so no colour array is allocated.
    EXPECT_EQ(box->m_pColor, nullptr);
    // The +Y face (normal (0, 1, 0)) shows texture cell u 0.5..0.75, v 0..0.5.
    for (int i = 0; i < 24; ++i)
    {
        if (box->m_pNormal[i * 3 + 1] > 0.5f)
        {
            EXPECT_GE(box->m_pTexCoord[i * 2], 0.5f);
            EXPECT_LE(box->m_pTexCoord[i * 2], 0.75f);
            EXPECT_GE(box->m_pTexCoord[i * 2 + 1], 0.0f);
            EXPECT_LE(box->m_pTexCoord[i * 2 + 1], 0.5f);
        }
    }
    // Counter-clockwise from outside: each triangle's normal points along its vertices' normal.
    const CSurface* faces = box->m_vSurface[0];
    // 36 indices make 12 triangles.
    for (int t = 0; t < 12; ++t)
    {
        const int a = faces->m_pIndex[t * 3];
        const int b = faces->m_pIndex[t * 3 + 1];
        const int c = faces->m_pIndex[t * 3 + 2];
        const Vector3 n = cross(Vert(*box, b) - Vert(*box, a), Vert(*box, c) - Vert(*box, a));
        const Vector3 stored(box->m_pNormal[a * 3], box->m_pNormal[a * 3 + 1], box->m_pNormal[a * 3 + 2]);
        // This compares the winding with the stored normal, and the next check compares it with
        // the direction away from the box's centre at the origin. Both are needed: if winding and
        // normals were reversed together, the first alone would still pass.
        EXPECT_GT(dot(n, stored), 0.0f) << "triangle " << t;
        EXPECT_GT(dot(n, Vert(*box, a)), 0.0f) << "triangle " << t << " faces inwards";
    }
    delete box;
}

TEST(Geom, PlaneRowsAndStripJoins)
{
    // 2 x 2 cells give 3 x 3 vertices, numbered row by row from the top left, so vertex 8 is the
    // bottom right corner and carries the full texture scale (2, 3).
    CGeom* p = CGeom::CreatePlane(4, 2, 2, 2, 0xFFFFFFFF, 0.5f, false, 2, 3);
    // Row 0 is the +y edge; texture scaled.
    EXPECT_FLOAT_EQ(p->m_pVert[1], 1.0f);
    EXPECT_FLOAT_EQ(p->m_pVert[2], 0.5f);
    EXPECT_FLOAT_EQ(p->m_pVert[0], -2.0f);
    EXPECT_FLOAT_EQ(p->m_pTexCoord[8 * 2], 2.0f);
    EXPECT_FLOAT_EQ(p->m_pTexCoord[8 * 2 + 1], 3.0f);
    EXPECT_FLOAT_EQ(p->m_pNormal[2], 1.0f);
    const CSurface* s = p->m_vSurface[0];
    const std::vector<int> strip(s->m_pIndex, s->m_pIndex + s->m_nIndex);
    // The first row is 0 3 1 4 2 5 and the second 3 6 4 7 5 8. The 5 and 3 between them repeat the
    // neighbouring indices, making triangles without area that carry the strip to the next row
    // unseen.
    EXPECT_EQ(strip, (std::vector<int>{0, 3, 1, 4, 2, 5, 5, 3, 3, 6, 4, 7, 5, 8}));
    // From the sides 4 and 2: 16 + 4 = 20. The z offset plays no part.
    EXPECT_NEAR(p->m_fRadius, std::sqrt(20.0f), 1e-5);
    delete p;
    CGeom* f = CGeom::CreatePlane(4, 2, 2, 2, 0xFFFFFFFF, 0, true, 1, 1);
    // Repeating the first index shifts the strip by one, which reverses the winding of each
    // triangle after it, in line with the normal now pointing to -z.
    EXPECT_EQ(f->m_vSurface[0]->m_pIndex[0], 0);
    EXPECT_EQ(f->m_vSurface[0]->m_pIndex[1], 0);
    EXPECT_FLOAT_EQ(f->m_pNormal[2], -1.0f);
    delete f;
}

TEST(Geom, SphereAndCylinderShapes)
{
    // 8 slices give 9 vertices per ring, because the seam is stored twice, and 4 stacks give 5
    // rings. Vertex 2 * 9 therefore starts the equator and 4 * 9 the lower pole.
    CGeom* s = CGeom::CreateSphere(2, 1, 8, 4, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(s->m_fRadius, 2.0f);
    // Poles at +-b, the equator ring at radius a.
    EXPECT_FLOAT_EQ(s->m_pVert[2], 1.0f);
    EXPECT_FLOAT_EQ(s->m_pVert[(4 * 9) * 3 + 2], -1.0f);
    EXPECT_NEAR(s->m_pVert[(2 * 9) * 3], 2.0f, 1e-5);
    // The wire strip visits every vertex of the inner rings.
    const CSurface* wire = s->m_vSurfaceWire[0];
    std::set<int> seen(wire->m_pIndex, wire->m_pIndex + wire->m_nIndex);
    // Vertices 9 to 35 are the rings between the two poles. Collecting the indices in a set
    // ignores repeated visits.
    for (int v = 9; v < 4 * 9; ++v)
    {
        EXPECT_TRUE(seen.count(v)) << v;
    }
    delete s;
    CGeom* c = CGeom::CreateCylinder(1, 3, 4, 6, 1, 0xFFFFFFFF);
    // Distance from the centre to the wider rim: radius 3 and half height 2.
    EXPECT_NEAR(c->m_fRadius, std::sqrt(9.0f + 4.0f), 1e-5);
    // Top ring at +h/2 with radius r0, bottom at -h/2 with r1.
    EXPECT_FLOAT_EQ(c->m_pVert[2], 2.0f);
    EXPECT_FLOAT_EQ(c->m_pVert[0], 1.0f);
    // A ring of 6 slices has 7 vertices, so vertex 7 opens the lower ring.
    EXPECT_FLOAT_EQ(c->m_pVert[7 * 3 + 2], -2.0f);
    EXPECT_FLOAT_EQ(c->m_pVert[7 * 3], 3.0f);
    // Wider below: side normals lean upwards.
    EXPECT_GT(c->m_pNormal[2], 0.0f);
    // The bottom fan runs the other way round.
    const CSurface* top = c->m_vSurface[1];
    const CSurface* bottom = c->m_vSurface[2];
    // The sides use vertices 0 to 13. The top cap has its centre at 14 and its rim from 15, and
    // the bottom cap its centre at 21 and its rim up to 27. One fan counts upwards and the other
    // downwards, so that both face outwards.
    EXPECT_EQ(top->m_pIndex[1], 15);
    EXPECT_EQ(top->m_pIndex[2], 16);
    EXPECT_EQ(bottom->m_pIndex[1], 21 + 6);
    EXPECT_EQ(bottom->m_pIndex[2], 21 + 5);
    delete c;
}

TEST(Geom, ColouredGeometry)
{
    CGeom* axes = CGeom::CreateAxisXYZ(4);
    EXPECT_EQ(axes->m_pColor[2].r, 255);
    EXPECT_EQ(axes->m_pColor[1].r, 204);
    EXPECT_EQ(axes->m_pColor[6].b, 255);
    // Vertex 4 is the tip of the y axis, at the full length asked for.
    EXPECT_FLOAT_EQ(axes->m_pVert[4 * 3 + 1], 4.0f);
    EXPECT_FLOAT_EQ(axes->m_fRadius, 4.0f);
    // The axes carry colours but no normals, so they cannot be lit.
    EXPECT_FALSE(axes->HasNormals());
    delete axes;
    CGeom* rgb = CGeom::CreateBoxRGB(2, 2, 2);
    EXPECT_EQ(rgb->m_pColor[0].r, 0);
    EXPECT_EQ(rgb->m_pColor[7].g, 255);
    // A corner's colour follows its position: vertex 5 has x = 1 and red 255, y = -1 and green 0.
    EXPECT_EQ(rgb->m_pColor[5].r, 255);
    EXPECT_EQ(rgb->m_pColor[5].g, 0);
    EXPECT_EQ(rgb->m_pColor[5].b, 255);
    EXPECT_FLOAT_EQ(rgb->m_pVert[5 * 3], 1.0f);
    EXPECT_FLOAT_EQ(rgb->m_pVert[5 * 3 + 1], -1.0f);
    EXPECT_EQ(rgb->m_pColor[9].r, 255);
    EXPECT_EQ(rgb->m_pColor[9].g, 47);
    delete rgb;
    // Vertex colours start cyan.
    CGeom plain(3, GEOM_VERTEX | GEOM_COLOR);
    EXPECT_EQ(plain.m_pColor[2].r, 0);
    EXPECT_EQ(plain.m_pColor[2].g, 255);
    EXPECT_EQ(plain.m_pColor[2].a, 255);
    // Geometry built directly, without a generator, is drawn as points.
    EXPECT_EQ(plain.m_modeDraw, GLenum(GL_POINTS));
}

TEST(Geom, NormalWhiskersAndArrayOperations)
{
    CGeom* box = CGeom::CreateBox(2, 2, 2, 0xFFFFFFFF);
    CGeom* whiskers = CGeom::CreateGeomNormal(box, 0.5f);
    ASSERT_NE(whiskers, nullptr);
    EXPECT_EQ(whiskers->m_strName, "Geom-VertNormal");
    // Each of the box's 24 vertices gives one line with two ends.
    EXPECT_EQ(whiskers->m_nVert, 48);
    EXPECT_EQ(whiskers->m_modeDraw, GLenum(GL_LINES));
    EXPECT_EQ(whiskers->m_material.m_colorDiffuse, Color4f::m_skyblue);
    // The radius grows by the whisker length, so that it still encloses the tips.
    EXPECT_NEAR(whiskers->m_fRadius, box->m_fRadius + 0.5f, 1e-6);
    // Vertex 0 (-1, -1, -1), normal (0, 0, -1): its whisker ends at z = -1.5.
    EXPECT_FLOAT_EQ(whiskers->m_pVert[5], -1.5f);
    delete whiskers;

    box->FlipVerts(-1.0f, true);
    // Vertex 0's normal had z = -1, and the factor -1 turns it round.
    EXPECT_FLOAT_EQ(box->m_pNormal[2], 1.0f);
    EXPECT_FLOAT_EQ(box->m_pTexCoord[1], 0.0f);
    // Column 0 doubles u, and column 2 adds the offset (0.5, 0.25). Vertex 0 starts at u = 0.5, v
    // = 0, so it ends at u = 1.5, v = 0.25.
    Matrix3 m = Matrix3::identity();
    m.setCol0(Vector3(2, 0, 0));
    m.setCol2(Vector3(0.5f, 0.25f, 1));
    box->TransformTexUV(m);
    EXPECT_FLOAT_EQ(box->m_pTexCoord[0], 0.5f * 2 + 0.5f);
    EXPECT_FLOAT_EQ(box->m_pTexCoord[1], 0.25f);
    delete box;

    CGeom* axes = CGeom::CreateAxisXYZ(1);
    // Whiskers need normals, so a source without them gives null, as does a null source.
    EXPECT_EQ(CGeom::CreateGeomNormal(axes, 1), nullptr);
    EXPECT_EQ(CGeom::CreateGeomNormal(nullptr, 1), nullptr);
    delete axes;
}

TEST(Geom, MappingPlaneBySphereCopiesAWindow)
{
    CGeom* source = CGeom::CreatePlane(8, 8, 8, 8, 0xFFFFFFFF, 0, false, 1, 1);
    // A window of 2 x 2 cells needs 3 x 3 vertices, and the geometry must be allocated with that
    // size beforehand.
    CGeom window(3 * 3, GEOM_VERTEX | GEOM_TEXCOORD | GEOM_NORMAL);
    // Size and offset are counted in cells, x before y: the window starts at column 3, row 4 of
    // the source.
    EXPECT_TRUE(window.MappingPlaneBySphere(2, 2, 3, 4, source, 8, 8));
    // Window vertex (row 1, column 2) is source vertex (row 5, column 5).
    const int d = 1 * 3 + 2;
    // A source row has 9 vertices for its 8 cells.
    const int s = 5 * 9 + 5;
    EXPECT_FLOAT_EQ(window.m_pVert[d * 3], source->m_pVert[s * 3]);
    EXPECT_FLOAT_EQ(window.m_pVert[d * 3 + 1], source->m_pVert[s * 3 + 1]);
    // Texture coordinates span the window and not the source: the last of its columns gives u = 1,
    // the middle row v = 0.5.
    EXPECT_FLOAT_EQ(window.m_pTexCoord[d * 2], 1.0f);
    EXPECT_FLOAT_EQ(window.m_pTexCoord[d * 2 + 1], 0.5f);
    // Refusals leave everything as it was.
    const float before = window.m_pVert[0];
    // In turn: columns 7 to 9 run past the source's last column, 8; 3 x 2 cells need 12 vertices
    // where the window has 9; 7 x 8 cells do not match the source's 81 vertices; and there is no
    // source at all.
    EXPECT_FALSE(window.MappingPlaneBySphere(2, 2, 7, 0, source, 8, 8));
    EXPECT_FALSE(window.MappingPlaneBySphere(3, 2, 0, 0, source, 8, 8));
    EXPECT_FALSE(window.MappingPlaneBySphere(2, 2, 0, 0, source, 7, 8));
    EXPECT_FALSE(window.MappingPlaneBySphere(2, 2, 0, 0, nullptr, 8, 8));
    EXPECT_FLOAT_EQ(window.m_pVert[0], before);
    delete source;
}

TEST(Geom, SurfacesConvertIndicesOnce)
{
    CSurface s(4, GL_TRIANGLES);
    EXPECT_EQ(s.m_nIndex, 4);
    // The largest 16-bit value must stay 65535 when widened; treating it as signed would make it
    // -1.
    s.m_pIndex[3] = 65535;
    s.ConvertTypeToInteger();
    ASSERT_NE(s.m_pIndex32, nullptr);
    EXPECT_EQ(s.m_pIndex32[3], 65535);
    int32_t* first = s.m_pIndex32;
    // Changed after the first conversion to show that the second call keeps the existing array and
    // its old values. Indices must therefore be final before they are converted.
    s.m_pIndex[3] = 7;
    s.ConvertTypeToInteger();
    EXPECT_EQ(s.m_pIndex32, first);
    EXPECT_EQ(s.m_pIndex32[3], 65535);
    // A count of zero is allowed and allocates no index array.
    CSurface none(0, GL_LINES);
    EXPECT_EQ(none.m_pIndex, nullptr);
    EXPECT_EQ(none.m_nIndex, 0);
}

TEST(Geom, GeneratorsRefuseMoreVerticesThan16BitIndicesName)
{
    // 301 * 301 = 90601 vertices, more than the 65536 that 16-bit indices can name. The circle
    // below is refused because its two sides double 40000 to 80000.
    EXPECT_EQ(CGeom::CreatePlane(1, 1, 300, 300, 0xFFFFFFFF, 0, false, 1, 1), nullptr);
    EXPECT_EQ(CGeom::CreateSphere(1, 1, 1000, 1000, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(CGeom::CreateCylinder(1, 1, 1, 1000, 1000, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(CGeom::CreateCircle(1, 40000, 2, 0xFFFFFFFF), nullptr);
    // The largest plane that fits: 256 x 256 vertices.
    CGeom* big = CGeom::CreatePlane(1, 1, 255, 255, 0xFFFFFFFF, 0, false, 1, 1);
    ASSERT_NE(big, nullptr);
    // 256 * 256 = 65536 vertices, so the highest index is exactly the 16-bit maximum.
    EXPECT_EQ(MaxIndex(*big), 65535);
    delete big;
}
