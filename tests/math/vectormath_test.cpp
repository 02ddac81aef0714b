// Vectormath checked against plain double-precision arithmetic on row/column arrays, written
// independently of the library's own formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/vectormath/vectormath_aos.h"

using namespace Vectormath::Aos;

namespace
{

// Reference matrix in double precision, indexed row first, while getElem and setElem take the
// column first. A plain `M4d r;` leaves the elements unset and `M4d r{}` zeroes them; MulD and
// AxisAngleD rely on the zeroed form.
struct M4d
{
    double a[4][4];  // a[row][col]
};

// Widening float to double is exact, so the copy adds no error of its own and a mismatch found
// later comes from the operation under test. The index order is swapped here, once, for the other
// helpers.
M4d ToD(const Matrix4& m)
{
    M4d r;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            r.a[row][col] = m.getElem(col, row);
        }
    }
    return r;
}

// Multiplies rows of x by columns of y, so with column vectors y acts first, the same order as a *
// b in the library.
M4d MulD(const M4d& x, const M4d& y)
{
    // Must start at zero, because the innermost loop accumulates with +=.
    M4d r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            for (int k = 0; k < 4; ++k)
            {
                r.a[i][j] += x.a[i][k] * y.a[k][j];
            }
        }
    }
    return r;
}

// Gauss-Jordan with partial pivoting.
bool InvertD(const M4d& in, M4d& out)
{
    // Holds the input on the left and the identity on the right. The row operations that turn the
    // left half into the identity turn the right half into the inverse.
    double w[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            w[i][j] = in.a[i][j];
            w[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        // The pivot search starts at row c: the rows above already hold finished pivots and must
        // stay in place.
        int p = c;
        for (int i = c + 1; i < 4; ++i)
        {
            if (std::fabs(w[i][c]) > std::fabs(w[p][c]))
            {
                p = i;
            }
        }
        // Gives up before out is written, so a caller may read out only when the result is true.
        if (std::fabs(w[p][c]) < 1e-12)
        {
            return false;
        }
        for (int j = 0; j < 8; ++j)
        {
            std::swap(w[c][j], w[p][j]);
        }
        // Taken out first because the loop sets w[c][c] itself to 1 at j == c; dividing by the
        // element in place would leave the columns after it unscaled.
        const double d = w[c][c];
        for (int j = 0; j < 8; ++j)
        {
            w[c][j] /= d;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (i != c)
            {
                // Copied for the same reason as d: w[i][c] becomes 0 when j reaches c. Rows above
                // and below the pivot are both cleared, so no back substitution is needed
                // afterwards.
                const double f = w[i][c];
                for (int j = 0; j < 8; ++j)
                {
                    w[i][j] -= f * w[c][j];
                }
            }
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out.a[i][j] = w[i][j + 4];
        }
    }
    return true;
}

// Compares element by element with an absolute tolerance. EXPECT does not stop at the first
// mismatch, so one run lists each wrong element with its row and column.
void ExpectNear(const Matrix4& m, const M4d& d, double tol)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            EXPECT_NEAR(m.getElem(col, row), d.a[row][col], tol) << "row " << row << " col " << col;
        }
    }
}

// Takes the generator by reference, so that successive calls advance it and give different
// matrices. Entries lie between -3 and 3; nothing prevents a nearly singular result, which the
// inverse test has to filter out.
Matrix4 RandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    Matrix4 m;
    for (int col = 0; col < 4; ++col)
    {
        m.setCol(col, Vector4(u(rng), u(rng), u(rng), u(rng)));
    }
    return m;
}

