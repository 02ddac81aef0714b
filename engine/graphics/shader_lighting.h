#pragma once
// The light and fog half of the lit programs, kept apart from CProgram so that any program
// class can take it on as a second base.

#include <GLES2/gl2.h>

#include "engine/graphics/shader_matrix.h"
#include "engine/math/color.h"

namespace Vantor3D
{

class CLight;

class CShaderLighting
{
public:
    CShaderLighting() = default;
    virtual ~CShaderLighting() = default;

    // The light is borrowed; the render engine hands it over before each scene.
    virtual void UseLight(const CLight* light) { m_pLight = light; }
    virtual void ActiveUniformOnce() {}

    // Looks up the lighting and fog names in program and sets Shininess to 0.
    void InitLightingLocation(GLuint program);
    // Fog colour and depth of the refracted scene; skipped where the program has no fog.
    void ActiveFog(const Color4f& color, float depth) const;

    GLint m_locColorAmbient = -1;
    GLint m_locColorDiffuse = -1;
    GLint m_locColorSpecular = -1;
    GLint m_locShininess = -1;
    GLint m_locLightPosition = -1;
    const CLight* m_pLight = nullptr;
    // World-space fog plane, borrowed; null: no fog plane is sent.
    const Vector4* m_pFogPlane = nullptr;
    GLint m_locFogPlane = -1;
    GLint m_locFogColor = -1;
    GLint m_locFogDepth = -1;
};

} // namespace Vantor3D
