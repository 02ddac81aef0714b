/*
 * Sends one matrix that takes model-space points straight to shadow-map coordinates, together with
 * the filter step. SetMapSize only stores the step; the shader sees it when Locate next runs.
 */
#include "engine/graphics/program_shadowmap.h"

#include "engine/graphics/light.h"

namespace Vantor3D
{

void SShadowTexel::SetMapSize(int width, int height)
{
    // A map that was never made keeps the last real step rather than dividing by zero.
    if (width > 0 && height > 0)
    {
        m_fStep[0] = 1.0f / static_cast<float>(width);
        m_fStep[1] = 1.0f / static_cast<float>(height);
    }
}

void SShadowTexel::Locate(GLuint program)
{
    m_loc = glGetUniformLocation(program, "ShadowTexel");
    if (m_loc >= 0)
    {
        glUniform2f(m_loc, m_fStep[0], m_fStep[1]);
    }
}

Matrix4 CProgramShadowmap::BiasMatrix()
{
    // The four vectors are columns, so the last one is the offset: -1 becomes 0 and 1 becomes 1.
    return Matrix4(Vector4(0.5f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 0.5f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 0.5f, 0.0f),
                   Vector4(0.5f, 0.5f, 0.5f, 1.0f));
}

void CProgramShadowmap::InitParamLocation()
{
    // Must come first, as it puts the program in use for the uniforms set below and in Locate.
    CProgramLighting::InitParamLocation();
    m_locMatrixShadowmap = glGetUniformLocation(m_idProgram, "MatrixShadowmap");
    m_locSamplerShadowmap = glGetUniformLocation(m_idProgram, "SamplerShadowmap");
    if (m_locSamplerShadowmap >= 0)
    {
        glUniform1i(m_locSamplerShadowmap, UNIT_SHADOWMAP);
    }
    m_shadowTexel.Locate(m_idProgram);
}

void CProgramShadowmap::ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model)
{
    CProgramLighting::ActiveMatrix(projection, view, model);
    if (m_locMatrixShadowmap < 0 || m_pLight == nullptr)
    {
        return;
    }
    const Matrix4* crop = m_pLight->GetCropProjMatrix(-1);
    // Without a crop matrix the light's full projection is used. The product below applies from
    // right to left: model, light view, projection, bias.
    Matrix4 lightProj = crop ? *crop : m_pLight->m_matProjection;
    Matrix4 m = BiasMatrix() * lightProj * m_pLight->m_matModelview * model;
    float f[16];
    CopyMatrixFloats(m, f);
    glUniformMatrix4fv(m_locMatrixShadowmap, 1, GL_FALSE, f);
}

} // namespace Vantor3D
