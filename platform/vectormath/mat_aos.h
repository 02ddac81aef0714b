/*
 * Provides linear 3x3 matrices and affine transforms, and converts between matrices and
 * quaternions in both directions. Matrix3 holds the rotation, scale and inverse arithmetic;
 * Transform3 adds a translation column and delegates its linear part to Matrix3. Whether a
 * translation applies is decided by argument type: Transform3 times a Vector3 ignores it, times a
 * Point3 adds it. The Quat constructor from a matrix is defined between the two classes, where
 * Matrix3 is complete. The 4x4 header is included last, after both classes it builds on, so
 * including this header brings in all three matrix types.
 */
#pragma once
// 3x3 and 4x4 matrices and 3x4 affine transforms. Storage is column-major and vectors are
// columns multiplied from the left: M * v, and A * B applies B first. getElem(col, row) and
// setElem(col, row, value) name the column first.

#include "platform/vectormath/quat_aos.h"

namespace Vectormath
{
namespace Aos
{

// Column i is the image of axis i, which makes a rotation easy to read: its columns are the
// rotated x, y and z axes.
class Matrix3
{
public:
    // Leaves the elements to Vector3's default constructor, so fill the matrix before reading it.
    Matrix3() = default;
    Matrix3(const Vector3& col0, const Vector3& col1, const Vector3& col2) : mCol{col0, col1, col2} {}
    // Expands the quaternion product into columns without normalising, so a length other than 1
    // distorts the result. Every term is a product of two components, so q and -q give the same
    // matrix. A quarter turn about z has z = w = 0.7071, and column 0 becomes (1 - 1, 2 * 0.5, 0)
    // = (0, 1, 0).
    explicit Matrix3(const Quat& unitQuat)
    {
        const float x = unitQuat.getX();
        const float y = unitQuat.getY();
        const float z = unitQuat.getZ();
        const float w = unitQuat.getW();
        mCol[0] = Vector3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y));
        mCol[1] = Vector3(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x));
        mCol[2] = Vector3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
    }
    // Gives three identical columns, not a diagonal matrix; scale() builds the diagonal one.
    explicit Matrix3(float scalar) : mCol{Vector3(scalar), Vector3(scalar), Vector3(scalar)} {}

    Matrix3& setCol0(const Vector3& v)
    {
        mCol[0] = v;
        return *this;
    }
    Matrix3& setCol1(const Vector3& v)
    {
        mCol[1] = v;
        return *this;
    }
    Matrix3& setCol2(const Vector3& v)
    {
        mCol[2] = v;
        return *this;
    }
    const Vector3 getCol0() const { return mCol[0]; }
    const Vector3 getCol1() const { return mCol[1]; }
    const Vector3 getCol2() const { return mCol[2]; }
    Matrix3& setCol(int col, const Vector3& v)
    {
        mCol[col] = v;
        return *this;
    }
    const Vector3 getCol(int col) const { return mCol[col]; }
    // One element goes into each column because storage is by column. The row must be 0 to 2.
    Matrix3& setRow(int row, const Vector3& v)
    {
        mCol[0].setElem(row, v.getX());
        mCol[1].setElem(row, v.getY());
        mCol[2].setElem(row, v.getZ());
        return *this;
    }
    const Vector3 getRow(int row) const { return Vector3(mCol[0][row], mCol[1][row], mCol[2][row]); }
    // Gives write access to the stored column, so m[col][row] = value works; the const overload
    // hands out a copy.
    Vector3& operator[](int col) { return mCol[col]; }
    const Vector3 operator[](int col) const { return mCol[col]; }
    Matrix3& setElem(int col, int row, float value)
    {
        mCol[col].setElem(row, value);
        return *this;
    }
    float getElem(int col, int row) const { return mCol[col].getElem(row); }

    Matrix3 operator+(const Matrix3& m) const { return Matrix3(mCol[0] + m.mCol[0], mCol[1] + m.mCol[1], mCol[2] + m.mCol[2]); }
    Matrix3 operator-(const Matrix3& m) const { return Matrix3(mCol[0] - m.mCol[0], mCol[1] - m.mCol[1], mCol[2] - m.mCol[2]); }
    Matrix3 operator-() const { return Matrix3(-mCol[0], -mCol[1], -mCol[2]); }
    Matrix3 operator*(float s) const { return Matrix3(mCol[0] * s, mCol[1] * s, mCol[2] * s); }
    // Blends the columns by the elements of v; the matrix product below applies this to each
    // column of its right operand.
    Vector3 operator*(const Vector3& v) const
    {
        return mCol[0] * v.getX() + mCol[1] * v.getY() + mCol[2] * v.getZ();
    }
    Matrix3 operator*(const Matrix3& m) const { return Matrix3(*this * m.mCol[0], *this * m.mCol[1], *this * m.mCol[2]); }
    Matrix3& operator+=(const Matrix3& m)
    {
        *this = *this + m;
        return *this;
    }
    Matrix3& operator-=(const Matrix3& m)
    {
        *this = *this - m;
        return *this;
    }
    Matrix3& operator*=(float s)
    {
        *this = *this * s;
        return *this;
    }
    // The right side is evaluated into a temporary first, so multiplying a matrix by itself in
    // place is fine.
    Matrix3& operator*=(const Matrix3& m)
    {
        *this = *this * m;
        return *this;
    }

    static Matrix3 identity() { return Matrix3(Vector3::xAxis(), Vector3::yAxis(), Vector3::zAxis()); }
    // A positive angle turns +Y towards +Z: at a quarter turn column 1 is (0, 0, 1).
    static Matrix3 rotationX(float radians)
    {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return Matrix3(Vector3::xAxis(), Vector3(0.0f, c, s), Vector3(0.0f, -s, c));
    }
    // The minus sign sits in column 0, unlike in the x and z builders, because a positive angle
    // turns +Z towards +X: at a quarter turn column 2 is (1, 0, 0).
    static Matrix3 rotationY(float radians)
    {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return Matrix3(Vector3(c, 0.0f, -s), Vector3::yAxis(), Vector3(s, 0.0f, c));
    }
    // A positive angle turns +X towards +Y.
    static Matrix3 rotationZ(float radians)
    {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return Matrix3(Vector3(c, s, 0.0f), Vector3(-s, c, 0.0f), Vector3::zAxis());
    }
    // Rz(z) * Ry(y) * Rx(x): x is applied first.
    static Matrix3 rotationZYX(const Vector3& radiansXYZ)
    {
        // With x and y both a quarter turn and z zero, +Y first goes to +Z under the x rotation
        // and then to +X under the y rotation.
        return rotationZ(radiansXYZ.getZ()) * rotationY(radiansXYZ.getY()) * rotationX(radiansXYZ.getX());
    }
    // Axis-angle rotation, counterclockwise when the axis points at the viewer. The axis must be
    // unit length, as nothing here normalises it. The t terms keep the part along the axis fixed,
    // the c terms shrink the part across it and the s terms turn it. For axis z and a quarter
    // turn, column 0 is (0, 1, 0).
    static Matrix3 rotation(float radians, const Vector3& unitVec)
    {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const float t = 1.0f - c;
        const float x = unitVec.getX();
        const float y = unitVec.getY();
        const float z = unitVec.getZ();
        return Matrix3(Vector3(x * x * t + c, y * x * t + z * s, z * x * t - y * s),
                       Vector3(x * y * t - z * s, y * y * t + c, z * y * t + x * s),
                       Vector3(x * z * t + y * s, y * z * t - x * s, z * z * t + c));
    }
    static Matrix3 rotation(const Quat& unitQuat) { return Matrix3(unitQuat); }
    static Matrix3 scale(const Vector3& s)
    {
        return Matrix3(Vector3(s.getX(), 0.0f, 0.0f), Vector3(0.0f, s.getY(), 0.0f), Vector3(0.0f, 0.0f, s.getZ()));
    }

