// Cameras: projection, look-at and Euler placement, screen mapping and the pick ray onto the
// table, frustum corners and planes, cascades, oblique clipping, glides and the device code.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/device.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frustum.h"
#include "engine/graphics/light.h"
#include "engine/graphics/transit_camera.h"

using namespace Vantor3D;

namespace
{

const float kPi = 3.14159265358979f;

// Compares component by component. A tolerance of 0 asks for exact equality, which the tests use
// where a value must not have been touched at all.
void ExpectVec(const Vector3& v, float x, float y, float z, float tol)
{
    EXPECT_NEAR(v.getX(), x, tol);
    EXPECT_NEAR(v.getY(), y, tol);
    EXPECT_NEAR(v.getZ(), z, tol);
}

void ExpectPoint(const Point3& p, float x, float y, float z, float tol)
{
    ExpectVec(Vector3(p), x, y, z, tol);
}

// The dice screen's camera: 40 degrees, near 5, far 70, orbiting (0, 0, 3) from 22 units at
// yaw 90 degrees and pitch 60 degrees, on a 1024 x 768 viewport.
CCamera DiceCamera()
{
    // The order matters. Writing m_fFovy does not rebuild the projection, so SetNearFar, which
    // does, comes after it. The target is set before SetRotationByEuler, because with a positive
    // distance the eye is placed from the target.
    CCamera cam;
    cam.SetViewport(0, 0, 1024, 768);
    cam.m_fFovy = 40.0f;
    cam.SetNearFar(5.0f, 70.0f);
    cam.m_posTarget = Point3(0.0f, 0.0f, 3.0f);
    cam.SetRotationByEuler(kPi / 2.0f, kPi / 3.0f, 0.0f, 22.0f);
    return cam;
}

} // namespace

TEST(Camera, DefaultCamera)
{
    CCamera cam;
    EXPECT_EQ(cam.m_euler[0], 0.0f);
    EXPECT_EQ(cam.m_euler[1], 0.0f);
    EXPECT_EQ(cam.m_euler[2], 0.0f);
    EXPECT_FLOAT_EQ(cam.m_fDistance, 1.0f);
    EXPECT_EQ(cam.m_pTransit, nullptr);
    // Looks along +X: the camera's -Z axis in world space.
    const Vector3 forward = -cam.m_matModelviewInv.getCol2().getXYZ();
    ExpectVec(forward, 1.0f, 0.0f, 0.0f, 1e-6f);
    ExpectVec(cam.m_matModelviewInv.getCol1().getXYZ(), 0.0f, 0.0f, 1.0f, 1e-6f);
    // 45 degrees on 800 x 600, near 1, far 1000.
    const float f = 1.0f / std::tan(22.5f * kPi / 180.0f);
    EXPECT_NEAR(cam.m_matProjection.getElem(0, 0), f / (800.0f / 600.0f), 1e-5f);
    EXPECT_NEAR(cam.m_matProjection.getElem(1, 1), f, 1e-5f);
    EXPECT_NEAR(cam.m_matProjection.getElem(2, 2), 1001.0f / -999.0f, 1e-5f);
    EXPECT_NEAR(cam.m_matProjection.getElem(3, 2), 2000.0f / -999.0f, 1e-5f);
    EXPECT_EQ(cam.m_matProjection.getElem(2, 3), -1.0f);
}

TEST(Camera, OrthographicBoxCentredOnViewportOrigin)
{
    // A field of view of 0 selects the orthographic projection. The size is viewport times scale,
    // 200 x 0.5 = 100 and 100 x 0.5 = 50, centred on the unscaled viewport origin (10, 20).
    // SetViewport is called last so that it rebuilds the matrix from the fields set before it.
    CProjection p;
    p.m_fFovy = 0.0f;
    p.m_fOrthoScale = 0.5f;
    p.SetViewport(10, 20, 200, 100);
    // w = 100, h = 50: x in [-40, 60], y in [-5, 45].
    const Vector4 a = p.m_matProjection * Point3(-40.0f, -5.0f, -p.m_fNear);
    const Vector4 b = p.m_matProjection * Point3(60.0f, 45.0f, -p.m_fFar);
    EXPECT_NEAR(a.getX(), -1.0f, 1e-5f);
    EXPECT_NEAR(a.getY(), -1.0f, 1e-5f);
    EXPECT_NEAR(a.getZ(), -1.0f, 1e-5f);
    EXPECT_NEAR(b.getX(), 1.0f, 1e-5f);
    EXPECT_NEAR(b.getY(), 1.0f, 1e-5f);
    EXPECT_NEAR(b.getZ(), 1.0f, 1e-4f);
}

TEST(Camera, NearFarAreSwappedWhenReversed)
{
    CProjection p;
    p.SetNearFar(100.0f, 1.0f);
    EXPECT_EQ(p.m_fNear, 1.0f);
    EXPECT_EQ(p.m_fFar, 100.0f);
}

TEST(Camera, ZeroViewportKeepsAFiniteMatrix)
{
    CProjection p;
    // Width over height would be 0 / 0 here. A NaN from it would spread into everything multiplied
    // by the matrix.
    p.SetViewport(0, 0, 0, 0);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_TRUE(std::isfinite(p.m_matProjection.getElem(c, r)));
        }
    }
}

TEST(Camera, InfiniteFarAndBack)
{
    CProjection p;
    p.SetNearFar(2.0f, 80.0f);
    // Kept to show that switching the infinite far plane off restores the depth row from the
    // stored far distance.
    const Vector4 finiteRow = p.m_matProjection.getRow(2);
    p.SetInfiniteFar(true);
    const Vector4 row = p.m_matProjection.getRow(2);
    // As far grows, (far + near) / (near - far) tends to -1 and 2 * far * near / (near - far) to
    // -2 * near, which is -4 for near 2. The tiny offset keeps the z term just short of -1.
    EXPECT_FLOAT_EQ(row.getZ(), -0.9999999f);
    EXPECT_FLOAT_EQ(row.getW(), 1.19e-7f - 4.0f);
    p.SetInfiniteFar(false);
    EXPECT_FLOAT_EQ(p.m_matProjection.getRow(2).getZ(), finiteRow.getZ());
    EXPECT_FLOAT_EQ(p.m_matProjection.getRow(2).getW(), finiteRow.getW());
    // Orthographic: nothing happens.
    CProjection o;
    // Assigning the field leaves the old perspective matrix in place, so the projection is rebuilt
    // by hand before it is taken as the reference.
    o.m_fFovy = 0.0f;
    o.SetProjection();
    const Matrix4 before = o.m_matProjection;
    o.SetInfiniteFar(true);
    EXPECT_EQ(o.m_matProjection.getRow(2).getZ(), before.getRow(2).getZ());
}

