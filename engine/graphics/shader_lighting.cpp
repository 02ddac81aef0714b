/*
 * Looks up the light and fog uniforms of a program once and sends fog values only where the
 * program has them.
 */
#include "engine/graphics/shader_lighting.h"

#include "engine/math/color.h"

namespace Vantor3D
{

void CShaderLighting::InitLightingLocation(GLuint program)
{
    m_locColorAmbient = glGetUniformLocation(program, "ColorAmbient");
    m_locColorDiffuse = glGetUniformLocation(program, "ColorDiffuse");
    m_locColorSpecular = glGetUniformLocation(program, "ColorSpecular");
    m_locShininess = glGetUniformLocation(program, "Shininess");
    m_locLightPosition = glGetUniformLocation(program, "LightPosition");
    m_locFogPlane = glGetUniformLocation(program, "FogPlane");
    m_locFogColor = glGetUniformLocation(program, "FogColor");
    m_locFogDepth = glGetUniformLocation(program, "FogDepth");
    // A location of -1 means the program lacks the uniform. glUniform writes to the program in
    // use, so program must already be current here.
    if (m_locShininess >= 0)
    {
        glUniform1f(m_locShininess, 0.0f);
    }
}

void CShaderLighting::ActiveFog(const Color4f& color, float depth) const
{
    if (m_locFogColor >= 0)
    {
        // The fog colour is sent without its alpha.
        glUniform3f(m_locFogColor, color.r, color.g, color.b);
    }
    if (m_locFogDepth >= 0)
    {
        glUniform1f(m_locFogDepth, depth);
    }
}

} // namespace Vantor3D
