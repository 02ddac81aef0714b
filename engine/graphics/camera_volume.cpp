// The camera's culling of scene bodies; apart from camera.cpp so that a camera alone does not
// need the model classes.

#include "engine/graphics/body.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/model_pod.h"

namespace Vantor3D
{

void CCamera::InsideVolume(const std::vector<CBodyModel*>& in, std::vector<CBodyModel*>& out) const
{
    out.clear();
    CFrustum frustum;
    GetFrustum(frustum);
    for (CBodyModel* body : in)
    {
        if (!body)
        {
            continue;
        }
        // The radius as the body's own frustum test takes it.
        float radius = 0.0f;
        if (body->m_pGeom && body->m_pGeom->m_fRadius > 0.0f)
        {
            radius = body->m_pGeom->m_fRadius;
        }
        if (body->m_pPOD && body->m_pPOD->m_fRadius > radius)
        {
            radius = body->m_pPOD->m_fRadius;
        }
        const Vector4 t = body->m_matrix.getCol3();
        const bool inside = (radius > 0.0f) ? frustum.SphereInFrustum(t.getX(), t.getY(), t.getZ(), radius)
                                            : frustum.PointInFrustum(t.getX(), t.getY(), t.getZ());
        if (inside)
        {
            out.push_back(body);
        }
    }
}

} // namespace Vantor3D
