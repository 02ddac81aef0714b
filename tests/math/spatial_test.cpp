// The engine's matrix helpers, angle wrapping, line-sphere intersection and colours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/math/color.h"
#include "engine/math/spatial.h"

using namespace Vantor3D;

namespace
{

// Checks the engine's math helpers against results worked out by hand or against properties that
// must hold, such as a mirror applied twice giving the identity. The matrix helpers write into a
// matrix or vector passed by reference, so most tests fill an output first and then probe it with
// a point or single elements. Tests share no mutable state and can run in any order. Tolerances
// carry meaning: exact comparison is used where values are only moved, negated or picked, and a
// small tolerance where arithmetic rounds.
const float kPi = 3.14159265358979f;

// Indices go column first, then row, as getElem takes them. EXPECT_NEAR does not stop the test, so
// one call reports every differing element, and a tolerance of 0 demands equal values.
void ExpectMatrixEq(const Matrix4& a, const Matrix4& b, float tol)
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(a.getElem(c, r), b.getElem(c, r), tol) << "col " << c << " row " << r;
        }
    }
}

} // namespace

// The source holds 1 to 16, so a value names its index plus one. In the 4x4 case column 1 starts
// at f[4], which is 5. The 3x3 case reads nine tightly packed floats, so column 1 starts at f[3],
// which is 4, and the last element is f[8], which is 9.
TEST(Spatial, SetMatrixCopiesColumnMajor)
{
    float f[16];
    for (int i = 0; i < 16; ++i)
    {
        f[i] = float(i + 1);
    }
    Matrix4 m;
    SetMatrix4(m, f);
    EXPECT_EQ(m.getCol0().getX(), 1.0f);
    EXPECT_EQ(m.getCol1().getX(), 5.0f);
    EXPECT_EQ(m.getCol3().getW(), 16.0f);
    Matrix3 m3;
    SetMatrix3(m3, f);
    EXPECT_EQ(m3.getCol1().getX(), 4.0f);
    EXPECT_EQ(m3.getCol2().getZ(), 9.0f);
}

// A light with w = 0 is a direction. The projected w is the dot product of plane and light, here
// 0.9, not 1, so x and y mean nothing until divided by w.
TEST(Spatial, ShadowOfParallelLightLandsOnPlane)
{
    const Vector4 light(0.3f, -0.2f, 0.9f, 0.0f);
    const Vector4 plane(0.0f, 0.0f, 1.0f, 0.0f);
    Matrix4 m;
    SetMatrixShadowProjection(m, light, plane);
    const Vector4 p = m * Vector4(2.0f, 3.0f, 4.0f, 1.0f);
    EXPECT_NEAR(p.getZ(), 0.0f, 1e-6f);
    EXPECT_NEAR(p.getW(), light.getZ(), 1e-6f);
    // Moved against the light direction by z / Lz.
    EXPECT_NEAR(p.getX() / p.getW(), 2.0f - 4.0f * 0.3f / 0.9f, 1e-5f);
    // 3 + 4 * 0.2 / 0.9 is about 3.889; the sign is plus because the light's y is negative.
    EXPECT_NEAR(p.getY() / p.getW(), 3.0f + 4.0f * 0.2f / 0.9f, 1e-5f);
}

// With w = 1 the light is a position. From (1, 2, 10) through (3, -1, 4) the ray falls 6 in z per
// step and needs 9 to reach z = 1, so it runs 1.5 steps and lands at (4, -2.5, 1).
TEST(Spatial, ShadowOfPointLightIsOnTheLineFromTheLight)
{
    const Vector4 light(1.0f, 2.0f, 10.0f, 1.0f);
    const Vector4 plane(0.0f, 0.0f, 1.0f, -1.0f);  // z = 1
    Matrix4 m;
    SetMatrixShadowProjection(m, light, plane);
    const Vector4 h = m * Vector4(3.0f, -1.0f, 4.0f, 1.0f);
    const Vector3 s = h.getXYZ() / h.getW();
    EXPECT_NEAR(s.getZ(), 1.0f, 1e-5f);
    // The light, the point and the shadow are on one line.
    const Vector3 toPoint = Vector3(3.0f, -1.0f, 4.0f) - light.getXYZ();
    const Vector3 toShadow = s - light.getXYZ();
    // The cross product of parallel vectors is zero, which tests collinearity without computing
    // the shadow point by hand.
    EXPECT_NEAR(length(cross(toPoint, toShadow)), 0.0f, 1e-3f);
}

