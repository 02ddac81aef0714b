#pragma once
// A camera: a projection joined to an eye, plus a target point, an up vector and an orbit
// distance. World space is Z-up; the camera looks along its own -Z with +Y up on screen.
// Screen points are viewport pixels, x to the right and y downwards.

#include <vector>

#include "engine/graphics/eye.h"
#include "engine/graphics/frustum.h"
#include "engine/graphics/projection.h"

namespace Vantor3D
{

class CBodyModel;
class CTransitCamera;

class CCamera : public CProjection, public CEye
{
public:
    CCamera();
    // Copies projection, placement, target, up and distance; never the split distances or a
    // running glide (the copy has none).
    CCamera(const CCamera& src);
    // The same; this camera's own glide is deleted, its split distances kept.
    CCamera& operator=(const CCamera& src);
    // Deletes the glide. Virtual so that a light held as a camera is destroyed whole.
    virtual ~CCamera();

    // Advances a running glide and applies it.
    virtual void Update(double dt);
    virtual void SetRotationByEuler(float yaw, float pitch, float roll, float dist);
    // rot holds the camera axes in world space (column 2: the camera's +Z, pointing back).
    // dist > 0 orbits the target at that distance; otherwise the eye stays and the target
    // moves to m_fDistance in front of it.
    virtual void SetRotationByMat3(const Matrix3& rot, float dist);
    virtual void SetModelviewByLookat();
    virtual void SetModelviewByEuler(float dist);
    // Replaces any glide by one from this camera to `to` (a view glide also blends viewport,
    // field of view, near and far).
    virtual void SetTransitCamera(const CCamera& to, float duration, bool byTarget, int curve, bool withView);

    void SetRotationByQuat(const Quat& q, float dist);
    // Turns the camera axes by q (applied after the current rotation) and refreshes the angles.
    void AddRotation(const Quat& q, float dist);
    void RefreshEuler();

    // The world point under a screen point on the image plane, where one pixel is one unit.
    Vector3 GetPositionAtWorldFromScreen(float sx, float sy) const;
    // Screen x, y of a world point, and its camera-space z.
    Vector3 GetPositionAtScreenFromWorld(float x, float y, float z) const;
    // Where the ray through a screen point meets a plane; false (out untouched) when the ray
    // runs parallel to it.
    bool GetPositionFromScreenRayToPlane(Vector3& out, float sx, float sy, const Vector4& plane) const;

    // The world corners of the view volume between two distances, in the order
    // (-1,-1,-1), (1,-1,-1), (-1,1,-1), (1,1,-1), then the same at +1. Leaves near and far set.
    void CalculateFrustumCornor(Vector3* out, float zNear, float zFar);
    // The crop projection (crop x m_matProjection) whose clip box holds the points.
    Matrix4 CropProjectionToContainVertex(const Vector3* points, int count) const;
    // Moves the target to the centre of the points and backs off until they fit the view.
    void TranslateToContainVertex(const Vector3* points, int count);
    void MirrorModelviewMatrix(const Vector4& plane);
    // Oblique near-plane clipping: the near plane of the projection becomes plane (world space).
    void ModifyProjectionForClipping(const Vector4& plane);
    // count + 1 increasing distances from near to far, a blend of logarithmic and uniform.
    void CalculateSplitDistance(int count, float lambda);

    // The frustum of projection x modelview.
    void GetFrustum(CFrustum& frustum) const;
    // Clears out and appends, in order, the bodies of in whose bounding spheres touch the view
    // volume; a body without bounds is tested as a point.
    void InsideVolume(const std::vector<CBodyModel*>& in, std::vector<CBodyModel*>& out) const;

    CTransitCamera* m_pTransit = nullptr;
    Point3 m_posTarget{1.0f, 0.0f, 0.0f};
    Vector3 m_vecUp{0.0f, 0.0f, 1.0f};
    float m_fDistance = 1.0f;
    std::vector<float> m_vSplitDistance;

private:
    void CopyView(const CCamera& src);
};

} // namespace Vantor3D
