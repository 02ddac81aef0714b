/*
 * Finds the visible part of a plane by cutting a large square, laid in the plane around the eye's
 * foot, with the sides and far end of the view frustum. The frustum corners come from the inverse
 * view-projection matrix through Unproject, and PlaneThrough turns them into five planes whose
 * positive side faces the inside. Clip applies one plane after another, and its result is copied
 * back as the input of the next pass. Output is written only after the last check has passed, so a
 * return of 0 leaves the caller's buffer as it was.
 */
#include "platform/powervr/infinite_plane.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace
{

// Clipping a quad by five planes adds at most one vertex per plane.
constexpr int kMaxWork = 16;

struct SClipPlane
{
    Vector3 n;
    float d;

    float Distance(const Vector3& p) const { return dot(n, p) + d; }
};

// The order of a, b and c does not matter: the normal is flipped when inside, a point within the
// volume, would get a negative distance. Clip relies on that sign.
SClipPlane PlaneThrough(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& inside)
{
    Vector3 n = cross(b - a, c - a);
    const float len = length(n);
    if (len > 0.0f)
    {
        n /= len;
    }
    SClipPlane p{n, -dot(n, a)};
    if (p.Distance(inside) < 0.0f)
    {
        p.n = -p.n;
        p.d = -p.d;
    }
    return p;
}

int Clip(const Vector3* in, int count, const SClipPlane& plane, Vector3* out)
{
    int n = 0;
    for (int i = 0; i < count && n < kMaxWork; ++i)
    {
        const Vector3& a = in[i];
        const Vector3& b = in[(i + 1) % count];
        const float da = plane.Distance(a);
        const float db = plane.Distance(b);
        if (da >= 0.0f)
        {
            out[n++] = a;
        }
        if ((da >= 0.0f) != (db >= 0.0f) && n < kMaxWork)
        {
            // The two distances lie on different sides of zero, so the divisor is not zero: da = 3
            // and db = -1 give t = 0.75.
            const float t = da / (da - db);
            out[n++] = a + (b - a) * t;
        }
    }
    return n;
}

Vector3 Unproject(const Matrix4& inverse, float x, float y, float z)
{
    const Vector4 p = inverse * Vector4(x, y, z, 1.0f);
    const float w = std::fabs(p.getW()) > 1e-20f ? p.getW() : 1e-20f;
    return Vector3(p.getX() / w, p.getY() / w, p.getZ() / w);
}

} // namespace

int PVRTMiscCalculateInfinitePlane(float* positions, int stride, const Vector4& plane,
                                   const Matrix4& inverseViewProjection, const Vector3& eye, float far)
{
    // The negated comparisons here and below refuse NaN as well as values that are not positive.
    if (!positions || !(far > 0.0f))
    {
        return 0;
    }
    Vector3 normal(plane.getX(), plane.getY(), plane.getZ());
    const float len = length(normal);
    if (!(len > 0.0f))
    {
        return 0;
    }
    normal /= len;
    const float d = plane.getW() / len;
    const float height = dot(normal, eye) + d;
    if (!(height > 0.0f))
    {
        return 0;
    }

    // Frustum corners: near (z = -1) and far (z = +1) in normalised device coordinates.
    Vector3 nearC[4];
    Vector3 farC[4];
    const float sx[4] = {-1, 1, 1, -1};
    const float sy[4] = {-1, -1, 1, 1};
    Vector3 centre(0.0f);
    for (int i = 0; i < 4; ++i)
    {
        nearC[i] = Unproject(inverseViewProjection, sx[i], sy[i], -1.0f);
        farC[i] = Unproject(inverseViewProjection, sx[i], sy[i], 1.0f);
        centre += nearC[i] + farC[i];
    }
    centre /= 8.0f;

    SClipPlane planes[5];
    for (int i = 0; i < 4; ++i)
    {
        planes[i] = PlaneThrough(nearC[i], nearC[(i + 1) % 4], farC[i], centre);
    }
    planes[4] = PlaneThrough(farC[0], farC[1], farC[2], centre);
    // The caller's distance bounds the polygon too, along the view direction.
    Vector3 view = (farC[0] + farC[1] + farC[2] + farC[3]) * 0.25f - eye;
    const float viewLen = length(view);
    if (viewLen > 0.0f)
    {
        view /= viewLen;
        SClipPlane limit{-view, dot(view, eye) + far};
        // If the point at distance far along the view direction still lies inside the far plane,
        // the caller's limit is the nearer of the two and takes that plane's place.
        if (planes[4].Distance(eye + view * far) > 0.0f)
        {
            planes[4] = limit;
        }
    }

    // A square in the plane around the eye's foot, larger than anything the frustum can see.
    float reach = far;
    for (const Vector3& c : farC)
    {
        const float r = length(c - eye);
        reach = r > reach ? r : reach;
    }
    reach = reach * 4.0f + height;
    const Vector3 foot = eye - normal * height;
    // Starts from an axis well away from the normal, since the cross product with a nearly
    // parallel one would be close to zero and could not be normalised.
    Vector3 tangent = std::fabs(normal.getX()) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    tangent = normalize(cross(normal, tangent));
    const Vector3 binormal = cross(normal, tangent);
    Vector3 a[kMaxWork];
    Vector3 b[kMaxWork];
    a[0] = foot - tangent * reach - binormal * reach;
    a[1] = foot + tangent * reach - binormal * reach;
    a[2] = foot + tangent * reach + binormal * reach;
    a[3] = foot - tangent * reach + binormal * reach;
    int count = 4;
    for (const SClipPlane& p : planes)
    {
        count = Clip(a, count, p, b);
        memcpy(static_cast<void*>(a), b, sizeof(Vector3) * size_t(count));
        if (count < 3)
        {
            return 0;
        }
    }

    // Drop points that coincide (a plane through a frustum corner gives them twice).
    const float eps = reach * 1e-6f;
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        if (kept > 0 && length(a[i] - a[kept - 1]) <= eps)
        {
            continue;
        }
        a[kept++] = a[i];
    }
    // The polygon is closed, so its last point may also meet the first.
    if (kept > 1 && length(a[kept - 1] - a[0]) <= eps)
    {
        --kept;
    }
    // A plane section of the five-sided view volume has at most five corners.
    if (kept < 3 || kept > 5)
    {
        return 0;
    }
    const int step = stride >= 12 ? stride : 12;
    uint8_t* out = reinterpret_cast<uint8_t*>(positions);
    for (int i = 0; i < kept; ++i)
    {
        const float xyz[3] = {a[i].getX(), a[i].getY(), a[i].getZ()};
        memcpy(out + size_t(i) * size_t(step), xyz, 12);
    }
    return kept;
}

int PVRTMiscCalculateInfinitePlane(float* positions, int stride, const Vector4& plane,
                                   const Matrix4& inverseViewProjection, const Point3& eye, float far)
{
    return PVRTMiscCalculateInfinitePlane(positions, stride, plane, inverseViewProjection, Vector3(eye), far);
}