TEST(Camera, DepthToFragCoordZ)
{
    CProjection p;
    p.SetNearFar(1.0f, 100.0f);
    // The result is window depth from 0 at near to 1 at far, and it is not linear: depth 10 in the
    // range 1 to 100 gives (1 - 0.1) / (1 - 0.01), about 0.909. The overload taking near and far
    // must agree with the one reading the matrix.
    EXPECT_NEAR(CProjection::ConvertDepthToFragCoordZ(p.m_matProjection, 1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(CProjection::ConvertDepthToFragCoordZ(p.m_matProjection, 100.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(CProjection::ConvertDepthToFragCoordZ(1.0f, 100.0f, 10.0f),
                CProjection::ConvertDepthToFragCoordZ(p.m_matProjection, 10.0f), 1e-6f);
}

TEST(Camera, LookAtStraightDownUsesYUp)
{
    CCamera cam;
    cam.m_posEye = Point3(0.0f, 0.0f, 10.0f);
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    // The up vector is parallel to the view, so a cross product of the two would be zero and give
    // no right axis. The look-at must fall back to another up.
    cam.m_vecUp = Vector3(0.0f, 0.0f, 1.0f);
    cam.SetModelviewByLookat();
    EXPECT_FLOAT_EQ(cam.m_fDistance, 10.0f);
    EXPECT_FLOAT_EQ(cam.m_euler[0], 0.0f);
    // Positive pitch looks down, so straight down is +90 degrees.
    EXPECT_FLOAT_EQ(cam.m_euler[1], kPi / 2.0f);
    // Screen up is world +Y.
    ExpectVec(cam.m_matModelviewInv.getCol1().getXYZ(), 0.0f, 1.0f, 0.0f, 1e-6f);
    // The configured up vector is kept.
    ExpectVec(cam.m_vecUp, 0.0f, 0.0f, 1.0f, 0.0f);
}

TEST(Camera, LookAtCoincidentPointsGivesZeroAngles)
{
    CCamera cam;
    // A roll left from before must be cleared as well. The seed value shows that the angle is
    // really written and not just zero from the start.
    cam.m_euler[2] = 0.7f;
    cam.m_posEye = Point3(1.0f, 1.0f, 1.0f);
    cam.m_posTarget = Point3(1.0f, 1.0f, 1.0f);
    cam.SetModelviewByLookat();
    EXPECT_EQ(cam.m_euler[0], 0.0f);
    EXPECT_EQ(cam.m_euler[1], 0.0f);
    EXPECT_EQ(cam.m_euler[2], 0.0f);
    // With eye and target equal the view direction has length zero, and normalising it would give
    // NaN.
    EXPECT_TRUE(std::isfinite(cam.m_matModelview.getElem(0, 0)));
}

TEST(Camera, LookAtAnglesMatchEulerPlacement)
{
    CCamera cam;
    // The view direction is (6, -4, -7) with length sqrt(101), about 10.05. That gives yaw
    // atan2(-4, 6), about -0.588, and pitch atan2(7, sqrt(52)), about 0.771.
    cam.m_posEye = Point3(-4.0f, 3.0f, 8.0f);
    cam.m_posTarget = Point3(2.0f, -1.0f, 1.0f);
    cam.SetModelviewByLookat();
    CCamera byEuler;
    byEuler.m_posTarget = cam.m_posTarget;
    // Look-at produces no roll, so 0 is passed, and the same target, angles and distance must lead
    // back to the same eye and matrix.
    byEuler.SetRotationByEuler(cam.m_euler[0], cam.m_euler[1], 0.0f, cam.m_fDistance);
    ExpectPoint(byEuler.m_posEye, -4.0f, 3.0f, 8.0f, 1e-4f);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(byEuler.m_matModelview.getElem(c, r), cam.m_matModelview.getElem(c, r), 1e-5f);
        }
    }
}

TEST(Camera, EulerOrbitAtZeroAngles)
{
    CCamera cam;
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    cam.SetRotationByEuler(0.0f, 0.0f, 0.0f, 5.0f);
    // Zero angles look along +X, and the eye lies behind the target by the distance: 0 - 5 = -5.
    ExpectPoint(cam.m_posEye, -5.0f, 0.0f, 0.0f, 1e-6f);
    ExpectVec(-cam.m_matModelviewInv.getCol2().getXYZ(), 1.0f, 0.0f, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cam.m_fDistance, 5.0f);
}

TEST(Camera, EulerWithoutDistanceMovesTheTarget)
{
    CCamera cam;
    cam.m_posEye = Point3(1.0f, 2.0f, 3.0f);
    cam.m_fDistance = 4.0f;
    // A distance of 0 means the eye is the fixed point. The target is then placed m_fDistance
    // ahead: yaw 90 degrees looks along +Y, so y becomes 2 + 4 = 6.
    cam.SetRotationByEuler(kPi / 2.0f, 0.0f, 0.0f, 0.0f);
    ExpectPoint(cam.m_posEye, 1.0f, 2.0f, 3.0f, 0.0f);
    ExpectPoint(cam.m_posTarget, 1.0f, 6.0f, 3.0f, 1e-5f);
}

TEST(Camera, RefreshEulerRecoversAngles)
{
    // Yaw stays within half a turn and pitch within a quarter turn either way. Outside those
    // ranges the same view has other angles, and comparing them directly would fail.
    const float cases[][3] = {{0.3f, 0.4f, 0.1f}, {-2.0f, -0.8f, 0.5f}, {2.9f, 1.2f, -1.0f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& e : cases)
    {
        CCamera cam;
        cam.SetRotationByEuler(e[0], e[1], e[2], 3.0f);
        // Overwrites the stored angles with a wrong value, so the result can come only from the
        // matrix.
        cam.m_euler[0] = cam.m_euler[1] = cam.m_euler[2] = 9.0f;
        cam.RefreshEuler();
        EXPECT_NEAR(cam.m_euler[0], e[0], 1e-5f);
        EXPECT_NEAR(cam.m_euler[1], e[1], 1e-5f);
        EXPECT_NEAR(cam.m_euler[2], e[2], 1e-5f);
    }
}

TEST(Camera, RefreshEulerAtTheVerticalLimitRebuildsTheSameView)
{
    // At a pitch of 90 degrees either way, yaw and roll turn about the same axis, so the matrix no
    // longer fixes how the turn is shared between them. The test therefore compares pitch and the
    // rebuilt matrix, not yaw and roll.
    for (float pitch : {kPi / 2.0f, -kPi / 2.0f})
    {
        CCamera cam;
        cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
        cam.SetRotationByEuler(0.6f, pitch, 0.0f, 4.0f);
        const Matrix4 before = cam.m_matModelview;
        cam.RefreshEuler();
        EXPECT_NEAR(cam.m_euler[1], pitch, 1e-6f);
        cam.SetModelviewByEuler(4.0f);
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                EXPECT_NEAR(cam.m_matModelview.getElem(c, r), before.getElem(c, r), 1e-5f);
            }
        }
    }
}

TEST(Camera, AddRotationTurnsTheAxes)
{
    CCamera cam;
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    cam.SetRotationByEuler(0.0f, 0.0f, 0.0f, 5.0f);
    // A quarter turn about world Z: the camera now looks along +Y.
    cam.AddRotation(Quat::rotationZ(kPi / 2.0f), 5.0f);
    ExpectVec(-cam.m_matModelviewInv.getCol2().getXYZ(), 0.0f, 1.0f, 0.0f, 1e-5f);
    EXPECT_NEAR(cam.m_euler[0], kPi / 2.0f, 1e-5f);
    // With a positive distance the target stays and the eye swings round it, ending 5 units behind
    // the new view direction +Y.
    ExpectPoint(cam.m_posEye, 0.0f, -5.0f, 0.0f, 1e-5f);
}

TEST(Camera, ScreenCentreMapsAlongTheViewAxis)
{
    const CCamera cam = DiceCamera();
    // Eye: target minus forward (0, cos 60, -sin 60) times 22.
    ExpectPoint(cam.m_posEye, 0.0f, -11.0f, 3.0f + 22.0f * std::sin(kPi / 3.0f), 1e-4f);
    const Vector3 p = cam.GetPositionAtWorldFromScreen(512.0f, 384.0f);
    const Vector3 fromEye = p - Vector3(cam.m_posEye);
    // Screen points map to an image plane on which one pixel is one world unit. Half the height is
    // 384 pixels at half the angle, 20 degrees, so the plane lies 384 / tan(20 degrees), about
    // 1055 units, from the eye.
    const float planeDist = 384.0f / std::tan(20.0f * kPi / 180.0f);
    EXPECT_NEAR(length(fromEye), planeDist, 1e-2f);
    ExpectVec(normalize(fromEye), 0.0f, 0.5f, -std::sin(kPi / 3.0f), 1e-5f);
}

TEST(Camera, WorldToScreenRoundTrip)
{
    const CCamera cam = DiceCamera();
    const float pixels[][2] = {{0.0f, 0.0f}, {1023.0f, 767.0f}, {300.0f, 500.0f}, {512.0f, 100.0f}};
    for (const auto& px : pixels)
    {
        const Vector3 w = cam.GetPositionAtWorldFromScreen(px[0], px[1]);
        // The inverse mapping returns pixel x and y, and z in view space, where points in front of
        // the eye are negative. A vertical flip made in both directions would cancel out here; the
        // ray tests compare against known world positions.
        const Vector3 s = cam.GetPositionAtScreenFromWorld(w.getX(), w.getY(), w.getZ());
        EXPECT_NEAR(s.getX(), px[0], 2e-3f);
        EXPECT_NEAR(s.getY(), px[1], 2e-3f);
        EXPECT_LT(s.getZ(), 0.0f);
    }
    // The target is at the screen centre, 22 units in front.
    const Vector3 t = cam.GetPositionAtScreenFromWorld(0.0f, 0.0f, 3.0f);
    EXPECT_NEAR(t.getX(), 512.0f, 1e-3f);
    EXPECT_NEAR(t.getY(), 384.0f, 1e-3f);
    EXPECT_NEAR(t.getZ(), -22.0f, 1e-4f);
}

TEST(Camera, ScreenRayOntoTheTablePlane)
{
    const CCamera cam = DiceCamera();
    // A plane is stored as normal and offset with n.p + d = 0, so the offset is -6 for z = 6.
    const Vector4 table(0.0f, 0.0f, 1.0f, -6.0f);  // z = 6, the height of the held dice
    // Independently: the ray from the eye through the pixel, on the image plane at distance
    // (h/2) / tan(fovy/2) in front of the eye.
    const float pixels[][2] = {{512.0f, 384.0f}, {100.0f, 700.0f}, {900.0f, 600.0f}, {512.0f, 767.0f}};
    const Vector3 right = cam.m_matModelviewInv.getCol0().getXYZ();
    const Vector3 up = cam.m_matModelviewInv.getCol1().getXYZ();
    const Vector3 back = cam.m_matModelviewInv.getCol2().getXYZ();
    const float focal = 384.0f / std::tan(20.0f * kPi / 180.0f);
    for (const auto& px : pixels)
    {
        // Starts far from any right answer, so a call that returns true without writing the point
        // is noticed.
        Vector3 hit(99.0f, 99.0f, 99.0f);
        ASSERT_TRUE(cam.GetPositionFromScreenRayToPlane(hit, px[0], px[1], table));
        EXPECT_NEAR(hit.getZ(), 6.0f, 1e-3f);
        // Pixel y grows downwards while the camera's up axis points up, hence 384 - y. The back
        // axis is subtracted because the camera looks along its own -Z.
        const Vector3 dir = normalize(right * (px[0] - 512.0f) + up * (384.0f - px[1]) - back * focal);
        // The plane is horizontal, so z alone gives the length along the ray at which it reaches z
        // = 6.
        const float t = (6.0f - cam.m_posEye.getZ()) / dir.getZ();
        const Vector3 expected = Vector3(cam.m_posEye) + dir * t;
        EXPECT_NEAR(hit.getX(), expected.getX(), 2e-3f);
        EXPECT_NEAR(hit.getY(), expected.getY(), 2e-3f);
    }
    // The centre pixel: along the view line, between the eye and the target.
    Vector3 centre;
    ASSERT_TRUE(cam.GetPositionFromScreenRayToPlane(centre, 512.0f, 384.0f, table));
    // The eye is at z = 22.053, and the line falls by sin(60 degrees) per unit, so it reaches z =
    // 6 after 16.053 / 0.866 = 18.54 units. Half of that is the advance in y: -11 + 9.27 = -1.73.
    const float along = (cam.m_posEye.getZ() - 6.0f) / std::sin(kPi / 3.0f);
    EXPECT_NEAR(centre.getY(), -11.0f + along * 0.5f, 1e-3f);
    EXPECT_NEAR(centre.getX(), 0.0f, 1e-4f);
}

TEST(Camera, ScreenRayParallelToThePlaneFails)
{
    CCamera cam;
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    cam.SetRotationByEuler(0.0f, 0.0f, 0.0f, 10.0f);  // horizontal view
    Vector3 out(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(cam.GetPositionFromScreenRayToPlane(out, 400.0f, 300.0f, Vector4(0.0f, 0.0f, 1.0f, -6.0f)));
    // On failure the output must keep the caller's value, so callers may hold on to the last good
    // point.
    ExpectVec(out, 7.0f, 7.0f, 7.0f, 0.0f);
}

TEST(Camera, OrthographicRayUsesTheViewDirection)
{
    CCamera cam;
    // In an orthographic view the rays share one direction and differ in where they start. A ray
    // built from the eye through the pixel, as in perspective, would land in the wrong place.
    cam.m_fFovy = 0.0f;
    cam.m_fOrthoScale = 0.01f;
    cam.SetViewport(0, 0, 800, 600);
    cam.m_posEye = Point3(0.0f, 0.0f, 20.0f);
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    cam.SetModelviewByLookat();
    Vector3 out;
    ASSERT_TRUE(cam.GetPositionFromScreenRayToPlane(out, 500.0f, 300.0f, Vector4(0.0f, 0.0f, 1.0f, 0.0f)));
    // 100 pixels right of the centre at 0.01 units per pixel; screen right is world +X.
    ExpectVec(out, 1.0f, 0.0f, 0.0f, 1e-4f);
    const Vector3 back = cam.GetPositionAtScreenFromWorld(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(back.getX(), 500.0f, 1e-3f);
    EXPECT_NEAR(back.getY(), 300.0f, 1e-3f);
}

TEST(Camera, SplitDistances)
{
    CCamera cam;
    cam.SetNearFar(1.0f, 100.0f);
    // Twelve splits are limited to 8 and a weight of 2 to 1. The list holds one more entry than
    // there are splits, since it stores boundaries including near and far. At weight 1 the middle
    // entry, i = 4, is 100^0.5 = 10.
    cam.CalculateSplitDistance(12, 2.0f);  // as (8, 1): purely logarithmic
    ASSERT_EQ(cam.m_vSplitDistance.size(), 9u);
    for (int i = 0; i <= 8; ++i)
    {
        EXPECT_NEAR(cam.m_vSplitDistance[i], std::pow(100.0f, i / 8.0f), 1e-3f * std::pow(100.0f, i / 8.0f));
    }
    cam.CalculateSplitDistance(4, 0.0f);  // uniform
    ASSERT_EQ(cam.m_vSplitDistance.size(), 5u);
    // Uniform spacing: 1 + 99 x 2 / 4 = 50.5.
    EXPECT_FLOAT_EQ(cam.m_vSplitDistance[2], 50.5f);
    cam.CalculateSplitDistance(0, -1.0f);  // as (1, 0)
    ASSERT_EQ(cam.m_vSplitDistance.size(), 2u);
    EXPECT_EQ(cam.m_vSplitDistance[0], 1.0f);
    EXPECT_EQ(cam.m_vSplitDistance[1], 100.0f);
    cam.SetNearFar(5.0f, 70.0f);
    cam.CalculateSplitDistance(2, 0.1f);
    ASSERT_EQ(cam.m_vSplitDistance.size(), 3u);
    // The weight blends the logarithmic and the uniform boundary: 0.1 x 18.71 + 0.9 x 37.5 is
    // about 35.62.
    EXPECT_NEAR(cam.m_vSplitDistance[1], 0.1f * std::sqrt(5.0f * 70.0f) + 0.9f * 37.5f, 1e-4f);
}

TEST(Camera, FrustumCornersProjectToTheClipCube)
{
    CCamera cam = DiceCamera();
    Vector3 corners[8];
    cam.CalculateFrustumCornor(corners, 8.0f, 30.0f);
    // The call leaves its range in the camera as the new near and far. A caller that needs the
    // full depth range afterwards has to set it again.
    EXPECT_EQ(cam.m_fNear, 8.0f);
    EXPECT_EQ(cam.m_fFar, 30.0f);
    const Matrix4 vp = cam.m_matProjection * cam.m_matModelview;
    for (int i = 0; i < 8; ++i)
    {
        const Vector4 h = vp * Point3(corners[i]);
        // The corner index is a bit pattern: bit 0 is right, bit 1 is top, bit 2 is far. Corner 5,
        // for example, is right, bottom and far, so it projects to (1, -1, 1).
        EXPECT_NEAR(h.getX() / h.getW(), (i & 1) ? 1.0f : -1.0f, 1e-4f);
        EXPECT_NEAR(h.getY() / h.getW(), (i & 2) ? 1.0f : -1.0f, 1e-4f);
        EXPECT_NEAR(h.getZ() / h.getW(), (i & 4) ? 1.0f : -1.0f, 1e-3f);
        // Distance along the view: near corners at 8, far at 30.
        const float depth = -(cam.m_matModelview * Point3(corners[i])).getZ();
        EXPECT_NEAR(depth, (i & 4) ? 30.0f : 8.0f, 1e-3f);
    }
}

TEST(Camera, FrustumPlanesCull)
{
    const CCamera cam = DiceCamera();
    CFrustum fr;
    cam.GetFrustum(fr);
    for (int p = 0; p < CFrustum::NUM_PLANES; ++p)
    {
        const float* pl = fr.m_plane[p];
        // Normals must have unit length. Otherwise the plane equation gives a scaled value, and
        // comparing it with a sphere's radius would be wrong.
        EXPECT_NEAR(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2], 1.0f, 1e-5f);
    }
    EXPECT_TRUE(fr.PointInFrustum(0.0f, 0.0f, 3.0f));
    // Behind the eye.
    EXPECT_FALSE(fr.PointInFrustum(0.0f, -20.0f, 40.0f));
    // Beyond the far plane along the view.
    const Vector3 far = Vector3(cam.m_posEye) + Vector3(0.0f, 0.5f, -std::sin(kPi / 3.0f)) * 80.0f;
    EXPECT_FALSE(fr.PointInFrustum(far.getX(), far.getY(), far.getZ()));
    EXPECT_TRUE(fr.SphereInFrustum(far.getX(), far.getY(), far.getZ(), 20.0f));
    // The near plane: distance 5 from the eye.
    const Vector3 close = Vector3(cam.m_posEye) + Vector3(0.0f, 0.5f, -std::sin(kPi / 3.0f)) * 4.0f;
    EXPECT_FALSE(fr.PointInFrustum(close.getX(), close.getY(), close.getZ()));
    EXPECT_FALSE(fr.SphereInFrustum(close.getX(), close.getY(), close.getZ(), 0.5f));
    EXPECT_TRUE(fr.SphereInFrustum(close.getX(), close.getY(), close.getZ(), 1.5f));
    EXPECT_FALSE(fr.CubeInFrustum(close.getX(), close.getY(), close.getZ(), 0.3f));
    EXPECT_TRUE(fr.CubeInFrustum(close.getX(), close.getY(), close.getZ(), 1.0f));
    EXPECT_TRUE(fr.CubeInFrustum(0.0f, 0.0f, 3.0f, 0.1f));
}

TEST(Camera, CropProjectionFitsThePoints)
{
    CLight light;
    light.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));
    const Vector3 pts[] = {Vector3(-3, -2, 0), Vector3(4, 1, 2), Vector3(0, 5, 1), Vector3(1, -4, 3)};
    const Matrix4 crop = light.CropProjectionToContainVertex(pts, 4);
    // The limits start outside the clip range of -1 to 1, so the first point replaces them.
    float minX = 9.0f;
    float maxX = -9.0f;
    float minY = 9.0f;
    float maxY = -9.0f;
    for (const Vector3& p : pts)
    {
        const Vector4 h = crop * light.m_matModelview * Point3(p);
        const float x = h.getX() / h.getW();
        const float y = h.getY() / h.getW();
        minX = std::fmin(minX, x);
        maxX = std::fmax(maxX, x);
        minY = std::fmin(minY, y);
        maxY = std::fmax(maxY, y);
        EXPECT_LE(h.getZ() / h.getW(), 1.0f + 1e-4f);
        EXPECT_GE(h.getZ() / h.getW(), -1.0f - 1e-4f);
    }
    // In x and y the fit is tight: the outermost points land on the edges, so no shadow map
    // resolution is spent outside them. Depth needs only to stay within the range.
    EXPECT_NEAR(minX, -1.0f, 1e-4f);
    EXPECT_NEAR(maxX, 1.0f, 1e-4f);
    EXPECT_NEAR(minY, -1.0f, 1e-4f);
    EXPECT_NEAR(maxY, 1.0f, 1e-4f);
    // No points: the light's own projection.
    const Matrix4 none = light.CropProjectionToContainVertex(pts, 0);
    EXPECT_EQ(none.getElem(0, 0), light.m_matProjection.getElem(0, 0));
}

