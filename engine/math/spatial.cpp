/*
 * Builds and edits matrices, planes and angles, and intersects lines with spheres. Matrices act on
 * column vectors, so the axis remaps only exchange and negate columns. Results go mostly into
 * reference parameters, and functions that overwrite their input take copies or finish their reads
 * first.
 */
#include "engine/math/spatial.h"

#include <cmath>

namespace Vantor3D
{

void SetMatrix4(Matrix4& out, const float* m)
{
    for (int col = 0; col < 4; ++col)
    {
        out.setCol(col, Vector4(m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]));
    }
}

void SetMatrix3(Matrix3& out, const float* m)
{
    for (int col = 0; col < 3; ++col)
    {
        out.setCol(col, Vector3(m[col * 3], m[col * 3 + 1], m[col * 3 + 2]));
    }
}

// Computes d * I - light * transpose(plane), which sends points on the plane to d times
// themselves. For plane (0, 1, 0, 0) and light (0, 10, 0, 1), d is 10 and point (1, 5, 0) maps to
// (10, 0, 0, 5), which is (2, 0, 0) after the divide by w.
void SetMatrixShadowProjection(Matrix4& out, const Vector4& light, const Vector4& plane)
{
    const float d = dot(plane, light);
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            const float diagonal = (row == col) ? d : 0.0f;
            out.setElem(col, row, diagonal - light[row] * plane[col]);
        }
    }
}

// Subtracts twice the signed distance along the normal. Plane (0, 1, 0, -2) gives y' = -y + 4, so
// height 5 lands at -1.
void SetMatrixByMirrorPlane(Matrix4& out, const Vector4& plane)
{
    const float a = plane.getX();
    const float b = plane.getY();
    const float c = plane.getZ();
    const float d = plane.getW();
    out = Matrix4::identity();
    out.setRow(0, Vector4(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, -2.0f * a * d));
    out.setRow(1, Vector4(-2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, -2.0f * b * d));
    out.setRow(2, Vector4(-2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, -2.0f * c * d));
}

void SetTangentBinormalByNormal(Vector3& tangent, Vector3& binormal, const Vector3& normal)
{
    // The seed must not be parallel to the normal; X is replaced by Z near the X axis.
    if (normal.getX() >= 0.99f)
    {
        tangent = Vector3(0.0f, 0.0f, -1.0f);
    }
    else if (normal.getX() <= -0.99f)
    {
        tangent = Vector3(0.0f, 0.0f, 1.0f);
    }
    else
    {
        tangent = Vector3(normal.getZ() > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    }
    // The seed is only a rough direction, so the binormal needs normalizing. The second cross
    // product takes two perpendicular unit vectors and is already of unit length.
    binormal = normalize(cross(normal, tangent));
    tangent = cross(binormal, normal);
}

void SetPlaneByTransform(Vector4& plane, const Matrix4& m, const Matrix4& n)
{
    const Vector3 normal = m.getUpper3x3() * plane.getXYZ();
    // Taken from the old plane before it is overwritten. Moving y = 0 up by 3 gives n the
    // translation (0, -3, 0), hence d = -3.
    const float d = dot(plane, n.getCol3());
    plane = Vector4(normal, d);
}

float sgn(float v)
{
    if (v > 0.0f)
    {
        return 1.0f;
    }
    if (v < 0.0f)
    {
        return -1.0f;
    }
    return 0.0f;
}

void RotMatrix_X_90deg(Matrix4& m, bool positive)
{
    const float s = positive ? 1.0f : -1.0f;
    // Both columns are copied first, since setting one would destroy the source of the other.
    const Vector4 col1 = m.getCol1();
    const Vector4 col2 = m.getCol2();
    m.setCol1(col2 * s);
    m.setCol2(col1 * -s);
}

void RotMatrix_Z_180deg(Matrix4& m)
{
    m.setCol0(-m.getCol0());
    m.setCol1(-m.getCol1());
}

void RotMatrix_nYpZnX(Matrix3& m)
{
    const Vector3 col0 = m.getCol0();
    const Vector3 col1 = m.getCol1();
    const Vector3 col2 = m.getCol2();
    m.setCol0(-col1);
    m.setCol1(col2);
    m.setCol2(-col0);
}

void RotMatrix_nZnXpY(Matrix3& m)
{
    const Vector3 col0 = m.getCol0();
    const Vector3 col1 = m.getCol1();
    const Vector3 col2 = m.getCol2();
    m.setCol0(-col2);
    m.setCol1(-col0);
    m.setCol2(col1);
}

float NormalizeAngle(float radians)
{
    // The divisor is 2 pi as a float, the remainder taken in double.
    float r = static_cast<float>(std::fmod(static_cast<double>(radians), 6.2831854820251465));
    // fmod leaves a value smaller than one full turn with the sign of the input, so a single
    // correction suffices: 4.0 becomes about -2.283.
    if (r > 3.1415927f)
    {
        r -= 6.2831855f;
    }
    else if (r < -3.1415927f)
    {
        r += 6.2831855f;
    }
    return r;
}

void SWAP(float& a, float& b)
{
    const float t = a;
    a = b;
    b = t;
}

// Solves t * t + 2 * f * t + |a|^2 - radius^2 = 0 along the unit direction. With a = (-5, 0, 0), b
// = (-4, 0, 0) and radius 1, f is -5 and g is 1, so the hits lie at t = 4 and 6: x = -1 and 1. p1
// must not be the same object as a, which is read again for p2.
int IntersectLineSphere(Vector3& p1, Vector3& p2, const Vector3& a, const Vector3& b, float radius)
{
    const float len = length(b - a);
    // Two equal points give no direction, hence no line.
    if (!(len > 0.0f))
    {
        return 0;
    }
    const Vector3 dir = (b - a) / len;
    const float f = dot(dir, a);
    const float disc = f * f - (lengthSqr(a) - radius * radius);
    // Written as a negation so that a NaN also counts as a miss.
    if (!(disc >= 0.0f))
    {
        return 0;
    }
    const float g = std::sqrt(disc);
    p1 = a + dir * (-f - g);
    p2 = a + dir * (g - f);
    return (g <= 1.19e-7f) ? 1 : 2;
}

int IntersectLineSphere(Vector3& p1, Vector3& p2, const Vector3& a, const Vector3& b, const Vector3& centre,
                        float radius)
{
    // Shifts the line so that the sphere sits at the origin, then moves the hits back.
    const int hits = IntersectLineSphere(p1, p2, a - centre, b - centre, radius);
    if (hits > 0)
    {
        p1 += centre;
        p2 += centre;
    }
    return hits;
}

} // namespace Vantor3D
