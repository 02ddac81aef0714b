#pragma once
// 4x4 matrices: four Vector4 columns, 16 contiguous floats in the order GL takes them with
// transpose false. Also the camera builders: look-at, perspective, frustum and orthographic.

#include "platform/vectormath/mat_aos.h"

namespace Vectormath
{
namespace Aos
{

// Column 3 carries the translation and row 3 the homogeneous part. An affine matrix keeps row 3 at
// (0, 0, 0, 1); perspective and frustum do not, so their products need a divide by w afterwards.
class Matrix4
{
public:
    // Sets no values itself: the elements are whatever Vector4's default constructor leaves, so
    // write every column or row before reading, as lookAt does with its four setRow calls.
    Matrix4() = default;
    Matrix4(const Vector4& col0, const Vector4& col1, const Vector4& col2, const Vector4& col3)
        : mCol{col0, col1, col2, col3}
    {
    }
    // The w values 0, 0, 0, 1 form the bottom row that an affine transform leaves implicit, so
    // products with full 4x4 matrices come out right.
    explicit Matrix4(const Transform3& t)
        : mCol{Vector4(t.getCol0(), 0.0f), Vector4(t.getCol1(), 0.0f), Vector4(t.getCol2(), 0.0f),
               Vector4(t.getCol3(), 1.0f)}
    {
    }
    Matrix4(const Matrix3& tfrm, const Vector3& translateVec)
        : mCol{Vector4(tfrm.getCol0(), 0.0f), Vector4(tfrm.getCol1(), 0.0f), Vector4(tfrm.getCol2(), 0.0f),
               Vector4(translateVec, 1.0f)}
    {
    }
    // The quaternion must have unit length, since the Matrix3 conversion does not normalise it.
    Matrix4(const Quat& unitQuat, const Vector3& translateVec) : Matrix4(Matrix3(unitQuat), translateVec) {}
    // All four columns are built from the same scalar, so Matrix4(1.0f) is not the identity; use
    // identity() for that.
    explicit Matrix4(float scalar) : mCol{Vector4(scalar), Vector4(scalar), Vector4(scalar), Vector4(scalar)} {}

    // Column 3 is left alone, so the translation survives a change of rotation or scale.
    Matrix4& setUpper3x3(const Matrix3& m)
    {
        mCol[0].setXYZ(m.getCol0());
        mCol[1].setXYZ(m.getCol1());
        mCol[2].setXYZ(m.getCol2());
        return *this;
    }
    const Matrix3 getUpper3x3() const { return Matrix3(mCol[0].getXYZ(), mCol[1].getXYZ(), mCol[2].getXYZ()); }
    Matrix4& setTranslation(const Vector3& v)
    {
        mCol[3].setXYZ(v);
        return *this;
    }
    const Vector3 getTranslation() const { return mCol[3].getXYZ(); }
    Matrix4& setCol0(const Vector4& v)
    {
        mCol[0] = v;
        return *this;
    }
    Matrix4& setCol1(const Vector4& v)
    {
        mCol[1] = v;
        return *this;
    }
    Matrix4& setCol2(const Vector4& v)
    {
        mCol[2] = v;
        return *this;
    }
    Matrix4& setCol3(const Vector4& v)
    {
        mCol[3] = v;
        return *this;
    }
    const Vector4 getCol0() const { return mCol[0]; }
    const Vector4 getCol1() const { return mCol[1]; }
    const Vector4 getCol2() const { return mCol[2]; }
    const Vector4 getCol3() const { return mCol[3]; }
    Matrix4& setCol(int col, const Vector4& v)
    {
        mCol[col] = v;
        return *this;
    }
    const Vector4 getCol(int col) const { return mCol[col]; }
    // Storage is by column, so a row is scattered: element col of v goes into column col. The row
    // index is not range checked.
    Matrix4& setRow(int row, const Vector4& v)
    {
        for (int col = 0; col < 4; ++col)
        {
            mCol[col].setElem(row, v[col]);
        }
        return *this;
    }
    const Vector4 getRow(int row) const { return Vector4(mCol[0][row], mCol[1][row], mCol[2][row], mCol[3][row]); }
    // Yields a reference into the matrix, so m[3][0] names the x translation, column first. The
    // const overload returns a copy of the column instead. Neither checks the index.
    Vector4& operator[](int col) { return mCol[col]; }
    const Vector4 operator[](int col) const { return mCol[col]; }
    Matrix4& setElem(int col, int row, float value)
    {
        mCol[col].setElem(row, value);
        return *this;
    }
    float getElem(int col, int row) const { return mCol[col].getElem(row); }