TEST(Light, NewLightIsAnOrthographicBox)
{
    CLight light;
    EXPECT_EQ(light.m_fFovy, 0.0f);
    EXPECT_EQ(light.m_fFar, 50.0f);
    EXPECT_EQ(light.m_viewport[2], 30);
    EXPECT_EQ(light.m_viewport[3], 30);
    // The 30 x 30 viewport is the size of the box in world units, which gives a scale of 2 / 30.
    EXPECT_NEAR(light.m_matProjection.getElem(0, 0), 2.0f / 30.0f, 1e-6f);
    EXPECT_FLOAT_EQ(light.m_colorAmbient.r, 0.2f);
    EXPECT_FLOAT_EQ(light.m_colorSpecular.g, 0.8f);
    EXPECT_EQ(light.m_posLight.getW(), 0.0f);
    EXPECT_TRUE(light.m_bShadow);
    EXPECT_FALSE(light.m_bShowCascade);
    // Index -1 asks for the remembered choice. A new light has none, so the answer is its own
    // projection.
    EXPECT_EQ(light.GetCropProjMatrix(-1), &light.m_matProjection);
}

TEST(Light, ParallelLightPointsTowardsTheLight)
{
    CLight light;
    light.m_posTarget = Point3(1.0f, 2.0f, 0.0f);
    light.m_posEye = Point3(1.0f, 2.0f, 0.5f);
    light.SetModelviewByLookat();  // distance 0.5, raised to 1
    // The direction is normalised, to about (0.218, -0.436, 0.873), and the eye is placed that far
    // from the target. The length of the vector passed in does not count.
    light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));
    const Vector3 dir = normalize(Vector3(0.1f, -0.2f, 0.4f));
    ExpectPoint(light.m_posEye, 1.0f + dir.getX(), 2.0f + dir.getY(), dir.getZ(), 1e-5f);
    ExpectVec(light.m_posLight.getXYZ(), dir.getX(), dir.getY(), dir.getZ(), 1e-5f);
    EXPECT_EQ(light.m_posLight.getW(), 0.0f);
    // A positional light keeps its position.
    light.m_posLight = Vector4(5.0f, 5.0f, 5.0f, 1.0f);
    light.SetRotationByEuler(0.3f, 0.2f, 0.0f, 4.0f);
    EXPECT_EQ(light.m_posLight.getX(), 5.0f);
}

