/*
 * Places a directional light around its target and divides a viewing camera's depth range into
 * crop projections that sit side by side in one shadow atlas. SplitCascadedShadowmap reads the
 * split distances already stored in the camera, so these must be filled first. GetCropProjMatrix
 * then chooses among the crops that the last split left behind.
 */
#include "engine/graphics/light.h"

#include <cmath>

namespace Vantor3D
{

CLight::CLight()
{
    m_fFovy = 0.0f;
    m_fFar = 50.0f;
    SetViewport(0, 0, 30, 30);
    SetModelviewByLookat();
}

void CLight::SetModelviewByEuler(float dist)
{
    CCamera::SetModelviewByEuler(dist);
    UpdateLight();
}

void CLight::SetParallelLight(Vector3 dir)
{
    float d = m_fDistance;
    if (d < 1.0f)
    {
        d = 1.0f;
    }
    dir = normalize(dir);
    m_posEye = m_posTarget + dir * d;
    SetModelviewByLookat();
    UpdateLight();
}

void CLight::UpdateLight()
{
    // A w of 0 marks a direction; a light with any other w keeps its stored position.
    if (m_posLight.getW() == 0.0f)
    {
        m_posLight = Vector4(m_matModelview.getRow(2).getXYZ(), 0.0f);
    }
}

void CLight::SplitCascadedShadowmap(CCamera& camera)
{
    const int n = static_cast<int>(camera.m_vSplitDistance.size());
    if (n < 2)
    {
        return;
    }
    const int m = n - 1;
    if (m_bAutoUp)
    {
        const Vector3 view = -camera.m_matModelview.getRow(2).getXYZ();
        const Vector3 toTarget = normalize(m_posTarget - m_posEye);
        // Looking along the light, the camera's view cannot serve as up: take its up axis.
        if (std::fabs(dot(toTarget, view)) >= 0.99f)
        {
            m_vecUp = camera.m_matModelview.getRow(1).getXYZ();
        }
        else
        {
            m_vecUp = view;
        }
        SetModelviewByLookat();
    }
    m_vSplitDistance = camera.m_vSplitDistance;

    int atlas = 1;
    while (atlas < m)
    {
        atlas *= 2;
    }
    const float unit = 1.0f / static_cast<float>(atlas);
    // The atlas has a power-of-two number of units, and the first cascades take two units each to
    // use up the spare ones. With 3 cascades atlas is 4 and wide is 1, so the sizes are 0.5, 0.25,
    // 0.25 at offsets 0, 0.5, 0.75.
    const int wide = atlas - m;

    m_vCropProjection.clear();
    float offset = 0.0f;
    Vector3 corners[8];
    for (int i = 1; i <= m; ++i)
    {
        camera.CalculateFrustumCornor(corners, m_vSplitDistance[i - 1], m_vSplitDistance[i]);
        CropProjection crop;
        crop.m_matCrop = CropProjectionToContainVertex(corners, 8);
        crop.m_fOffset = offset;
        crop.m_fSize = (i <= wide) ? 2.0f * unit : unit;
        offset += crop.m_fSize;
        m_vCropProjection.push_back(crop);
    }
    camera.SetNearFar(m_vSplitDistance[0], m_vSplitDistance[n - 1]);
}

const Matrix4* CLight::GetCropProjMatrix(int index) const
{
    if (index >= 0)
    {
        m_nCropCurrent = (index < static_cast<int>(m_vCropProjection.size())) ? index : -1;
    }
    if (m_nCropCurrent >= 0 && m_nCropCurrent < static_cast<int>(m_vCropProjection.size()))
    {
        // The pointer leads into the vector, so it lasts only until the next split rebuilds the
        // cascades.
        return &m_vCropProjection[m_nCropCurrent].m_matCrop;
    }
    return &m_matProjection;
}

} // namespace Vantor3D
