#pragma once
// A program that also knows where the camera is in model space (the sky-box reflection).

#include "engine/graphics/program.h"

namespace Vantor3D
{

class CProgramEye : public CProgram
{
public:
    CProgramEye() = default;
    ~CProgramEye() override = default;

    // Modelview = model (model to world, not view x model), ModelviewProjection = P x V x M and
    // the eye = the translation of inverse(V x M). Projection is not sent.
    void ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model) override;
    // Only the constant colour: the material and its texture are not used.
    void ActiveMaterial(const CMaterial& material, const Color4f& color) override;
    void InitParamLocation() override;
    virtual void ActiveEye(const Vector3& position);

    GLint m_locEyePosition = -1;
};

} // namespace Vantor3D
