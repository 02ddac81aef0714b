/*
 * Adds one light matrix and one depth limit per cascade to the lighting uniforms, rebuilt for each
 * draw from the light's crop matrices and split distances. The light must hold these before
 * ActiveMatrix runs.
 */
#include "engine/graphics/program_shadow_csm.h"

#include <algorithm>

#include "engine/graphics/light.h"
#include "engine/graphics/program_shadowmap.h"

namespace Vantor3D
{

float CProgramShadowCSM::DepthToFragCoordZ(const Matrix4& proj, float d)
{
    if (d == 0.0f)
    {
        return 0.0f;
    }
    // At view distance d, clip z over w is col3.z / d - col2.z, then moved from -1..1 to 0..1.
    // With near 1 and far 3 the terms are -3 and -2, so d = 1 gives 0 and d = 3 gives 1.
    return (proj.getCol3().getZ() / d - proj.getCol2().getZ() + 1.0f) * 0.5f;
}

void CProgramShadowCSM::InitParamLocation()
{
    CProgramLighting::InitParamLocation();
    m_locMatrixCSM = glGetUniformLocation(m_idProgram, "MatrixCSM");
    m_locDepthCSM = glGetUniformLocation(m_idProgram, "DepthCSM");
    m_locSamplerShadowmap = glGetUniformLocation(m_idProgram, "SamplerShadowmap");
    if (m_locSamplerShadowmap >= 0)
    {
        glUniform1i(m_locSamplerShadowmap, UNIT_SHADOWMAP);
    }
    m_shadowTexel.Locate(m_idProgram);
}

void CProgramShadowCSM::ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model)
{
    CProgramLighting::ActiveMatrix(projection, view, model);
    if (m_pLight == nullptr)
    {
        return;
    }
    int n = std::min(static_cast<int>(m_pLight->m_vCropProjection.size()), static_cast<int>(CASCADE_MAX));
    float matrices[16 * CASCADE_MAX];
    // Window depth ends at 1, so an entry left at 2 lies beyond every fragment.
    float depth[CASCADE_MAX] = {2.0f, 2.0f, 2.0f, 2.0f};
    Matrix4 lightView = m_pLight->m_matModelview * model;
    for (int i = 0; i < n; ++i)
    {
        const auto& cascade = m_pLight->m_vCropProjection[i];
        Matrix4 bias = CProgramShadowmap::BiasMatrix();
        // Squeezes y into the cascade's strip: size 0.25 and offset 0.5 map -1..1 to 0.5..0.75.
        bias.setElem(1, 1, 0.5f * cascade.m_fSize);
        bias.setElem(3, 1, 0.5f * cascade.m_fSize + cascade.m_fOffset);
        CopyMatrixFloats(bias * cascade.m_matCrop * lightView, matrices + 16 * i);
        // The far end of cascade i; a light without split distances leaves it at 2.
        if (static_cast<size_t>(i + 1) < m_pLight->m_vSplitDistance.size())
        {
            depth[i] = DepthToFragCoordZ(projection, m_pLight->m_vSplitDistance[i + 1]);
        }
    }
    if (m_locMatrixCSM >= 0 && n > 0)
    {
        glUniformMatrix4fv(m_locMatrixCSM, n, GL_FALSE, matrices);
    }
    if (m_locDepthCSM >= 0)
    {
        glUniform4f(m_locDepthCSM, depth[0], depth[1], depth[2], depth[3]);
    }
}

} // namespace Vantor3D