TEST(Light, CascadeAtlasSlices)
{
    struct Case
    {
        int cascades;
        std::vector<float> sizes;
    };
    // The sizes follow powers of two. For n cascades, take the next power of two P that is at
    // least n: the first P - n slices have width 2 / P and the others 1 / P. With n = 5 and P = 8
    // that is three slices of 1/4 and two of 1/8, together 1.
    const Case cases[] = {
        {1, {1.0f}},
        {2, {0.5f, 0.5f}},
        {3, {0.5f, 0.25f, 0.25f}},
        {4, {0.25f, 0.25f, 0.25f, 0.25f}},
        {5, {0.25f, 0.25f, 0.25f, 0.125f, 0.125f}},
    };
    for (const Case& c : cases)
    {
        CCamera cam = DiceCamera();
        cam.CalculateSplitDistance(c.cascades, 0.1f);
        CLight light;
        light.m_posTarget = Point3(0.0f, 0.0f, 3.0f);
        light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));
        light.SetNearFar(5.0f, 105.0f);
        light.SplitCascadedShadowmap(cam);
        ASSERT_EQ(light.m_vCropProjection.size(), c.sizes.size()) << c.cascades;
        // Slices must follow one another without gap or overlap, so each offset equals the sum of
        // the sizes before it.
        float offset = 0.0f;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            EXPECT_FLOAT_EQ(light.m_vCropProjection[i].m_fSize, c.sizes[i]);
            EXPECT_FLOAT_EQ(light.m_vCropProjection[i].m_fOffset, offset);
            offset += c.sizes[i];
        }
        EXPECT_FLOAT_EQ(offset, 1.0f);
        // The camera gets its whole depth range back.
        EXPECT_EQ(cam.m_fNear, 5.0f);
        EXPECT_EQ(cam.m_fFar, 70.0f);
        EXPECT_EQ(light.m_vSplitDistance.size(), cam.m_vSplitDistance.size());
    }
}