private:
    Vector3 mCol[3];
};

inline Matrix3 operator*(float s, const Matrix3& m)
{
    return m * s;
}

// getRow supplies rows where the constructor expects columns, which is the whole transposition.
inline Matrix3 transpose(const Matrix3& m)
{
    return Matrix3(m.getRow(0), m.getRow(1), m.getRow(2));
}

// The scalar triple product of the columns, which is the signed volume they span; it is negative
// when the matrix mirrors.
inline float determinant(const Matrix3& m)
{
    return dot(m.getCol2(), cross(m.getCol0(), m.getCol1()));
}

// A singular matrix gives non-finite elements.
inline Matrix3 inverse(const Matrix3& m)
{
    // Each cross product is perpendicular to two columns, and its dot product with the third is
    // the determinant. Divided by the determinant, they are the rows of the inverse.
    const Vector3 r0 = cross(m.getCol1(), m.getCol2());
    const Vector3 r1 = cross(m.getCol2(), m.getCol0());
    const Vector3 r2 = cross(m.getCol0(), m.getCol1());
    // Reuses r2 for the determinant. For a diagonal of 2, 4, 5, r2 is (0, 0, 8) and the
    // determinant 40; r0 is (20, 0, 0), giving 20 / 40 = 0.5 as the first element.
    const float recipDet = 1.0f / dot(m.getCol2(), r2);
    // The constructor takes columns, so the three rows are put in as columns and then transposed.
    return transpose(Matrix3(r0 * recipDet, r1 * recipDet, r2 * recipDet));
}

