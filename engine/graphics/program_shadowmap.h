#pragma once
// Lighting with one shadow map from the scene light (depth texture on unit 1).

#include "engine/graphics/program_lighting.h"

namespace Vantor3D
{

// The filter's step in the shadow map: one texel of the map the program samples. The engine
// sets the map's size before it builds the program; the uniform follows on each build.
struct SShadowTexel
{
    void SetMapSize(int width, int height);
    // Looks the uniform up in program (in use) and sends the step.
    void Locate(GLuint program);

    GLint m_loc = -1;
    float m_fStep[2] = {1.0f / 1024.0f, 1.0f / 1024.0f};
};

class CProgramShadowmap : public CProgramLighting
{
public:
    CProgramShadowmap() = default;
    ~CProgramShadowmap() override = default;

    // Lighting matrices, then MatrixShadowmap = bias x light crop projection x light view x M.
    void ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model) override;
    void InitParamLocation() override;

    // Scale 0.5 and offset 0.5 in x, y and z: clip space to texture and depth range.
    static Matrix4 BiasMatrix();

    GLint m_locMatrixShadowmap = -1;
    GLint m_locSamplerShadowmap = -1;
    SShadowTexel m_shadowTexel;
};

} // namespace Vantor3D