    Matrix4 operator+(const Matrix4& m) const
    {
        return Matrix4(mCol[0] + m.mCol[0], mCol[1] + m.mCol[1], mCol[2] + m.mCol[2], mCol[3] + m.mCol[3]);
    }
    Matrix4 operator-(const Matrix4& m) const
    {
        return Matrix4(mCol[0] - m.mCol[0], mCol[1] - m.mCol[1], mCol[2] - m.mCol[2], mCol[3] - m.mCol[3]);
    }
    Matrix4 operator-() const { return Matrix4(-mCol[0], -mCol[1], -mCol[2], -mCol[3]); }
    Matrix4 operator*(float s) const { return Matrix4(mCol[0] * s, mCol[1] * s, mCol[2] * s, mCol[3] * s); }
    // A sum of columns weighted by the elements of v; the Vector3 and Point3 overloads are the
    // same sum with w fixed at 0 and 1.
    Vector4 operator*(const Vector4& v) const
    {
        return mCol[0] * v.getX() + mCol[1] * v.getY() + mCol[2] * v.getZ() + mCol[3] * v.getW();
    }
    // A direction (w = 0): the translation does not apply.
    Vector4 operator*(const Vector3& v) const
    {
        return mCol[0] * v.getX() + mCol[1] * v.getY() + mCol[2] * v.getZ();
    }
    // A position (w = 1).
    Vector4 operator*(const Point3& p) const
    {
        return mCol[0] * p.getX() + mCol[1] * p.getY() + mCol[2] * p.getZ() + mCol[3];
    }
    // Each column of m is carried through this matrix, which is why m acts first when the product
    // is applied to a vector.
    Matrix4 operator*(const Matrix4& m) const
    {
        return Matrix4(*this * m.mCol[0], *this * m.mCol[1], *this * m.mCol[2], *this * m.mCol[3]);
    }
    // Widens t to 4x4 first, so this matrix may be a projection and the result keeps its bottom
    // row.
    Matrix4 operator*(const Transform3& t) const { return *this * Matrix4(t); }
    Matrix4& operator+=(const Matrix4& m)
    {
        *this = *this + m;
        return *this;
    }
    Matrix4& operator-=(const Matrix4& m)
    {
        *this = *this - m;
        return *this;
    }
    Matrix4& operator*=(float s)
    {
        *this = *this * s;
        return *this;
    }
    // The product is completed in a temporary before the assignment, so m *= m reads unmodified
    // elements throughout.
    Matrix4& operator*=(const Matrix4& m)
    {
        *this = *this * m;
        return *this;
    }
    Matrix4& operator*=(const Transform3& t)
    {
        *this = *this * t;
        return *this;
    }

    static Matrix4 identity()
    {
        return Matrix4(Vector4::xAxis(), Vector4::yAxis(), Vector4::zAxis(), Vector4::wAxis());
    }
    static Matrix4 rotationX(float radians) { return Matrix4(Matrix3::rotationX(radians), Vector3(0.0f)); }
    static Matrix4 rotationY(float radians) { return Matrix4(Matrix3::rotationY(radians), Vector3(0.0f)); }
    static Matrix4 rotationZ(float radians) { return Matrix4(Matrix3::rotationZ(radians), Vector3(0.0f)); }
    static Matrix4 rotationZYX(const Vector3& radiansXYZ)
    {
        return Matrix4(Matrix3::rotationZYX(radiansXYZ), Vector3(0.0f));
    }
    // unitVec must have unit length; the angle is in radians.
    static Matrix4 rotation(float radians, const Vector3& unitVec)
    {
        return Matrix4(Matrix3::rotation(radians, unitVec), Vector3(0.0f));
    }
    static Matrix4 rotation(const Quat& unitQuat) { return Matrix4(Matrix3(unitQuat), Vector3(0.0f)); }
    static Matrix4 scale(const Vector3& s) { return Matrix4(Matrix3::scale(s), Vector3(0.0f)); }
    static Matrix4 translation(const Vector3& v) { return Matrix4(Matrix3::identity(), v); }