// Multiplies matching elements; for composing transforms use operator*.
inline Matrix3 mulPerElem(const Matrix3& a, const Matrix3& b)
{
    return Matrix3(mulPerElem(a.getCol0(), b.getCol0()), mulPerElem(a.getCol1(), b.getCol1()),
                   mulPerElem(a.getCol2(), b.getCol2()));
}

inline Matrix3 absPerElem(const Matrix3& m)
{
    return Matrix3(absPerElem(m.getCol0()), absPerElem(m.getCol1()), absPerElem(m.getCol2()));
}

// m * scale(s): scales the columns.
inline Matrix3 appendScale(const Matrix3& m, const Vector3& s)
{
    return Matrix3(m.getCol0() * s.getX(), m.getCol1() * s.getY(), m.getCol2() * s.getZ());
}

// scale(s) * m: scales the rows.
inline Matrix3 prependScale(const Vector3& s, const Matrix3& m)
{
    return Matrix3(mulPerElem(m.getCol0(), s), mulPerElem(m.getCol1(), s), mulPerElem(m.getCol2(), s));
}

// Picks a whole matrix, b when selectB is true and a otherwise, without blending.
inline Matrix3 select(const Matrix3& a, const Matrix3& b, bool selectB)
{
    return selectB ? b : a;
}

// The matrix whose product with v is cross(w, v).
inline Matrix3 crossMatrix(const Vector3& w)
{
    // Antisymmetric, with a zero diagonal. For w = (0, 0, 1), column 0 is (0, 1, 0), which matches
    // cross(z, x) = y.
    return Matrix3(Vector3(0.0f, w.getZ(), -w.getY()), Vector3(-w.getZ(), 0.0f, w.getX()),
                   Vector3(w.getY(), -w.getX(), 0.0f));
}

// Element (col, row) is a[row] * b[col], so the product with a vector v is a * dot(b, v).
inline Matrix3 outer(const Vector3& a, const Vector3& b)
{
    return Matrix3(a * b.getX(), a * b.getY(), a * b.getZ());
}

// The row vector v times m.
inline Vector3 rowMul(const Vector3& v, const Matrix3& m)
{
    // Gives the same result as transpose(m) * v without building the transposed matrix.
    return Vector3(dot(v, m.getCol0()), dot(v, m.getCol1()), dot(v, m.getCol2()));
}

inline void print(const Matrix3& m)
{
    for (int row = 0; row < 3; ++row)
    {
        print(m.getRow(row));
    }
}

inline void print(const Matrix3& m, const char* name)
{
    std::printf("%s:\n", name);
    print(m);
}

// Built from the trace when it is positive, else from the largest diagonal element, so the
// square root never sees a small or negative number.
inline Quat::Quat(const Matrix3& m)
{
    // m must be a pure rotation: scale is not removed and would end up in the quaternion. In each
    // branch the component taken from the square root is non-negative, so converting a quaternion
    // to a matrix and back may return its negation, which is the same rotation.
    const float m00 = m.getElem(0, 0);
    const float m11 = m.getElem(1, 1);
    const float m22 = m.getElem(2, 2);
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f)
    {
        // For a rotation, trace + 1 is 4 * w * w, so s is 4 * |w| and the differences of mirrored
        // elements divide down to x, y and z. A quarter turn about z has trace 1, so s = 2.828, w
        // = 0.7071 and z = 2 / 2.828 = 0.7071.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        mW = 0.25f * s;
        mX = (m.getElem(1, 2) - m.getElem(2, 1)) / s;
        mY = (m.getElem(2, 0) - m.getElem(0, 2)) / s;
        mZ = (m.getElem(0, 1) - m.getElem(1, 0)) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        // Here the root holds 4 * x * x, so s is 4 * |x|. A half turn about x has diagonal 1, -1,
        // -1 and trace -1; s is 4, x is 1 and the rest are 0. The trace branch would have divided
        // by zero.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        mX = 0.25f * s;
        mY = (m.getElem(0, 1) + m.getElem(1, 0)) / s;
        mZ = (m.getElem(2, 0) + m.getElem(0, 2)) / s;
        mW = (m.getElem(1, 2) - m.getElem(2, 1)) / s;
    }
    else if (m11 > m22)
    {
        // Ties between m00 and m11 arrive here, because the test above is strict. A half turn
        // about the diagonal of x and y has m00 = m11 = 0 and m22 = -1, giving s = 2.828 and x = y
        // = 0.7071.
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        mY = 0.25f * s;
        mX = (m.getElem(0, 1) + m.getElem(1, 0)) / s;
        mZ = (m.getElem(1, 2) + m.getElem(2, 1)) / s;
        mW = (m.getElem(2, 0) - m.getElem(0, 2)) / s;
    }
    else
    {
        // The remaining case, where no other diagonal element exceeds m22; s is 4 * |z|.
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        mZ = 0.25f * s;
        mX = (m.getElem(2, 0) + m.getElem(0, 2)) / s;
        mY = (m.getElem(1, 2) + m.getElem(2, 1)) / s;
        mW = (m.getElem(0, 1) - m.getElem(1, 0)) / s;
    }
}