// The plane is stored as a unit normal and an offset, with n.p + w = 0 on the plane, so z = 2 has
// w = -2. Height 5 is 3 above it and reflects to 3 below, z = -1.
TEST(Spatial, MirrorReflectsThroughPlane)
{
    const Vector4 plane(0.0f, 0.0f, 1.0f, -2.0f);  // z = 2
    Matrix4 m;
    SetMatrixByMirrorPlane(m, plane);
    const Vector4 p = m * Point3(1.0f, 2.0f, 5.0f);
    EXPECT_NEAR(p.getX(), 1.0f, 1e-6f);
    EXPECT_NEAR(p.getY(), 2.0f, 1e-6f);
    EXPECT_NEAR(p.getZ(), -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.getW(), 1.0f);
    ExpectMatrixEq(m * m, Matrix4::identity(), 1e-6f);
    // An oblique plane: a point on it stays.
    const Vector3 n = normalize(Vector3(1.0f, 1.0f, 1.0f));
    // With a unit normal and w = -1 the plane lies at distance 1 along n, so the point n * 1 is on
    // it.
    const Vector4 oblique(n, -1.0f);
    SetMatrixByMirrorPlane(m, oblique);
    const Point3 on(n * 1.0f);
    const Vector4 q = m * on;
    EXPECT_NEAR(q.getX(), on.getX(), 1e-6f);
    EXPECT_NEAR(q.getZ(), on.getZ(), 1e-6f);
}

// The normals include both directions of an axis and one close to X. A tangent built by a cross
// product with a fixed axis collapses to zero length when the normal is parallel to that axis, so
// these are the cases to keep when the helper changes.
TEST(Spatial, TangentFrameIsOrthonormal)
{
    const Vector3 normals[] = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1),
                               normalize(Vector3(0.3f, 0.5f, -0.8f)), normalize(Vector3(0.995f, 0.1f, 0.0f)),
                               Vector3(0, 1, 0)};
    for (const Vector3& n : normals)
    {
        Vector3 t;
        Vector3 b;
        SetTangentBinormalByNormal(t, b, n);
        EXPECT_NEAR(length(t), 1.0f, 1e-5f);
        EXPECT_NEAR(length(b), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(t, n), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(b, n), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(t, b), 0.0f, 1e-5f);
        // Right-handed: b = n x t.
        const Vector3 c = cross(n, t);
        // Two unit vectors have a dot product of 1 only when they coincide; a left-handed frame
        // would give -1.
        EXPECT_NEAR(dot(c, b), 1.0f, 1e-5f);
    }
}

TEST(Spatial, PlaneCarriedByRigidTransform)
{
    const Matrix4 m = Matrix4::translation(Vector3(1, 2, 3)) * Matrix4::rotation(0.7f, normalize(Vector3(1, -1, 2)));
    // orthoInverse is valid only for rotation plus translation, so m must stay free of scale and
    // shear.
    const Matrix4 n = orthoInverse(m);
    const Vector4 plane(0.0f, 0.0f, 1.0f, -4.0f);
    // The plane is transformed in place, so a copy is passed in and read back.
    Vector4 moved = plane;
    SetPlaneByTransform(moved, m, n);
    // A point on the plane, carried by m, is on the moved plane.
    const Point3 samples[] = {Point3(0, 0, 4), Point3(3, -2, 4), Point3(-5, 7, 4)};
    for (const Point3& p : samples)
    {
        const Vector4 q = m * p;
        // All samples have z = 4 and satisfy the original plane; after the move n.q + w must still
        // be zero.
        EXPECT_NEAR(dot(moved.getXYZ(), q.getXYZ()) + moved.getW(), 0.0f, 1e-4f);
    }
}

// There is no dead zone around zero: -0.001 already gives -1. Negative zero compares equal to zero
// and counts as zero.
TEST(Spatial, Sign)
{
    EXPECT_EQ(sgn(3.0f), 1.0f);
    EXPECT_EQ(sgn(-0.001f), -1.0f);
    EXPECT_EQ(sgn(0.0f), 0.0f);
    EXPECT_EQ(sgn(-0.0f), 0.0f);
}