    // World to eye space for an eye looking from eyePos at lookAtPos: the eye's -Z points at the
    // target and its +Y lies in the plane of up and the view direction. Coincident points or an
    // up vector along the view direction leave no frame to build; the result is then the
    // translation to the eye with the world's axes, so no non-finite number escapes.
    static Matrix4 lookAt(const Point3& eyePos, const Point3& lookAtPos, const Vector3& upVec)
    {
        // Points from the target towards the eye, because the eye looks down its own -Z and this
        // becomes +Z.
        const Vector3 back = eyePos - lookAtPos;
        const float backLen = length(back);
        const Vector3 side = cross(upVec, back);
        const float sideLen = length(side);
        const Vector3 eye(eyePos);
        // sideLen equals |up| * |back| * sin(angle), so the second test compares the sine of the
        // angle with 1e-12 whatever the scale of the scene. A zero up vector fails it too. The
        // negated comparisons also send NaN lengths to the fallback, since any comparison with NaN
        // is false.
        if (!(backLen > 0.0f) || !(sideLen > 1e-12f * backLen * length(upVec)))
        {
            return translation(-eye);
        }
        // The divisions come after the guard, so neither length is zero here.
        const Vector3 z = back / backLen;
        const Vector3 x = side / sideLen;
        // z and x are already unit length and perpendicular, so y needs no normalising. With up
        // (0, 1, 0) and back (0, 0, 5), side is (5, 0, 0), x is (1, 0, 0) and y comes out as (0,
        // 1, 0).
        const Vector3 y = cross(z, x);
        // The inverse of the eye frame [x, y, z, eye]: its rows are the axes.
        Matrix4 m;
        // The last element moves the eye to the origin. For an eye at (0, 0, 5) looking at the
        // origin, row 2 is (0, 0, 1, -5), so the target lands at z = -5, in front of the eye.
        m.setRow(0, Vector4(x, -dot(x, eye)));
        m.setRow(1, Vector4(y, -dot(y, eye)));
        m.setRow(2, Vector4(z, -dot(z, eye)));
        m.setRow(3, Vector4::wAxis());
        return m;
    }
    // Maps eye z from -zNear..-zFar to -1..1 after the divide by w, where w is -z. aspect is width
    // over height. zNear and zFar are positive distances and must differ, or rangeInv is infinite.
    static Matrix4 perspective(float fovyRadians, float aspect, float zNear, float zFar)
    {
        // tan(pi/2 - fovy/2) is the cotangent of half the vertical angle; a 90 degree view gives
        // 1.
        const float f = std::tan(1.5707963267948966f - 0.5f * fovyRadians);
        // With zNear 1 and zFar 3 this is -0.5, so the z terms are -2 and -3. A point at z = -1
        // gives 2 - 3 = -1 over w 1, and one at z = -3 gives 6 - 3 = 3 over w 3, which is 1.
        const float rangeInv = 1.0f / (zNear - zFar);
        return Matrix4(Vector4(f / aspect, 0.0f, 0.0f, 0.0f), Vector4(0.0f, f, 0.0f, 0.0f),
                       Vector4(0.0f, 0.0f, (zNear + zFar) * rangeInv, -1.0f),
                       Vector4(0.0f, 0.0f, zNear * zFar * rangeInv * 2.0f, 0.0f));
    }
    // The four sides are measured on the near plane and may be off centre; opposite bounds must
    // differ.
    static Matrix4 frustum(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        const float w = 1.0f / (right - left);
        const float h = 1.0f / (top - bottom);
        const float d = 1.0f / (zNear - zFar);
        // The (right + left) * w term sits in the z column so that the divide by w turns it into a
        // constant shift. With left -1, right 3 and zNear 1, x = 3 on the near plane gives 1.5 -
        // 0.5 = 1, and x = -1 gives -1. Symmetric bounds make the shift zero.
        return Matrix4(Vector4(2.0f * zNear * w, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f * zNear * h, 0.0f, 0.0f),
                       Vector4((right + left) * w, (top + bottom) * h, (zNear + zFar) * d, -1.0f),
                       Vector4(0.0f, 0.0f, 2.0f * zNear * zFar * d, 0.0f));
    }
    // The bottom row stays (0, 0, 0, 1), so there is no perspective divide and the centring shift
    // goes in the translation column. With left 0 and right 4, x scales by 0.5 and shifts by -1,
    // taking 0..4 to -1..1.
    static Matrix4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        const float w = 1.0f / (right - left);
        const float h = 1.0f / (top - bottom);
        const float d = 1.0f / (zNear - zFar);
        return Matrix4(Vector4(2.0f * w, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f * h, 0.0f, 0.0f),
                       Vector4(0.0f, 0.0f, 2.0f * d, 0.0f),
                       Vector4(-(right + left) * w, -(top + bottom) * h, (zNear + zFar) * d, 1.0f));
    }

private:
    // Counted as flat floats, element (col, row) is at col * 4 + row, which puts the translation
    // at 12, 13 and 14.
    Vector4 mCol[4];
};

inline Matrix4 operator*(float s, const Matrix4& m)
{
    return m * s;
}

// Works by handing rows to a constructor that takes columns.
inline Matrix4 transpose(const Matrix4& m)
{
    return Matrix4(m.getRow(0), m.getRow(1), m.getRow(2), m.getRow(3));
}

namespace Detail
{

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c), shared by the
// determinant and the inverse (Laplace expansion along the row pairs).
struct Minors4
{
    // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23. Index i in one and 5
    // - i in the other therefore cover all four columns, a pairing determinant() relies on.
    float s[6];
    float c[6];

