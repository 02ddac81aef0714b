/*
 * Replaces the base matrix and material steps for shaders that work from the camera's position in
 * model space, found anew for each draw.
 */
#include "engine/graphics/program_eye.h"

namespace Vantor3D
{

void CProgramEye::ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model)
{
    Matrix4 modelview = view * model;
    ActiveMatrixModelview(model);
    if (m_locMVP >= 0)
    {
        ActiveMatrixMVP(projection * modelview);
    }
    // The camera is view space's origin: a modelview that only moves by (0, 0, -5) puts the eye at
    // (0, 0, 5).
    ActiveEye(inverse(modelview).getTranslation());
}

void CProgramEye::ActiveMaterial(const CMaterial& material, const Color4f& color)
{
    ActiveColor(color);
}

void CProgramEye::InitParamLocation()
{
    CProgram::InitParamLocation();
    m_locEyePosition = glGetUniformLocation(m_idProgram, "EyePosition");
}

void CProgramEye::ActiveEye(const Vector3& position)
{
    if (m_locEyePosition >= 0)
    {
        glUniform3f(m_locEyePosition, position.getX(), position.getY(), position.getZ());
    }
}

} // namespace Vantor3D