// Rotation about a unit axis by Rodrigues' formula, in double.
M4d AxisAngleD(double angle, double x, double y, double z)
{
    // The axis must have unit length, or the result is not a rotation. The signs follow the
    // column-vector convention: a quarter turn about z has a[1][0] = 1 and so takes +x to +y.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    M4d r{};
    r.a[0][0] = t * x * x + c;
    r.a[0][1] = t * x * y - s * z;
    r.a[0][2] = t * x * z + s * y;
    r.a[1][0] = t * x * y + s * z;
    r.a[1][1] = t * y * y + c;
    r.a[1][2] = t * y * z - s * x;
    r.a[2][0] = t * x * z - s * y;
    r.a[2][1] = t * y * z + s * x;
    r.a[2][2] = t * z * z + c;
    // Completes the homogeneous matrix; the rest of the last row and column stays zero from the
    // initialiser.
    r.a[3][3] = 1.0;
    return r;
}

} // namespace

TEST(Vectormath, StorageIsSixteenColumnMajorFloats)
{
    // Checked at compile time, since the test below walks the object as a bare array of 16 floats.
    static_assert(sizeof(Matrix4) == 16 * sizeof(float), "Matrix4 must be 16 floats");
    Matrix4 m;
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            // Each element receives its own expected storage index: column 2, row 1 gets 2 * 4 + 1
            // = 9.
            m.setElem(col, row, float(col * 4 + row));
        }
    }
    const float* f = reinterpret_cast<const float*>(&m);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(f[i], float(i));
    }
    // Row 1's z and column 2's y are the same element, so both accessors must return the 9 stored
    // there.
    EXPECT_EQ(m.getRow(1).getZ(), 9.0f);
    EXPECT_EQ(m.getCol2().getY(), 9.0f);
}

TEST(Vectormath, ProductAppliesRightOperandFirst)
{
    const Matrix4 t = Matrix4::translation(Vector3(5.0f, 0.0f, 0.0f));
    // A quarter turn in radians, rounded to float, which is why x and y below are compared with a
    // tolerance.
    const Matrix4 r = Matrix4::rotationZ(1.5707963f);
    // Rotate the point (1, 0, 0) to (0, 1, 0), then move it by +5 x.
    const Vector4 p = (t * r) * Point3(1.0f, 0.0f, 0.0f);
    // The order shows in the numbers: translating first would give (6, 0, 0) and then (0, 6, 0)
    // after the rotation, instead of (5, 1, 0).
    EXPECT_NEAR(p.getX(), 5.0f, 1e-6f);
    EXPECT_NEAR(p.getY(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.getW(), 1.0f);
    // A direction ignores the translation.
    const Vector4 d = t * Vector3(1.0f, 2.0f, 3.0f);
    // A Vector3 enters the product with w = 0, which cancels the translation column.
    EXPECT_FLOAT_EQ(d.getX(), 1.0f);
    EXPECT_FLOAT_EQ(d.getW(), 0.0f);
}

TEST(Vectormath, ProductsMatchDoubleArithmetic)
{
    // The fixed seed makes a failure repeatable from run to run.
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4 a = RandomMatrix(rng);
        const Matrix4 b = RandomMatrix(rng);
        // An element is a sum of four products of at most 9 each, so up to 36 in size, where
        // neighbouring floats are about 4e-6 apart. The tolerance leaves room for several
        // roundings.
        ExpectNear(a * b, MulD(ToD(a), ToD(b)), 1e-4);
    }
}

TEST(Vectormath, InverseMatchesGaussJordan)
{
    std::mt19937 rng(11);
    int tested = 0;
    for (int i = 0; i < 100; ++i)
    {
        const Matrix4 a = RandomMatrix(rng);
        M4d ref;
        // Matrices close to singular magnify float rounding beyond a useful tolerance and are
        // skipped. InvertD is tested first, so ref is filled whenever the loop goes on.
        if (!InvertD(ToD(a), ref) || std::fabs(determinant(a)) < 0.5f)
        {
            continue;
        }
        ++tested;
        // Largest magnitude in the reference inverse. It makes the tolerance relative for big
        // entries and keeps it absolute for small ones: 8 gives 8e-4, while 0.2 still gives 1e-4.
        double scale = 0.0;
        for (auto& row : ref.a)
        {
            for (double v : row)
            {
                scale = std::fmax(scale, std::fabs(v));
            }
        }
        ExpectNear(inverse(a), ref, 1e-4 * std::fmax(1.0, scale));
    }
    // Keeps the test from passing by skipping: more than half of the 100 matrices must really have
    // been compared.
    EXPECT_GT(tested, 50);
}

