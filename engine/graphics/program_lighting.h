#pragma once
// The lit programs: textured Blinn-Phong lighting (and fog), with the scene light carried into
// model space for every draw.

#include "engine/graphics/program_eye.h"
#include "engine/graphics/shader_lighting.h"

namespace Vantor3D
{

class CProgramLighting : public CProgramEye, public CShaderLighting
{
public:
    CProgramLighting() = default;
    ~CProgramLighting() override = default;

    void ActiveUniformOnce() override {}
    // The eye matrices, then the light direction in model space (unit length) and, when the
    // program has fog and a fog plane is set, the negated fog plane in model space.
    void ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model) override;
    // Texture and constant colour, then ambient, diffuse and specular colours of the light
    // times the material and tint, and the shininess.
    void ActiveMaterial(const CMaterial& material, const Color4f& color) override;
    void InitParamLocation() override;
};

} // namespace Vantor3D
