#include "engine/graphics/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/transit_camera.h"

namespace Vantor3D
{

namespace
{

const float kEpsilon = 1.19e-7f;
const double kPiD = 3.14159265358979323846;

double TanHalfFovy(float fovyDegrees)
{
    return std::tan(static_cast<double>(fovyDegrees) * kPiD / 180.0 / 2.0);
}

double ClampUnit(double v)
{
    return std::max(-1.0, std::min(1.0, v));
}

} // namespace

CCamera::CCamera()
{
    SetModelviewByLookat();
}

CCamera::CCamera(const CCamera& src) : CProjection(src), CEye(src)
{
    CopyView(src);
}

CCamera& CCamera::operator=(const CCamera& src)
{
    if (this == &src)
    {
        return *this;
    }
    delete m_pTransit;
    m_pTransit = nullptr;
    CProjection::operator=(src);
    CEye::operator=(src);
    CopyView(src);
    return *this;
}

CCamera::~CCamera()
{
    delete m_pTransit;
}

void CCamera::CopyView(const CCamera& src)
{
    m_posTarget = src.m_posTarget;
    m_vecUp = src.m_vecUp;
    m_fDistance = src.m_fDistance;
}

void CCamera::Update(double dt)
{
    if (m_pTransit && m_pTransit->m_timeElapsed < m_pTransit->m_fDuration)
    {
        m_pTransit->Update(dt);
        m_pTransit->Lerp(*this);
    }
}

void CCamera::SetRotationByEuler(float yaw, float pitch, float roll, float dist)
{
    m_euler[0] = yaw;
    m_euler[1] = pitch;
    m_euler[2] = roll;
    SetModelviewByEuler(dist);
}

void CCamera::SetModelviewByEuler(float dist)
{
    const float cy = std::cos(m_euler[0]);
    const float sy = std::sin(m_euler[0]);
    const float cp = std::cos(m_euler[1]);
    const float sp = std::sin(m_euler[1]);
    const float cr = std::cos(m_euler[2]);
    const float sr = std::sin(m_euler[2]);
    Matrix3 rot(Vector3(cy * cp, sy * cp, -sp), Vector3(cy * sp * sr - sy * cr, sy * sp * sr + cy * cr, cp * sr),
                Vector3(cy * sp * cr + sy * sr, sy * sp * cr - cy * sr, cp * cr));
    // The Euler frame looks along +X with +Z up; the camera looks along -Z with +Y up.
    RotMatrix_nYpZnX(rot);
    SetRotationByMat3(rot, dist);
}

void CCamera::SetRotationByMat3(const Matrix3& rot, float dist)
{
    const Vector3 back = rot.getCol2();
    if (dist > 0.0f)
    {
        m_fDistance = dist;
        m_posEye = m_posTarget + back * dist;
    }
    else
    {
        m_posTarget = m_posEye - back * m_fDistance;
    }
    m_matModelviewInv = Matrix4(rot, Vector3(m_posEye));
    m_matModelview = orthoInverse(m_matModelviewInv);
}

void CCamera::SetModelviewByLookat()
{
    const Vector3 d = m_posTarget - m_posEye;
    // Straight up or down the configured up vector is along the view: use +Y this once.
    const Vector3 up = (d.getX() == 0.0f && d.getY() == 0.0f) ? Vector3(0.0f, 1.0f, 0.0f) : m_vecUp;
    const float len = length(d);
    m_fDistance = len;
    m_matModelview = Matrix4::lookAt(m_posEye, m_posTarget, up);
    m_matModelviewInv = orthoInverse(m_matModelview);
    if (len <= kEpsilon)
    {
        m_euler[0] = 0.0f;
        m_euler[1] = 0.0f;
        m_euler[2] = 0.0f;
        return;
    }
    const double inv = 1.0 / static_cast<double>(len);
    m_euler[0] = static_cast<float>(std::atan2(d.getY() * inv, d.getX() * inv));
    m_euler[1] = static_cast<float>(std::asin(ClampUnit(-d.getZ() * inv)));
}

void CCamera::SetTransitCamera(const CCamera& to, float duration, bool byTarget, int curve, bool withView)
{
    delete m_pTransit;
    m_pTransit = withView ? new CTransitCameraView() : new CTransitCamera();
    m_pTransit->ResetCamera(*this, to, duration, byTarget);
    m_pTransit->SetParam(curve);
}

void CCamera::SetRotationByQuat(const Quat& q, float dist)
{
    SetRotationByMat3(Matrix3(q), dist);
}

void CCamera::AddRotation(const Quat& q, float dist)
{
    const Quat current(m_matModelviewInv.getUpper3x3());
    SetRotationByQuat(normalize(q * current), dist);
    RefreshEuler();
}

void CCamera::RefreshEuler()
{
    Matrix3 r = m_matModelviewInv.getUpper3x3();
    RotMatrix_nZnXpY(r);
    const double a = r.getCol0().getZ();
    if (1.0 - std::fabs(a) > kEpsilon)
    {
        m_euler[1] = static_cast<float>(-std::asin(a));
        m_euler[0] = static_cast<float>(std::atan2(static_cast<double>(r.getCol0().getY()), r.getCol0().getX()));
        m_euler[2] = static_cast<float>(std::atan2(static_cast<double>(r.getCol1().getZ()), r.getCol2().getZ()));
        return;
    }
    // Looking straight up or down: yaw and roll turn about the same axis, so the roll is taken
    // as 0 and the yaw read from column 1 (-sin yaw, cos yaw, 0), with the pitch signed as in
    // the regular case (forward z = -sin pitch).
    m_euler[1] = static_cast<float>(a < 0.0 ? kPiD / 2.0 : -kPiD / 2.0);
    m_euler[0] = static_cast<float>(std::atan2(-static_cast<double>(r.getCol1().getX()), r.getCol1().getY()));
    m_euler[2] = 0.0f;
}

Vector3 CCamera::GetPositionAtWorldFromScreen(float sx, float sy) const
{
    const float width = static_cast<float>(m_viewport[2]);
    const float h2 = static_cast<float>(m_viewport[3]) * 0.5f;
    float x = sx - (static_cast<float>(m_viewport[0]) + width * 0.5f);
    float y = (static_cast<float>(m_viewport[1]) + h2) - sy;
    float z = 0.0f;
    if (m_fFovy > 0.0f)
    {
        z = static_cast<float>(-h2 / TanHalfFovy(m_fFovy));
    }
    else
    {
        x *= m_fOrthoScale;
        y *= m_fOrthoScale;
    }
    return (m_matModelviewInv * Vector4(x, y, z, 1.0f)).getXYZ();
}

Vector3 CCamera::GetPositionAtScreenFromWorld(float x, float y, float z) const
{
    const Vector4 c = m_matModelview * Point3(x, y, z);
    const float width = static_cast<float>(m_viewport[2]);
    const float h2 = static_cast<float>(m_viewport[3]) * 0.5f;
    float k = 0.0f;
    if (m_fFovy > 0.0f)
    {
        // A point in the eye's own plane has no screen position; it is put at the centre.
        if (c.getZ() != 0.0f)
        {
            k = static_cast<float>((-h2 / TanHalfFovy(m_fFovy)) / c.getZ());
        }
    }
    else if (m_fOrthoScale != 0.0f)
    {
        // The inverse of the orthographic screen-to-world mapping.
        k = 1.0f / m_fOrthoScale;
    }
    const float screenX = c.getX() * k + static_cast<float>(m_viewport[0]) + width * 0.5f;
    const float screenY = static_cast<float>(m_viewport[1]) + h2 - c.getY() * k;
    return Vector3(screenX, screenY, c.getZ());
}

bool CCamera::GetPositionFromScreenRayToPlane(Vector3& out, float sx, float sy, const Vector4& plane) const
{
    const Vector3 p = GetPositionAtWorldFromScreen(sx, sy);
    Vector3 dir;
    if (m_fFovy > 0.0f)
    {
        dir = normalize(p - Vector3(m_posEye));
    }
    else
    {
        dir = -m_matModelview.getRow(2).getXYZ();
    }
    const Vector3 n = plane.getXYZ();
    const float den = dot(dir, n);
    if (!(std::fabs(den) > kEpsilon))
    {
        return false;
    }
    const float t = -(dot(p, n) + plane.getW()) / den;
    out = p + dir * t;
    return true;
}

void CCamera::CalculateFrustumCornor(Vector3* out, float zNear, float zFar)
{
    SetNearFar(zNear, zFar);
    const Matrix4 m = inverse(m_matProjection * m_matModelview);
    for (int i = 0; i < 8; ++i)
    {
        const Vector4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        const Vector4 w = m * ndc;
        out[i] = w.getXYZ() / w.getW();
    }
}

Matrix4 CCamera::CropProjectionToContainVertex(const Vector3* points, int count) const
{
    if (!points || count <= 0)
    {
        return m_matProjection;
    }
    const Matrix4 v = m_matProjection * m_matModelview;
    Vector3 lo(1e38f);
    Vector3 hi(-1e38f);
    for (int i = 0; i < count; ++i)
    {
        const Vector4 h = v * Point3(points[i]);
        const Vector3 q = h.getXYZ() / h.getW();
        lo = minPerElem(lo, q);
        hi = maxPerElem(hi, q);
    }
    // Casters nearer to the light than the slice still cast into it: the depth range is
    // widened on the near side to at least the whole clip depth.
    lo.setZ(hi.getZ() - std::max(hi.getZ() - lo.getZ(), 2.0f));
    Vector3 s;
    Vector3 o;
    for (int k = 0; k < 3; ++k)
    {
        const float span = hi[k] - lo[k];
        // All points in one plane across this axis: nothing to crop there.
        s[k] = (span > 0.0f) ? 2.0f / span : 1.0f;
        o[k] = -0.5f * (hi[k] + lo[k]) * s[k];
    }
    Matrix4 crop = Matrix4::scale(s);
    crop.setTranslation(o);
    return crop * m_matProjection;
}

void CCamera::TranslateToContainVertex(const Vector3* points, int count)
{
    if (!points || count <= 0)
    {
        return;
    }
    Vector3 lo(1e38f);
    Vector3 hi(-1e38f);
    for (int i = 0; i < count; ++i)
    {
        const Vector3 c = (m_matModelview * Point3(points[i])).getXYZ();
        lo = minPerElem(lo, c);
        hi = maxPerElem(hi, c);
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    const Vector3 half = (hi - lo) * 0.5f;
    m_posTarget = Point3((m_matModelviewInv * Point3(centre)).getXYZ());
    float dist = half.getZ();
    if (m_fFovy > 0.0f)
    {
        const double t = TanHalfFovy(m_fFovy);
        const double aspect = std::max(1e-6, static_cast<double>(GetAspect()));
        const double fitY = half.getY() / t;
        const double fitX = half.getX() / (t * aspect);
        dist += static_cast<float>(std::max(fitX, fitY));
    }
    // The camera needs some distance to orbit; a single point is looked at from one unit.
    if (!(dist > 0.0f))
    {
        dist = 1.0f;
    }
    SetRotationByMat3(m_matModelviewInv.getUpper3x3(), dist);
}

void CCamera::MirrorModelviewMatrix(const Vector4& plane)
{
    Matrix4 mirror;
    SetMatrixByMirrorPlane(mirror, plane);
    m_matModelview = m_matModelview * mirror;
    m_matModelviewInv = orthoInverse(m_matModelview);
}

void CCamera::ModifyProjectionForClipping(const Vector4& plane)
{
    Vector4 c = plane;
    SetPlaneByTransform(c, m_matModelview, m_matModelviewInv);
    // q: the camera-space corner of the view volume opposite the plane, on the far side.
    const Vector4 q = inverse(m_matProjection) * Vector4(sgn(c.getX()), sgn(c.getY()), 1.0f, 1.0f);
    const Vector4 row3 = m_matProjection.getRow(3);
    const float cq = dot(c, q);
    if (cq == 0.0f)
    {
        return;
    }
    // Row 2 becomes a*C - row 3 with a chosen so that q stays on the far plane; points on
    // the plane then land on the near plane (z = -w).
    const Vector4 row2 = c * (2.0f * dot(row3, q) / cq) - row3;
    m_matProjection.setRow(2, row2);
}

void CCamera::CalculateSplitDistance(int count, float lambda)
{
    count = std::max(1, std::min(8, count));
    lambda = std::max(0.0f, std::min(1.0f, lambda));
    m_vSplitDistance.clear();
    m_vSplitDistance.push_back(m_fNear);
    for (int i = 1; i < count; ++i)
    {
        const float p = static_cast<float>(i) / static_cast<float>(count);
        const float uniform = m_fNear + p * (m_fFar - m_fNear);
        // The logarithmic split needs a near plane in front of the eye.
        const float logarithmic = (m_fNear > 0.0f) ? m_fNear * std::pow(m_fFar / m_fNear, p) : uniform;
        m_vSplitDistance.push_back(lambda * logarithmic + (1.0f - lambda) * uniform);
    }
    m_vSplitDistance.push_back(m_fFar);
}

void CCamera::GetFrustum(CFrustum& frustum) const
{
    frustum.CalculateFrustum(m_matProjection * m_matModelview);
}

} // namespace Vantor3D