// ---- Transform3: a 3x4 affine transform, three axis columns and a translation ------------

class Transform3
{
public:
    Transform3() = default;
    Transform3(const Vector3& col0, const Vector3& col1, const Vector3& col2, const Vector3& col3)
        : mCol{col0, col1, col2, col3}
    {
    }
    Transform3(const Matrix3& tfrm, const Vector3& translateVec)
        : mCol{tfrm.getCol0(), tfrm.getCol1(), tfrm.getCol2(), translateVec}
    {
    }
    Transform3(const Quat& unitQuat, const Vector3& translateVec) : Transform3(Matrix3(unitQuat), translateVec) {}
    // Sets the translation from the scalar as well as the axes, so it is neither a uniform scale
    // nor the identity.
    explicit Transform3(float scalar) : mCol{Vector3(scalar), Vector3(scalar), Vector3(scalar), Vector3(scalar)} {}

    // Leaves column 3, the translation, as it was.
    Transform3& setUpper3x3(const Matrix3& m)
    {
        mCol[0] = m.getCol0();
        mCol[1] = m.getCol1();
        mCol[2] = m.getCol2();
        return *this;
    }
    const Matrix3 getUpper3x3() const { return Matrix3(mCol[0], mCol[1], mCol[2]); }
    Transform3& setTranslation(const Vector3& v)
    {
        mCol[3] = v;
        return *this;
    }
    const Vector3 getTranslation() const { return mCol[3]; }
    Transform3& setCol0(const Vector3& v)
    {
        mCol[0] = v;
        return *this;
    }
    Transform3& setCol1(const Vector3& v)
    {
        mCol[1] = v;
        return *this;
    }
    Transform3& setCol2(const Vector3& v)
    {
        mCol[2] = v;
        return *this;
    }
    Transform3& setCol3(const Vector3& v)
    {
        mCol[3] = v;
        return *this;
    }
    const Vector3 getCol0() const { return mCol[0]; }
    const Vector3 getCol1() const { return mCol[1]; }
    const Vector3 getCol2() const { return mCol[2]; }
    const Vector3 getCol3() const { return mCol[3]; }
    Transform3& setCol(int col, const Vector3& v)
    {
        mCol[col] = v;
        return *this;
    }
    const Vector3 getCol(int col) const { return mCol[col]; }
    // Takes a Vector4 because a row spans the three axes and the translation, which comes from w.
    // Rows run from 0 to 2; the fourth row of the affine form is implied.
    Transform3& setRow(int row, const Vector4& v)
    {
        for (int col = 0; col < 4; ++col)
        {
            mCol[col].setElem(row, v[col]);
        }
        return *this;
    }
    const Vector4 getRow(int row) const { return Vector4(mCol[0][row], mCol[1][row], mCol[2][row], mCol[3][row]); }
    Vector3& operator[](int col) { return mCol[col]; }
    const Vector3 operator[](int col) const { return mCol[col]; }
    Transform3& setElem(int col, int row, float value)
    {
        mCol[col].setElem(row, value);
        return *this;
    }
    float getElem(int col, int row) const { return mCol[col].getElem(row); }