TEST(Light, EachCascadeHoldsItsSlice)
{
    CCamera cam = DiceCamera();
    cam.CalculateSplitDistance(3, 0.5f);
    CLight light;
    light.m_posTarget = Point3(0.0f, 0.0f, 3.0f);
    light.SetParallelLight(Vector3(0.1f, -0.2f, 0.4f));
    light.SplitCascadedShadowmap(cam);
    ASSERT_EQ(light.m_vCropProjection.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        Vector3 corners[8];
        // This changes the camera's near and far on each round. That does no harm here, because
        // the corners are computed from the distances passed in.
        cam.CalculateFrustumCornor(corners, cam.m_vSplitDistance[i], cam.m_vSplitDistance[i + 1]);
        for (const Vector3& p : corners)
        {
            // A point goes through the light's view first and then the cascade's crop matrix. If a
            // corner of the slice fell outside in x or y, part of what the camera sees would have
            // no shadow data.
            const Vector4 h = light.m_vCropProjection[i].m_matCrop * light.m_matModelview * Point3(p);
            EXPECT_LE(std::fabs(h.getX() / h.getW()), 1.0f + 1e-3f);
            EXPECT_LE(std::fabs(h.getY() / h.getW()), 1.0f + 1e-3f);
        }
    }
}

TEST(Light, AutoUpAlongTheViewTakesTheCameraUp)
{
    CCamera cam;
    cam.m_posEye = Point3(0.0f, 0.0f, 20.0f);
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    cam.SetModelviewByLookat();
    cam.CalculateSplitDistance(2, 0.5f);
    CLight light;
    light.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    // The light shines along the camera's view direction, so that direction gives no usable up
    // vector for the light. The camera's own up, world +Y here, has to step in, or the light's
    // view would degenerate.
    light.SetParallelLight(Vector3(0.0f, 0.0f, 1.0f));
    light.SplitCascadedShadowmap(cam);
    ExpectVec(light.m_vecUp, 0.0f, 1.0f, 0.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(light.m_matModelview.getElem(0, 0)));
}