// The expected matrices multiply the turn on the right, so it is about the local axis and the
// translation (4, 5, 6) is unaffected.
TEST(Spatial, QuarterAndHalfTurns)
{
    const Matrix4 base = Matrix4::translation(Vector3(4, 5, 6)) * Matrix4::rotationZ(0.3f);
    Matrix4 m = base;
    RotMatrix_X_90deg(m, true);
    ExpectMatrixEq(m, base * Matrix4::rotationX(kPi / 2), 1e-6f);
    m = base;
    RotMatrix_X_90deg(m, false);
    ExpectMatrixEq(m, base * Matrix4::rotationX(-kPi / 2), 1e-6f);
    RotMatrix_X_90deg(m, true);
    // Undoing the quarter turn must restore base exactly, hence tolerance 0. Building the turn
    // from a rounded sine and cosine could break this.
    ExpectMatrixEq(m, base, 0.0f);
    m = base;
    RotMatrix_Z_180deg(m);
    ExpectMatrixEq(m, base * Matrix4::rotationZ(kPi), 1e-6f);
}

// The first remap makes the columns -old 1, old 2 and -old 0, so the x values 1, 4, 7 become -4,
// 7, -1. The second must undo it exactly.
TEST(Spatial, AxisRemapsAreInverse)
{
    const Matrix3 start(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9.5f));
    Matrix3 m = start;
    RotMatrix_nYpZnX(m);
    EXPECT_EQ(m.getCol0().getX(), -4.0f);
    EXPECT_EQ(m.getCol1().getX(), 7.0f);
    EXPECT_EQ(m.getCol2().getX(), -1.0f);
    RotMatrix_nZnXpY(m);
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            EXPECT_EQ(m.getElem(c, r), start.getElem(c, r));
        }
    }
}

// Angles several turns out must be wrapped fully: -6 pi - 0.25 needs three turns added to reach
// -0.25. Both ends of the range stay as they are, so pi and -pi are not merged.
TEST(Spatial, NormalizeAngle)
{
    struct Case
    {
        float in;
        float out;
    };
    const Case cases[] = {
        {3.0f * kPi / 2.0f, -kPi / 2.0f},
        {-3.0f * kPi / 2.0f, kPi / 2.0f},
        {3.1415927f, 3.1415927f},
        {-3.1415927f, -3.1415927f},
        {0.5f, 0.5f},
        {2.0f * kPi + 0.25f, 0.25f},
        {-6.0f * kPi - 0.25f, -0.25f},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(NormalizeAngle(c.in), c.out, 2e-6f) << c.in;
    }
    // The test is strictly greater: exactly 3.1415927 is kept as it is.
    EXPECT_EQ(NormalizeAngle(3.1415927f), 3.1415927f);
}

TEST(Spatial, Swap)
{
    float a = 1.0f;
    float b = 2.0f;
    SWAP(a, b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(Spatial, IntersectLineSphere)
{
    // Starting values outside the sphere make an output that was never written fail the checks.
    Vector3 p1(9, 9, 9);
    Vector3 p2(9, 9, 9);
    // Through the centre along +x from the left.
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(-5, 0, 0), Vector3(-4, 0, 0), 2.0f), 2);
    // The two points define an endless line, not a segment: -5 and -4 both lie outside the sphere,
    // yet the hits at -2 and 2 are found.
    EXPECT_NEAR(p1.getX(), -2.0f, 1e-5f);
    EXPECT_NEAR(p2.getX(), 2.0f, 1e-5f);
    // Reversed direction: p1 is still the nearer one along a -> b.
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(5, 0, 0), Vector3(4, 0, 0), 2.0f), 2);
    EXPECT_NEAR(p1.getX(), 2.0f, 1e-5f);
    // Tangent.
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(-5, 2, 0), Vector3(5, 2, 0), 2.0f), 1);
    EXPECT_NEAR(p1.getY(), 2.0f, 1e-5f);
    // A tangent returns 1 but still fills both outputs with the same point.
    EXPECT_NEAR(p1.getX(), p2.getX(), 1e-5f);
    // Miss: the outputs are untouched.
    p1 = Vector3(7, 7, 7);
    p2 = Vector3(8, 8, 8);
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(-5, 3, 0), Vector3(5, 3, 0), 2.0f), 0);
    EXPECT_EQ(p1.getX(), 7.0f);
    EXPECT_EQ(p2.getX(), 8.0f);
    // No direction.
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(1, 1, 1), Vector3(1, 1, 1), 5.0f), 0);
    // The start (1, 1, 1) is inside the sphere, but equal points give no direction, so the result
    // is 0 and the outputs stay.
    EXPECT_EQ(p1.getX(), 7.0f);
}