TEST(Vectormath, DeterminantOfKnownMatrices)
{
    EXPECT_FLOAT_EQ(determinant(Matrix4::identity()), 1.0f);
    // A scale's determinant is the product of its factors, 2 * 3 * 4 = 24. The Matrix3 case below
    // has one negative factor, so the sign is checked too.
    EXPECT_FLOAT_EQ(determinant(Matrix4::scale(Vector3(2.0f, 3.0f, 4.0f))), 24.0f);
    EXPECT_NEAR(determinant(Matrix4::rotation(0.7f, normalize(Vector3(1, 2, 3)))), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(determinant(Matrix3::scale(Vector3(2.0f, -1.0f, 5.0f))), -10.0f);
}

TEST(Vectormath, RotationsMatchRodrigues)
{
    struct Case
    {
        double angle;
        double x, y, z;
    };
    // 1 + 4 + 9 = 14, so (n, 2n, 3n) has unit length.
    const double n = 1.0 / std::sqrt(14.0);
    // On a coordinate axis the products x * y, x * z and y * z vanish. The last case has three
    // nonzero components and is the one that exercises those terms.
    const Case cases[] = {{0.3, 1, 0, 0}, {-1.2, 0, 1, 0}, {2.5, 0, 0, 1}, {0.9, n, 2 * n, 3 * n}};
    for (const Case& c : cases)
    {
        const Vector3 axis(float(c.x), float(c.y), float(c.z));
        ExpectNear(Matrix4::rotation(float(c.angle), axis), AxisAngleD(c.angle, c.x, c.y, c.z), 1e-6);
        // Going through a quaternion must end at the same matrix as the direct axis-angle form.
        ExpectNear(Matrix4::rotation(Quat::rotation(float(c.angle), axis)), AxisAngleD(c.angle, c.x, c.y, c.z),
                   1e-6);
    }
    ExpectNear(Matrix4::rotationX(0.3f), AxisAngleD(0.3, 1, 0, 0), 1e-6);
    ExpectNear(Matrix4::rotationY(0.3f), AxisAngleD(0.3, 0, 1, 0), 1e-6);
    ExpectNear(Matrix4::rotationZ(0.3f), AxisAngleD(0.3, 0, 0, 1), 1e-6);
    // Z-Y-X: x first.
    const M4d zyx = MulD(AxisAngleD(0.5, 0, 0, 1), MulD(AxisAngleD(-0.4, 0, 1, 0), AxisAngleD(0.2, 1, 0, 0)));
    // The vector stores the angles by axis, x = 0.2, y = -0.4 and z = 0.5, whatever the order in
    // which they are applied.
    ExpectNear(Matrix4::rotationZYX(Vector3(0.2f, -0.4f, 0.5f)), zyx, 1e-6);
}

TEST(Vectormath, QuaternionRoundTripsThroughMatrix)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        // Only a unit quaternion converts to a pure rotation, so the random components are
        // normalized first.
        const Quat q = normalize(Quat(u(rng), u(rng), u(rng), u(rng)));
        // The braces matter: with parentheses this line would declare a function named back that
        // takes a Matrix3 called q.
        const Quat back{Matrix3(q)};
        // q and -q are the same rotation.
        const float sign = dot(q, back) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(back.getX() * sign, q.getX(), 1e-5f);
        EXPECT_NEAR(back.getY() * sign, q.getY(), 1e-5f);
        EXPECT_NEAR(back.getZ() * sign, q.getZ(), 1e-5f);
        EXPECT_NEAR(back.getW() * sign, q.getW(), 1e-5f);
        // rotate() agrees with the matrix.
        const Vector3 v(u(rng), u(rng), u(rng));
        const Vector3 a = rotate(q, v);
        const Vector3 b = Matrix3(q) * v;
        EXPECT_NEAR(a.getX(), b.getX(), 1e-5f);
        EXPECT_NEAR(a.getY(), b.getY(), 1e-5f);
        EXPECT_NEAR(a.getZ(), b.getZ(), 1e-5f);
    }
}