    explicit Minors4(const Matrix4& m)
    {
        // The locals are named row then column, the reverse of getElem's argument order.
        const float a00 = m.getElem(0, 0);
        const float a01 = m.getElem(1, 0);
        const float a02 = m.getElem(2, 0);
        const float a03 = m.getElem(3, 0);
        const float a10 = m.getElem(0, 1);
        const float a11 = m.getElem(1, 1);
        const float a12 = m.getElem(2, 1);
        const float a13 = m.getElem(3, 1);
        const float a20 = m.getElem(0, 2);
        const float a21 = m.getElem(1, 2);
        const float a22 = m.getElem(2, 2);
        const float a23 = m.getElem(3, 2);
        const float a30 = m.getElem(0, 3);
        const float a31 = m.getElem(1, 3);
        const float a32 = m.getElem(2, 3);
        const float a33 = m.getElem(3, 3);
        s[0] = a00 * a11 - a10 * a01;
        s[1] = a00 * a12 - a10 * a02;
        s[2] = a00 * a13 - a10 * a03;
        s[3] = a01 * a12 - a11 * a02;
        s[4] = a01 * a13 - a11 * a03;
        s[5] = a02 * a13 - a12 * a03;
        c[0] = a20 * a31 - a30 * a21;
        c[1] = a20 * a32 - a30 * a22;
        c[2] = a20 * a33 - a30 * a23;
        c[3] = a21 * a32 - a31 * a22;
        c[4] = a21 * a33 - a31 * a23;
        c[5] = a22 * a33 - a32 * a23;
    }