// The line runs along z through the centre, so the hits are 30 - 3 and 30 + 3.
TEST(Spatial, IntersectLineSphereWithCentre)
{
    Vector3 p1(7, 7, 7);
    Vector3 p2(8, 8, 8);
    const Vector3 c(10, 20, 30);
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(10, 20, 0), Vector3(10, 20, 1), c, 3.0f), 2);
    EXPECT_NEAR(p1.getZ(), 27.0f, 1e-4f);
    EXPECT_NEAR(p2.getZ(), 33.0f, 1e-4f);
    EXPECT_NEAR(p1.getX(), 10.0f, 1e-4f);
    // A miss leaves them untranslated.
    p1 = Vector3(7, 7, 7);
    p2 = Vector3(8, 8, 8);
    EXPECT_EQ(IntersectLineSphere(p1, p2, Vector3(0, 0, 0), Vector3(0, 0, 1), c, 3.0f), 0);
    EXPECT_EQ(p1.getX(), 7.0f);
    EXPECT_EQ(p2.getZ(), 8.0f);
}

TEST(Color, NamedColours)
{
    struct Case
    {
        const Color4f& c;
        float r, g, b;
    };
    const Case cases[] = {
        {Color4f::m_white, 1, 1, 1},    {Color4f::m_lightgray, 0.75f, 0.75f, 0.75f},
        {Color4f::m_gray, 0.5f, 0.5f, 0.5f}, {Color4f::m_darkgray, 0.25f, 0.25f, 0.25f},
        {Color4f::m_black, 0, 0, 0},    {Color4f::m_red, 1, 0, 0},
        {Color4f::m_green, 0, 1, 0},    {Color4f::m_blue, 0, 0, 1},
        {Color4f::m_yellow, 1, 1, 0},   {Color4f::m_skyblue, 0, 1, 1},
        {Color4f::m_purple, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.c.r, c.r);
        EXPECT_EQ(c.c.g, c.g);
        EXPECT_EQ(c.c.b, c.b);
        EXPECT_EQ(c.c.a, 1.0f);
    }
}

TEST(Color, FromPackedInteger)
{
    Color4f c;
    // Red is the lowest byte and alpha the highest: 0x80 is alpha 128, 0xFF is blue.
    c = 0x80FF0000u;
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    const Color4f red(0xFF0000FFu);
    EXPECT_EQ(red, Color4f::m_red);
    // The packed order is the byte order of ColorRGBA on this machine.
    const ColorRGBA bytes(red);
    uint32_t raw = 0;
    static_assert(sizeof(ColorRGBA) == 4, "ColorRGBA is four bytes");
    std::memcpy(&raw, &bytes, 4);
    EXPECT_EQ(raw, 0xFF0000FFu);
    EXPECT_EQ(bytes.ToPacked(), 0xFF0000FFu);
}

TEST(Color, FromVector4)
{
    Color4f c;
    c = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.a, 0.4f);
    EXPECT_EQ(c.ToVector4().getZ(), 0.3f);
}

// Scaling by 255 rounds to nearest: 0.5 gives 127.5 and becomes 128, 0.0019 gives 0.48 and becomes
// 0, 0.002 gives 0.51 and becomes 1. NaN must be caught before the cast, since converting it to an
// integer is undefined in C++.
TEST(Color, ToBytesRoundsAndClamps)
{
    ColorRGBA b;
    b = Color4f(1.2f, -0.3f, 0.5f, 1.0f);
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 0);
    EXPECT_EQ(b.b, 128);
    EXPECT_EQ(b.a, 255);
    b = Color4f(0.0019f, 0.002f, 254.4f / 255.0f, NAN);
    EXPECT_EQ(b.r, 0);
    EXPECT_EQ(b.g, 1);
    EXPECT_EQ(b.b, 254);
    EXPECT_EQ(b.a, 0);
}

// The bounds may come in either order, and each channel is clamped on its own.
TEST(Color, ClampInEitherOrder)
{
    Color4f a(-1.0f, 0.5f, 2.0f, 1.0f);
    Color4f b = a;
    a.ClampColor(0.0f, 1.0f);
    b.ClampColor(1.0f, 0.0f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, Color4f(0.0f, 0.5f, 1.0f, 1.0f));
    Color4f c(0.1f, 0.9f, 0.5f, 0.3f);
    c.ClampColor(0.25f, 0.75f);
    EXPECT_EQ(c, Color4f(0.25f, 0.75f, 0.5f, 0.3f));
}

TEST(Color, Vert2Length)
{
    EXPECT_FLOAT_EQ(Vert2(3.0f, -4.0f).Length(), 5.0f);
    EXPECT_EQ(Vert2().Length(), 0.0f);
}