TEST(Vectormath, QuaternionProductComposesLikeMatrices)
{
    // This axis differs from z, so the two rotations do not commute and a product taken in the
    // wrong order would fail the comparison.
    const Quat a = Quat::rotation(0.4f, normalize(Vector3(1, 1, 0)));
    const Quat b = Quat::rotationZ(1.1f);
    const Matrix3 ma(a);
    const Matrix3 mb(b);
    const Matrix3 prod = ma * mb;
    const Matrix3 viaQuat(a * b);
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            EXPECT_NEAR(viaQuat.getElem(c, r), prod.getElem(c, r), 1e-6f);
        }
    }
}

TEST(Vectormath, SlerpFollowsTheGreatCircle)
{
    const Quat a = Quat::identity();
    const Quat b = Quat::rotationZ(2.0f);
    const Quat half = slerp(0.5f, a, b);
    const Quat expected = Quat::rotationZ(1.0f);
    // A rotation by 1 about z stores half the angle: z = sin(0.5) and w = cos(0.5).
    EXPECT_NEAR(half.getZ(), expected.getZ(), 1e-6f);
    EXPECT_NEAR(half.getW(), expected.getW(), 1e-6f);
    // -b is the same rotation: the blend takes the short way either way.
    const Quat halfNeg = slerp(0.5f, a, -b);
    // The absolute value accepts either sign of the result. Going the long way round would end a
    // half turn away from expected, where this dot product is 0.
    EXPECT_NEAR(std::fabs(dot(halfNeg, expected)), 1.0f, 1e-6f);
    const Quat end = slerp(1.0f, a, b);
    EXPECT_NEAR(end.getZ(), b.getZ(), 1e-6f);
    // Vectors.
    const Vector3 v = slerp(0.5f, Vector3::xAxis(), Vector3::yAxis());
    // Halfway between perpendicular unit vectors lies 45 degrees, so x = y = 0.707. A straight
    // blend without normalizing would give 0.5.
    EXPECT_NEAR(v.getX(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(v.getY(), std::sqrt(0.5f), 1e-6f);
}

TEST(Vectormath, OrthoAndAffineInverse)
{
    // Rotation and translation only, the form orthoInverse depends on. The uneven scale added
    // further down breaks it, which is why that matrix goes to affineInverse.
    const Matrix4 rigid = Matrix4::translation(Vector3(1, -2, 3)) * Matrix4::rotation(0.8f, normalize(Vector3(1, 2, -1)));
    const M4d ident = ToD(Matrix4::identity());
    ExpectNear(orthoInverse(rigid) * rigid, ident, 1e-6);
    const Matrix4 affine = rigid * Matrix4::scale(Vector3(2, 3, 0.5f));
    ExpectNear(affineInverse(affine) * affine, ident, 1e-5);
    const Transform3 t(Matrix3::rotationY(0.3f), Vector3(4, 5, 6));
    const Transform3 ti = orthoInverse(t) * t;
    const Point3 p = ti * Point3(1, 2, 3);
    EXPECT_NEAR(p.getX(), 1.0f, 1e-5f);
    EXPECT_NEAR(p.getY(), 2.0f, 1e-5f);
    EXPECT_NEAR(p.getZ(), 3.0f, 1e-5f);
    const Transform3 ts(Matrix3::scale(Vector3(2, 2, 2)), Vector3(1, 0, 0));
    // Forward, (3, 4, 5) becomes (7, 8, 10); the inverse has to undo both the factor 2 and the
    // shift in x.
    const Point3 q = inverse(ts) * (ts * Point3(3, 4, 5));
    EXPECT_NEAR(q.getY(), 4.0f, 1e-5f);
}

TEST(Vectormath, LookAtPutsTargetOnMinusZ)
{
    const Point3 eye(3, 4, 5);
    const Point3 target(-1, 2, 0);
    const Matrix4 v = Matrix4::lookAt(eye, target, Vector3(0, 0, 1));
    const Vector4 e = v * eye;
    EXPECT_NEAR(length(e.getXYZ()), 0.0f, 1e-5f);
    const Vector4 t = v * target;
    // The offset is (-4, -2, -5), so the distance is the square root of 45, about 6.71, and the
    // target's camera z is its negative.
    const float dist = length(target - eye);
    EXPECT_NEAR(t.getX(), 0.0f, 1e-5f);
    EXPECT_NEAR(t.getY(), 0.0f, 1e-5f);
    EXPECT_NEAR(t.getZ(), -dist, 1e-5f);
    // World up appears with a positive camera y.
    const Vector4 up = v * Vector3(0, 0, 1);
    // Up need not map exactly onto camera y when the view is tilted; it only has to have a
    // positive part there. Its x is zero because the camera's x axis is perpendicular to world up.
    EXPECT_GT(up.getY(), 0.0f);
    EXPECT_NEAR(up.getX(), 0.0f, 1e-6f);
    // Rigid: the rows of the rotation are orthonormal.
    const Matrix3 r = v.getUpper3x3();
    // A value of +1 also rules out a mirrored frame, which would give -1.
    EXPECT_NEAR(determinant(r), 1.0f, 1e-5f);
}

TEST(Vectormath, LookAtWithoutAFrameStaysFinite)
{
    // With the eye on the target there is no view direction, and in the next case the direction is
    // parallel to up, so their cross product is zero. Normalizing either zero vector would spread
    // NaN or infinity through the matrix.
    const Matrix4 coincident = Matrix4::lookAt(Point3(1, 2, 3), Point3(1, 2, 3), Vector3(0, 0, 1));
    const Matrix4 alongUp = Matrix4::lookAt(Point3(0, 0, 10), Point3(0, 0, 0), Vector3(0, 0, 1));
    for (const Matrix4* m : {&coincident, &alongUp})
    {
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                EXPECT_TRUE(std::isfinite(m->getElem(c, r)));
            }
        }
    }
    const Vector4 origin = coincident * Point3(1, 2, 3);
    EXPECT_FLOAT_EQ(origin.getX(), 0.0f);
}