    // Multiplies each top minor by the bottom minor of the two remaining columns, with
    // alternating-permutation signs. For a diagonal of 2, 3, 4, 5 only s[0] = 6 and c[5] = 20 are
    // non-zero, giving 120.
    float determinant() const
    {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

} // namespace Detail

inline float determinant(const Matrix4& m)
{
    return Detail::Minors4(m).determinant();
}

// A singular matrix gives non-finite elements.
inline Matrix4 inverse(const Matrix4& m)
{
    const Detail::Minors4 k(m);
    const float* s = k.s;
    const float* c = k.c;
    const float r = 1.0f / k.determinant();
    // a(row, col)
    auto a = [&m](int row, int col) { return m.getElem(col, row); };
    // Each element is a signed cofactor over the determinant, stored transposed. Columns 0 and 1
    // of the result combine top-row elements with the bottom minors c; columns 2 and 3 combine
    // bottom-row elements with the top minors s. For a diagonal of 2, 3, 4, 5, element (0, 0) is 3
    // * 20 / 120 = 0.5.
    Matrix4 inv;
    inv.setElem(0, 0, (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * r);
    inv.setElem(1, 0, (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * r);
    inv.setElem(2, 0, (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * r);
    inv.setElem(3, 0, (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * r);
    inv.setElem(0, 1, (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * r);
    inv.setElem(1, 1, (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * r);
    inv.setElem(2, 1, (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * r);
    inv.setElem(3, 1, (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * r);
    inv.setElem(0, 2, (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * r);
    inv.setElem(1, 2, (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * r);
    inv.setElem(2, 2, (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * r);
    inv.setElem(3, 2, (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * r);
    inv.setElem(0, 3, (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * r);
    inv.setElem(1, 3, (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * r);
    inv.setElem(2, 3, (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * r);
    inv.setElem(3, 3, (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * r);
    return inv;
}

// For a matrix whose bottom row is (0, 0, 0, 1).
inline Matrix4 affineInverse(const Matrix4& m)
{
    // Undoing v -> A * v + t gives inverse(A) * v - inverse(A) * t, hence the negated product
    // below. A scale of 2 with translation (4, 0, 0) inverts to a scale of 0.5 with translation
    // (-2, 0, 0). The bottom row of m is not read.
    const Matrix3 inv = inverse(m.getUpper3x3());
    return Matrix4(inv, -(inv * m.getTranslation()));
}

// For a rotation and a translation only: the transposed rotation.
inline Matrix4 orthoInverse(const Matrix4& m)
{
    // The transpose equals the inverse only when the columns are unit length and perpendicular; a
    // scale of 2 would come back as 2, not 0.5.
    const Matrix3 inv = transpose(m.getUpper3x3());
    return Matrix4(inv, -(inv * m.getTranslation()));
}

// Element by element, not the matrix product that operator* gives.
inline Matrix4 mulPerElem(const Matrix4& a, const Matrix4& b)
{
    return Matrix4(mulPerElem(a.getCol0(), b.getCol0()), mulPerElem(a.getCol1(), b.getCol1()),
                   mulPerElem(a.getCol2(), b.getCol2()), mulPerElem(a.getCol3(), b.getCol3()));
}

inline Matrix4 absPerElem(const Matrix4& m)
{
    return Matrix4(absPerElem(m.getCol0()), absPerElem(m.getCol1()), absPerElem(m.getCol2()),
                   absPerElem(m.getCol3()));
}

// m * scale(s).
inline Matrix4 appendScale(const Matrix4& m, const Vector3& s)
{
    // Column 3 is untouched because the scale acts before m does, so the translation keeps its
    // length.
    return Matrix4(m.getCol0() * s.getX(), m.getCol1() * s.getY(), m.getCol2() * s.getZ(), m.getCol3());
}

// scale(s) * m.
inline Matrix4 prependScale(const Vector3& s, const Matrix4& m)
{
    // The 1 in w preserves the bottom row. The translation is scaled here, unlike in appendScale:
    // (1, 2, 3) with s = (2, 2, 2) becomes (2, 4, 6).
    const Vector4 s4(s, 1.0f);
    return Matrix4(mulPerElem(m.getCol0(), s4), mulPerElem(m.getCol1(), s4), mulPerElem(m.getCol2(), s4),
                   mulPerElem(m.getCol3(), s4));
}

inline Matrix4 select(const Matrix4& a, const Matrix4& b, bool selectB)
{
    return selectB ? b : a;
}

// Goes row by row, so the output reads as the matrix is written on paper rather than as it is
// stored.
inline void print(const Matrix4& m)
{
    for (int row = 0; row < 4; ++row)
    {
        print(m.getRow(row));
    }
}

inline void print(const Matrix4& m, const char* name)
{
    std::printf("%s:\n", name);
    print(m);
}

} // namespace Aos
} // namespace Vectormath
