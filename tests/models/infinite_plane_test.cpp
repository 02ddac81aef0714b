// The visible part of an infinite plane and the linear-equation solver the water pass uses.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/powervr/infinite_plane.h"
#include "platform/powervr/linear_eq.h"

using namespace Vectormath::Aos;

namespace
{

// Checks two numeric helpers without needing a GL context. The plane polygon is built from an
// inverse view-projection matrix, then its corners are sent back through the forward matrix to
// show they lie on the plane, on screen and within the depth limit. Calls with nothing to draw
// must return zero. The solver is checked against a small system with a known answer, then against
// a matrix inverse rebuilt one column at a time.
Vector4 Project(const Matrix4& m, const Vector3& p)
{
    const Vector4 c = m * Vector4(p, 1.0f);
    return c / c.getW();
}

} // namespace

TEST(InfinitePlane, PolygonLiesOnThePlaneAndInView)
{
    struct SCase
    {
        const char* what;
        Point3 eye;
        Point3 target;
        float far;
        int minCount;
        int maxCount;
    } cases[] = {
        {"looking straight down", Point3(0, 0, 10), Point3(0, 0, 0), 100, 4, 4},
        {"looking at the horizon", Point3(0, 0, 2), Point3(0, 10, 2), 100, 3, 5},
        {"looking slightly down", Point3(0, 0, 5), Point3(0, 20, 0), 60, 3, 5},
        {"far limit closer than the frustum", Point3(0, 0, 5), Point3(0, 20, 0), 12, 3, 5},
    };
    for (const SCase& c : cases)
    {
        const Matrix4 proj = Matrix4::perspective(1.0f, 1.5f, 0.5f, 100.0f);
        const Matrix4 view = Matrix4::lookAt(c.eye, c.target, Vector3(0, 0, 1));
        const Matrix4 vp = proj * view;
        // Five corners of three floats: cutting a plane with the four sides of a view gives up to
        // four, and the far limit can add one.
        float out[5 * 3] = {};
        // The 12 is the byte stride between vertices, three floats, which matches the i * 3 reads
        // below. The plane is z = 0 with a normal of length 2, so the result must not depend on a
        // unit normal.
        const int n = PVRTMiscCalculateInfinitePlane(out, 12, Vector4(0, 0, 2, 0), inverse(vp), c.eye, c.far);
        ASSERT_GE(n, c.minCount) << c.what;
        ASSERT_LE(n, c.maxCount) << c.what;
        const Vector3 dir = normalize(c.target - c.eye);
        for (int i = 0; i < n; ++i)
        {
            const Vector3 p(out[i * 3], out[i * 3 + 1], out[i * 3 + 2]);
            EXPECT_NEAR(p.getZ(), 0.0f, 1e-3f) << c.what;
            const Vector4 ndc = Project(vp, p);
            EXPECT_LE(std::fabs(ndc.getX()), 1.001f) << c.what << " vertex " << i;
            EXPECT_LE(std::fabs(ndc.getY()), 1.001f) << c.what << " vertex " << i;
            // The limit applies to depth along the view direction, not to distance from the eye,
            // so a corner off to the side may be farther than c.far.
            EXPECT_LE(dot(p - Vector3(c.eye), dir), c.far * 1.001f) << c.what;
        }
    }
}

TEST(InfinitePlane, NothingFromBelowOrForBadInput)
{
    const Matrix4 vp = Matrix4::perspective(1.0f, 1.0f, 0.5f, 100.0f) *
                       Matrix4::lookAt(Point3(0, 0, -5), Point3(0, 0, -10), Vector3(0, 1, 0));
    float out[15];
    for (float& v : out)
    {
        // A marker value, so the checks after the calls can show that a refused call wrote
        // nothing.
        v = 7.0f;
    }
    EXPECT_EQ(PVRTMiscCalculateInfinitePlane(out, 12, Vector4(0, 0, 1, 0), inverse(vp), Point3(0, 0, -5), 100), 0);
    // A zero normal describes no plane, whatever the fourth component holds.
    EXPECT_EQ(PVRTMiscCalculateInfinitePlane(out, 12, Vector4(0, 0, 0, 1), inverse(vp), Point3(0, 0, 5), 100), 0);
    EXPECT_EQ(PVRTMiscCalculateInfinitePlane(nullptr, 12, Vector4(0, 0, 1, 0), inverse(vp), Point3(0, 0, 5), 100), 0);
    for (float v : out)
    {
        EXPECT_EQ(v, 7.0f);
    }
    // Looking straight up from above the plane: the plane is behind the camera.
    const Matrix4 up = Matrix4::perspective(1.0f, 1.0f, 0.5f, 100.0f) *
                       Matrix4::lookAt(Point3(0, 0, 5), Point3(0, 0, 10), Vector3(0, 1, 0));
    EXPECT_EQ(PVRTMiscCalculateInfinitePlane(out, 12, Vector4(0, 0, 1, 0), inverse(up), Point3(0, 0, 5), 100), 0);
}

TEST(LinearEq, SolvesAndInvertsColumnByColumn)
{
    // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: x = 2, y = 3, z = -1.
    float r0[4] = {8, 2, 1, -1};
    // Slot 0 is the right-hand side and the coefficients follow: -11 = -3x - y + 2z.
    float r1[4] = {-11, -3, -1, 2};
    float r2[4] = {-3, -2, 1, 2};
    float* rows[3] = {r0, r1, r2};
    float x[3];
    ASSERT_TRUE(PVRTLinearEqSolve(x, rows, 3));
    EXPECT_NEAR(x[0], 2.0f, 1e-5);
    EXPECT_NEAR(x[1], 3.0f, 1e-5);
    EXPECT_NEAR(x[2], -1.0f, 1e-5);

    const Matrix4 m = Matrix4::perspective(1.0f, 1.3f, 0.5f, 80.0f) *
                      Matrix4::lookAt(Point3(3, -4, 5), Point3(0, 0, 0), Vector3(0, 0, 1));
    const Matrix4 expected = inverse(m);
    for (int col = 0; col < 4; ++col)
    {
        float data[4][5];
        float* eq[4];
        for (int i = 0; i < 4; ++i)
        {
            // The right-hand side is column col of the identity, so the solution of m * x = e is
            // column col of the inverse.
            data[i][0] = i == col ? 1.0f : 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                // getElem takes column then row, so this copies row i of m, shifted by one slot
                // past the right-hand side.
                data[i][k + 1] = m.getElem(k, i);
            }
            eq[i] = data[i];
        }
        float column[4];
        ASSERT_TRUE(PVRTLinearEqSolve(column, eq, 4));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(column[i], expected.getElem(col, i), 1e-3f * (1.0f + std::fabs(expected.getElem(col, i))));
        }
    }

    float s0[3] = {1, 1, 2};
    // Twice the first row, so the system has no single solution and y must keep its 5.
    float s1[3] = {2, 2, 4};
    float* singular[2] = {s0, s1};
    float y[2] = {5, 5};
    EXPECT_FALSE(PVRTLinearEqSolve(y, singular, 2));
    EXPECT_EQ(y[0], 5.0f);
    EXPECT_FALSE(PVRTLinearEqSolve(y, singular, 0));
    EXPECT_FALSE(PVRTLinearEqSolve(y, singular, 17));
}