TEST(Vectormath, PerspectiveMapsNearAndFarToClipLimits)
{
    const float n = 2.0f;
    const float f = 50.0f;
    const Matrix4 p = Matrix4::perspective(0.9f, 1.5f, n, f);
    // The camera looks down -z, so points in front of it have negative z. Dividing by w turns clip
    // coordinates into the -1 to 1 range.
    const Vector4 nearPt = p * Point3(0, 0, -n);
    const Vector4 farPt = p * Point3(0, 0, -f);
    EXPECT_NEAR(nearPt.getZ() / nearPt.getW(), -1.0f, 1e-5f);
    EXPECT_NEAR(farPt.getZ() / farPt.getW(), 1.0f, 1e-5f);
    // The top edge of the field of view lands on y = 1.
    const float y = std::tan(0.45f) * 10.0f;
    // At distance 10 half the height is 10 * tan(0.45), about 4.83. The aspect of 1.5 widens that
    // to about 7.25 for the right edge.
    const Vector4 top = p * Point3(0, y, -10.0f);
    EXPECT_NEAR(top.getY() / top.getW(), 1.0f, 1e-5f);
    const Vector4 right = p * Point3(y * 1.5f, 0, -10.0f);
    EXPECT_NEAR(right.getX() / right.getW(), 1.0f, 1e-5f);
    // frustum() with the same box gives the same matrix.
    const float t = n * std::tan(0.45f);
    // The box is given on the near plane: half height 2 * tan(0.45), about 0.97, and half width
    // 1.5 times that.
    ExpectNear(Matrix4::frustum(-t * 1.5f, t * 1.5f, -t, t, n, f), ToD(p), 1e-5);
}