TEST(Light, FewerThanTwoSplitsLeaveTheLightAlone)
{
    CCamera cam;
    CLight light;
    light.SplitCascadedShadowmap(cam);
    EXPECT_TRUE(light.m_vCropProjection.empty());
    // A slice needs two boundaries, so a list with one entry is treated like an empty one.
    cam.m_vSplitDistance = {1.0f};
    light.SplitCascadedShadowmap(cam);
    EXPECT_TRUE(light.m_vCropProjection.empty());
}

TEST(Light, CropMatrixChoiceIsRemembered)
{
    CCamera cam = DiceCamera();
    cam.CalculateSplitDistance(2, 0.1f);
    CLight light;
    light.SplitCascadedShadowmap(cam);
    ASSERT_EQ(light.m_vCropProjection.size(), 2u);
    EXPECT_EQ(light.GetCropProjMatrix(1), &light.m_vCropProjection[1].m_matCrop);
    // Asking for a cascade also stores the choice, and -1 reads it back.
    EXPECT_EQ(light.GetCropProjMatrix(-1), &light.m_vCropProjection[1].m_matCrop);
    EXPECT_EQ(light.GetCropProjMatrix(5), &light.m_matProjection);
    // An index past the end is remembered too: it selects the light's own projection, replacing
    // the earlier choice of cascade 1.
    EXPECT_EQ(light.GetCropProjMatrix(-1), &light.m_matProjection);
    // The choice survives a rebuild and a copy as the same cascade of the owner.
    light.GetCropProjMatrix(0);
    light.SplitCascadedShadowmap(cam);
    EXPECT_EQ(light.GetCropProjMatrix(-1), &light.m_vCropProjection[0].m_matCrop);
    const CLight copy = light;
    // The copy must answer with an address inside its own list. A stored pointer copied along
    // would still refer to the original light and dangle once that light was rebuilt or destroyed.
    EXPECT_EQ(copy.GetCropProjMatrix(-1), &copy.m_vCropProjection[0].m_matCrop);
}

TEST(Camera, ObliqueNearPlaneLiesOnTheGivenPlane)
{
    CCamera cam = DiceCamera();
    // The water plane z = 1, seen from above.
    const Vector4 water(0.0f, 0.0f, 1.0f, -1.0f);
    // Replaces the near plane with the given world plane by changing the depth row, so the
    // hardware's near clipping cuts the geometry without a separate clip plane. It needs the view
    // to be set already, since the plane is given in world space.
    cam.ModifyProjectionForClipping(water);
    const Matrix4 vp = cam.m_matProjection * cam.m_matModelview;
    const Point3 onPlane[] = {Point3(0.0f, 0.0f, 1.0f), Point3(2.0f, 3.0f, 1.0f), Point3(-3.0f, 1.0f, 1.0f)};
    for (const Point3& p : onPlane)
    {
        const Vector4 h = vp * p;
        EXPECT_NEAR(h.getZ() / h.getW(), -1.0f, 1e-4f);
    }
    // Above the plane (towards the eye) is clipped away; below it is kept.
    const Vector4 above = vp * Point3(0.0f, 0.0f, 2.0f);
    const Vector4 below = vp * Point3(0.0f, 0.0f, 0.0f);
    EXPECT_LT(above.getZ() / above.getW(), -1.0f);
    EXPECT_GT(below.getZ() / below.getW(), -1.0f);
    EXPECT_LT(below.getZ() / below.getW(), 1.0f);
    // x and y are untouched.
    CCamera plain = DiceCamera();
    EXPECT_EQ(plain.m_matProjection.getRow(0).getX(), cam.m_matProjection.getRow(0).getX());
}