    // A direction: the translation does not apply.
    Vector3 operator*(const Vector3& v) const
    {
        return mCol[0] * v.getX() + mCol[1] * v.getY() + mCol[2] * v.getZ();
    }
    // Unlike the Vector3 overload, this adds column 3, so a position moves with the translation.
    Point3 operator*(const Point3& p) const
    {
        return Point3(mCol[0] * p.getX() + mCol[1] * p.getY() + mCol[2] * p.getZ() + mCol[3]);
    }
    // The axis columns are directions and take the Vector3 overload. The translation of t is
    // wrapped in a Point3 so that it is both turned and offset by this transform: translating by
    // (1, 0, 0) after (0, 2, 0) gives (1, 2, 0).
    Transform3 operator*(const Transform3& t) const
    {
        return Transform3(*this * t.mCol[0], *this * t.mCol[1], *this * t.mCol[2],
                          Vector3(*this * Point3(t.mCol[3])));
    }
    Transform3& operator*=(const Transform3& t)
    {
        *this = *this * t;
        return *this;
    }

    static Transform3 identity() { return Transform3(Matrix3::identity(), Vector3(0.0f)); }
    static Transform3 rotationX(float radians) { return Transform3(Matrix3::rotationX(radians), Vector3(0.0f)); }
    static Transform3 rotationY(float radians) { return Transform3(Matrix3::rotationY(radians), Vector3(0.0f)); }
    static Transform3 rotationZ(float radians) { return Transform3(Matrix3::rotationZ(radians), Vector3(0.0f)); }
    static Transform3 rotationZYX(const Vector3& radiansXYZ)
    {
        return Transform3(Matrix3::rotationZYX(radiansXYZ), Vector3(0.0f));
    }
    static Transform3 rotation(float radians, const Vector3& unitVec)
    {
        return Transform3(Matrix3::rotation(radians, unitVec), Vector3(0.0f));
    }
    static Transform3 rotation(const Quat& unitQuat) { return Transform3(Matrix3(unitQuat), Vector3(0.0f)); }
    static Transform3 scale(const Vector3& s) { return Transform3(Matrix3::scale(s), Vector3(0.0f)); }
    static Transform3 translation(const Vector3& v) { return Transform3(Matrix3::identity(), v); }

private:
    // Columns 0 to 2 are the axes and column 3 the translation.
    Vector3 mCol[4];
};

// Handles scale and shear as well as rotation. The new translation is the old one taken through
// the inverted axes and negated, so that t followed by its inverse returns each point to its
// start. A singular 3x3 part gives non-finite elements.
inline Transform3 inverse(const Transform3& t)
{
    const Matrix3 inv = inverse(t.getUpper3x3());
    return Transform3(inv, -(inv * t.getTranslation()));
}

// For a rotation and a translation only.
inline Transform3 orthoInverse(const Transform3& t)
{
    const Matrix3 inv = transpose(t.getUpper3x3());
    return Transform3(inv, -(inv * t.getTranslation()));
}

// The translation columns are multiplied element by element too, so this does not compose the two
// transforms.
inline Transform3 mulPerElem(const Transform3& a, const Transform3& b)
{
    return Transform3(mulPerElem(a.getCol0(), b.getCol0()), mulPerElem(a.getCol1(), b.getCol1()),
                      mulPerElem(a.getCol2(), b.getCol2()), mulPerElem(a.getCol3(), b.getCol3()));
}

inline Transform3 absPerElem(const Transform3& t)
{
    return Transform3(absPerElem(t.getCol0()), absPerElem(t.getCol1()), absPerElem(t.getCol2()),
                      absPerElem(t.getCol3()));
}

// The scale acts before t, so it stretches the axes and leaves the translation as it is.
inline Transform3 appendScale(const Transform3& t, const Vector3& s)
{
    return Transform3(appendScale(t.getUpper3x3(), s), t.getTranslation());
}

// The scale acts after t, so it also scales the translation: (1, 2, 3) under a scale of (2, 1, 1)
// becomes (2, 2, 3).
inline Transform3 prependScale(const Vector3& s, const Transform3& t)
{
    return Transform3(prependScale(s, t.getUpper3x3()), mulPerElem(s, t.getTranslation()));
}

inline Transform3 select(const Transform3& a, const Transform3& b, bool selectB)
{
    return selectB ? b : a;
}

// Prints the three stored rows, each with its translation element last.
inline void print(const Transform3& t)
{
    for (int row = 0; row < 3; ++row)
    {
        print(t.getRow(row));
    }
}

// name goes to printf's %s, so it must be a non-null, terminated string.
inline void print(const Transform3& t, const char* name)
{
    std::printf("%s:\n", name);
    print(t);
}

} // namespace Aos
} // namespace Vectormath

#include "platform/vectormath/mat4_aos.h"