TEST(Vectormath, OrthographicMapsBoxToCube)
{
    // The box is off centre in x and y, so the offset terms are tested along with the scales. Near
    // and far are distances, hence z = -1 and z = -11 in the two opposite corners.
    const Matrix4 o = Matrix4::orthographic(-2, 6, -1, 3, 1, 11);
    const Vector4 a = o * Point3(-2, -1, -1);
    const Vector4 b = o * Point3(6, 3, -11);
    EXPECT_NEAR(a.getX(), -1.0f, 1e-6f);
    EXPECT_NEAR(a.getY(), -1.0f, 1e-6f);
    EXPECT_NEAR(a.getZ(), -1.0f, 1e-6f);
    EXPECT_NEAR(b.getX(), 1.0f, 1e-6f);
    EXPECT_NEAR(b.getY(), 1.0f, 1e-6f);
    EXPECT_NEAR(b.getZ(), 1.0f, 1e-6f);
}

TEST(Vectormath, VectorBasics)
{
    const Vector3 a(1, 2, 3);
    const Vector3 b(-4, 5, 0.5f);
    EXPECT_FLOAT_EQ(dot(a, b), 1 * -4 + 2 * 5 + 3 * 0.5f);
    const Vector3 c = cross(a, b);
    EXPECT_FLOAT_EQ(c.getX(), 2 * 0.5f - 3 * 5);
    EXPECT_FLOAT_EQ(c.getY(), 3 * -4 - 1 * 0.5f);
    EXPECT_FLOAT_EQ(c.getZ(), 1 * 5 - 2 * -4);
    EXPECT_FLOAT_EQ(length(Vector3(3, 4, 12)), 13.0f);
    EXPECT_NEAR(length(normalize(b)), 1.0f, 1e-6f);
    const Point3 p(1, 1, 1);
    const Point3 q = p + a;
    EXPECT_FLOAT_EQ(dist(p, q), length(a));
    const Vector4 h(Point3(1, 2, 3));
    // A point gets w = 1 and a vector w = 0, which decides whether a translation affects them.
    EXPECT_FLOAT_EQ(h.getW(), 1.0f);
    EXPECT_FLOAT_EQ(Vector4(a).getW(), 0.0f);
    EXPECT_FLOAT_EQ(maxElem(b), 5.0f);
    EXPECT_FLOAT_EQ(minElem(b), -4.0f);
    const Matrix3 m = Matrix3::rotationZ(0.4f);
    // Treats a as a row vector, which equals multiplying the transposed matrix by a as a column.
    const Vector3 r = rowMul(a, m);
    const Vector3 rt = transpose(m) * a;
    EXPECT_NEAR(r.getX(), rt.getX(), 1e-6f);
    const Vector3 x = crossMatrix(a) * b;
    EXPECT_NEAR(x.getY(), c.getY(), 1e-6f);
}

TEST(Vectormath, Matrix3InverseMatchesProduct)
{
    // The arguments are columns. The determinant is 28.5, far enough from zero for the tight
    // tolerance below.
    const Matrix3 m(Vector3(2, 1, 0), Vector3(-1, 3, 1), Vector3(0.5f, 0, 4));
    const Matrix3 i = inverse(m) * m;
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            EXPECT_NEAR(i.getElem(c, r), c == r ? 1.0f : 0.0f, 1e-6f);
        }
    }
}