TEST(Camera, ObliqueNearPlaneOfAnOrthographicCamera)
{
    CCamera cam;
    cam.m_fFovy = 0.0f;
    cam.m_fOrthoScale = 0.05f;
    cam.SetViewport(0, 0, 400, 300);
    cam.SetNearFar(1.0f, 60.0f);
    cam.m_posEye = Point3(3.0f, -20.0f, 20.0f);
    cam.m_posTarget = Point3(0.0f, 0.0f, 0.0f);
    cam.SetModelviewByLookat();
    // The same rule must hold when w does not grow with depth, so the orthographic case is checked
    // with its own camera and a slanted view.
    const Vector4 plane(0.0f, 0.0f, 1.0f, -1.0f);
    cam.ModifyProjectionForClipping(plane);
    const Matrix4 vp = cam.m_matProjection * cam.m_matModelview;
    for (const Point3& p : {Point3(0.0f, 0.0f, 1.0f), Point3(4.0f, -3.0f, 1.0f)})
    {
        const Vector4 h = vp * p;
        EXPECT_NEAR(h.getZ() / h.getW(), -1.0f, 1e-4f);
    }
    const Vector4 below = vp * Point3(0.0f, 0.0f, 0.0f);
    EXPECT_GT(below.getZ() / below.getW(), -1.0f);
}

TEST(Camera, MirrorModelviewReflectsTheWorld)
{
    CCamera cam = DiceCamera();
    const Vector4 plane(0.0f, 0.0f, 1.0f, -1.0f);
    const Vector4 before = cam.m_matModelview * Point3(1.0f, 2.0f, 3.0f);
    cam.MirrorModelviewMatrix(plane);
    // Mirroring at z = 1 takes height 3 to 2 x 1 - 3 = -1. The mirrored point seen by the mirrored
    // view must land where the original was before.
    const Vector4 after = cam.m_matModelview * Point3(1.0f, 2.0f, -1.0f);
    EXPECT_NEAR(after.getX(), before.getX(), 1e-4f);
    EXPECT_NEAR(after.getY(), before.getY(), 1e-4f);
    EXPECT_NEAR(after.getZ(), before.getZ(), 1e-4f);
    // The inverse has to be updated together with the view matrix, since picking and the axis
    // reads use it.
    const Matrix4 id = cam.m_matModelview * cam.m_matModelviewInv;
    EXPECT_NEAR(id.getElem(0, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(id.getElem(3, 0), 0.0f, 1e-4f);
}

TEST(Camera, TranslateToContainVertexSeesAllPoints)
{
    CCamera cam = DiceCamera();
    const Vector3 pts[] = {Vector3(-5, -5, 0), Vector3(5, 5, 0), Vector3(5, -5, 2), Vector3(-5, 5, 2)};
    // A wide depth range leaves the side planes as the real constraint, so near or far does not
    // cut off a point after the camera has moved.
    cam.SetNearFar(0.1f, 500.0f);
    cam.TranslateToContainVertex(pts, 4);
    CFrustum fr;
    cam.GetFrustum(fr);
    for (const Vector3& p : pts)
    {
        // Points that decide the fit can lie exactly on a side plane. The small radius keeps
        // rounding from counting them as outside.
        EXPECT_TRUE(fr.SphereInFrustum(p.getX(), p.getY(), p.getZ(), 1e-3f));
    }
    // The orientation is kept.
    EXPECT_NEAR(dot(-cam.m_matModelviewInv.getCol2().getXYZ(), Vector3(0.0f, 0.5f, -std::sin(kPi / 3.0f))), 1.0f,
                1e-5f);
}

TEST(Camera, CopyLeavesSplitsAndGlideBehind)
{
    CCamera a = DiceCamera();
    a.CalculateSplitDistance(2, 0.5f);
    CCamera home;
    a.SetTransitCamera(home, 1.0f, true, INTERPOLATION_LINEAR, false);
    ASSERT_NE(a.m_pTransit, nullptr);
    const CCamera b(a);
    // A camera deletes its glide object when it is destroyed, so two cameras sharing one pointer
    // would free it twice.
    EXPECT_EQ(b.m_pTransit, nullptr);
    EXPECT_TRUE(b.m_vSplitDistance.empty());
    EXPECT_EQ(b.m_fFovy, 40.0f);
    ExpectPoint(b.m_posEye, a.m_posEye.getX(), a.m_posEye.getY(), a.m_posEye.getZ(), 0.0f);
    // Assigning over a gliding camera ends its glide and keeps its own splits.
    CCamera c;
    c.m_vSplitDistance = {1.0f, 2.0f};
    c.SetTransitCamera(home, 1.0f, true, INTERPOLATION_LINEAR, false);
    // Assignment has to free the glide that c already owns, while c's split list is kept, not
    // emptied and not replaced by a's.
    c = a;
    EXPECT_EQ(c.m_pTransit, nullptr);
    EXPECT_EQ(c.m_vSplitDistance.size(), 2u);
    EXPECT_FLOAT_EQ(c.m_fDistance, 22.0f);
}

TEST(Camera, GlideByTargetBlendsAnglesAndDistance)
{
    CCamera cam = DiceCamera();
    CCamera home = cam;
    // Adds a full turn to the goal. Angles are blended as plain numbers and not by the shortest
    // way, so the camera really makes that extra turn.
    home.m_euler[0] = kPi / 2.0f + 2.0f * kPi;
    home.m_euler[1] = kPi / 4.0f;
    // Writing the angles does not move the camera. This call rebuilds the view from them and sets
    // the distance to 30.
    home.SetModelviewByEuler(30.0f);
    cam.SetTransitCamera(home, 2.0f, true, INTERPOLATION_LINEAR, false);
    cam.Update(1.0);
    EXPECT_NEAR(cam.m_euler[0], kPi / 2.0f + kPi, 1e-5f);  // half of a full extra turn
    // Halfway through 2 seconds: (60 + 45) / 2 = 52.5 degrees of pitch and (22 + 30) / 2 = 26
    // units of distance.
    EXPECT_NEAR(cam.m_euler[1], (kPi / 3.0f + kPi / 4.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(cam.m_fDistance, 26.0f, 1e-5f);
    ExpectPoint(cam.m_posTarget, 0.0f, 0.0f, 3.0f, 1e-6f);
    cam.Update(1.0);
    EXPECT_NEAR(cam.m_euler[0], home.m_euler[0], 1e-5f);
    EXPECT_NEAR(cam.m_fDistance, 30.0f, 1e-5f);
    // Finished: further updates change nothing and the object stays.
    ASSERT_NE(cam.m_pTransit, nullptr);
    // A value written after the end of the glide must survive the next update, so the finished
    // glide no longer takes control away from the user of the camera.
    cam.m_euler[0] = 0.25f;
    cam.Update(1.0);
    EXPECT_EQ(cam.m_euler[0], 0.25f);
}

TEST(Camera, GlideCurveIsApplied)
{
    CCamera cam = DiceCamera();
    CCamera home = cam;
    home.m_euler[0] = cam.m_euler[0] + 1.0f;
    home.SetModelviewByEuler(22.0f);
    cam.SetTransitCamera(home, 1.0f, true, INTERPOLATION_EASE_IN_OUT, false);
    cam.Update(0.25);
    // 3t^2 - 2t^3 at 0.25.
    EXPECT_NEAR(cam.m_euler[0] - kPi / 2.0f, 3.0f * 0.0625f - 2.0f * 0.015625f, 1e-5f);
}

TEST(Camera, GlideByEyeTurnsInPlace)
{
    CCamera cam;
    cam.m_posEye = Point3(0.0f, 0.0f, 0.0f);
    cam.m_posTarget = Point3(1.0f, 0.0f, 0.0f);
    cam.SetModelviewByLookat();
    CCamera to = cam;
    to.m_posEye = Point3(4.0f, 0.0f, 0.0f);
    to.m_posTarget = Point3(4.0f, 1.0f, 0.0f);
    to.SetModelviewByLookat();
    // The false makes the eye the blended point instead of the target. At half time the eye is at
    // x = 2 and the yaw is halfway from 0 to 90 degrees.
    cam.SetTransitCamera(to, 1.0f, false, INTERPOLATION_LINEAR, false);
    cam.Update(0.5);
    ExpectPoint(cam.m_posEye, 2.0f, 0.0f, 0.0f, 1e-5f);
    EXPECT_NEAR(cam.m_euler[0], kPi / 4.0f, 1e-5f);
}

TEST(Camera, ViewGlideBlendsViewportAndLens)
{
    CCamera cam;
    cam.SetViewport(0, 0, 100, 100);
    cam.m_fFovy = 30.0f;
    cam.SetNearFar(1.0f, 10.0f);
    CCamera to = cam;
    to.SetViewport(10, 20, 201, 300);
    to.m_fFovy = 60.0f;
    to.SetNearFar(3.0f, 50.0f);
    cam.SetTransitCamera(to, 1.0f, true, INTERPOLATION_LINEAR, true);
    // The last argument chooses the glide type that also blends viewport and lens. The plain one
    // blends the placement alone.
    ASSERT_NE(dynamic_cast<CTransitCameraView*>(cam.m_pTransit), nullptr);
    cam.Update(0.5);
    EXPECT_EQ(cam.m_viewport[0], 5);
    EXPECT_EQ(cam.m_viewport[1], 10);
    // Width is 100 + 101 / 2 = 150.5. Adding 0.5 before the cast rounds to the nearest pixel for
    // positive values.
    EXPECT_EQ(cam.m_viewport[2], 151);  // 150.5 + 0.5 truncated
    EXPECT_EQ(cam.m_viewport[3], 200);
    EXPECT_FLOAT_EQ(cam.m_fFovy, 45.0f);
    EXPECT_FLOAT_EQ(cam.m_fNear, 2.0f);
    EXPECT_FLOAT_EQ(cam.m_fFar, 30.0f);
    const float f = 1.0f / std::tan(22.5f * kPi / 180.0f);
    // Blending the fields is not enough: the update must rebuild the projection as well, here for
    // the blended 45 degrees.
    EXPECT_NEAR(cam.m_matProjection.getElem(1, 1), f, 1e-5f);
}

TEST(Camera, LightHeldAsCameraIsDestroyedWhole)
{
    static_assert(std::has_virtual_destructor<CCamera>::value, "cameras are deleted through CCamera*");
    // Reports its destruction through a flag owned by the test, which outlives the object. The
    // same device is used for the light below.
    struct CWatchedTransit : CTransitCameraView
    {
        explicit CWatchedTransit(bool* gone) : m_pGone(gone) {}
        ~CWatchedTransit() override { *m_pGone = true; }
        bool* m_pGone;
    };
    struct CWatchedLight : CLight
    {
        explicit CWatchedLight(bool* gone) : m_pGone(gone) {}
        ~CWatchedLight() override { *m_pGone = true; }
        bool* m_pGone;
    };
    bool lightGone = false;
    bool glideGone = false;
    CWatchedLight* light = new CWatchedLight(&lightGone);
    // A glide in flight and cascades: what only the whole chain of destructors frees (ASan
    // reports the cascades if the light's part were skipped).
    light->SetTransitCamera(CCamera(), 1.0f, true, INTERPOLATION_LINEAR, true);
    ASSERT_NE(light->m_pTransit, nullptr);
    // The camera owns the glide through a raw pointer, so the first one must be deleted before the
    // watched one takes its place, or it would leak.
    delete light->m_pTransit;
    light->m_pTransit = new CWatchedTransit(&glideGone);
    light->m_vCropProjection.resize(3);
    CCamera* cam = light;
    // Deleting through the base pointer runs the light's destructor because the base destructor is
    // virtual, and the camera part then frees the glide.
    delete cam;
    EXPECT_TRUE(lightGone);
    EXPECT_TRUE(glideGone);
}

TEST(Device, DeviceCode)
{
    struct Case
    {
        const char* code;
        const char* prefix;
        int number;
        bool expected;
    };
    // The number after the prefix is read to its end, so iPad13,1 matches 13 but not 1. A prefix
    // with no digits does not count as 0, and a number too large for an int does not match. With
    // an empty prefix the code may start with the digits.
    const Case cases[] = {
        {"iPad3,4", "iPad", 3, true},      {"iPad3,4", "iPad", 4, false},   {"iPad13,1", "iPad", 13, true},
        {"iPad13,1", "iPad", 1, false},    {"iPhone5,2", "iPad", 5, false}, {"iPad", "iPad", 0, false},
        {"iPadX", "iPad", 0, false},       {"", "", 0, false},              {"7", "", 7, true},
        {"iPad99999999999", "iPad", 0, false},
    };
    for (const Case& c : cases)
    {
        CDevice::SetDeviceCode(c.code);
        EXPECT_EQ(CDevice::IsDeviceCode(c.prefix, c.number), c.expected) << c.code << " " << c.prefix;
    }
    EXPECT_FALSE(CDevice::IsDeviceCode(nullptr, 0));
    std::string longCode(200, 'x');
    CDevice::SetDeviceCode(longCode.c_str());
    // An overlong code is cut to leave one byte for the terminator, and null clears the stored
    // code.
    EXPECT_EQ(std::strlen(CDevice::m_strDeviceCode), size_t(CDevice::DEVICE_CODE_SIZE - 1));
    CDevice::SetDeviceCode(nullptr);
    EXPECT_EQ(CDevice::m_strDeviceCode[0], '\0');
}
