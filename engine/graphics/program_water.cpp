/*
 * Feeds the water shader its normal and refraction textures, two bump vectors, the distortion and
 * the surface's axes. ActiveTBN writes the same light uniform as the inherited ActiveMatrix, so it
 * must come after it for its value to stand.
 */
#include "engine/graphics/program_water.h"

#include "engine/graphics/effect_water.h"
#include "engine/graphics/light.h"
#include "engine/graphics/texture.h"

namespace Vantor3D
{

namespace
{

void SendVector3(GLint location, const Vector3& v)
{
    if (location >= 0)
    {
        glUniform3f(location, v.getX(), v.getY(), v.getZ());
    }
}

GLuint TextureName(const CTexture* texture)
{
    if (texture == nullptr)
    {
        texture = CTexture::m_pTexDefaultWhite;
    }
    return texture ? texture->m_idTexture : 0;
}

} // namespace

void CProgramWater::InitParamLocation()
{
    CProgramLighting::InitParamLocation();
    m_locBumpTranslateScale0 = glGetUniformLocation(m_idProgram, "BumpTranslateScale0");
    m_locBumpTranslateScale1 = glGetUniformLocation(m_idProgram, "BumpTranslateScale1");
    m_locWaveDistortion = glGetUniformLocation(m_idProgram, "WaveDistortion");
    m_locAxisTangent = glGetUniformLocation(m_idProgram, "AxisTangent");
    m_locAxisBinormal = glGetUniformLocation(m_idProgram, "AxisBinormal");
    m_locAxisNormal = glGetUniformLocation(m_idProgram, "AxisNormal");
    // The sampler locations are not kept, because their units are set once per build and do not
    // change.
    GLint normalTex = glGetUniformLocation(m_idProgram, "NormalTex");
    if (normalTex >= 0)
    {
        glUniform1i(normalTex, UNIT_NORMAL);
    }
    GLint refractionTex = glGetUniformLocation(m_idProgram, "RefractionTex");
    if (refractionTex >= 0)
    {
        glUniform1i(refractionTex, UNIT_REFRACTION);
    }
}

void CProgramWater::ActiveTBN(const Vector3& tangent, const Vector3& binormal, const Vector3& normal)
{
    if (m_pLight != nullptr && m_locLightPosition >= 0)
    {
        // Projects the light onto the three axes, as stored, with no model matrix or normalising,
        // so the axes must be in the light's own space. With normal (0, 1, 0), a light of (0, 1,
        // 0) and the other axes at right angles, the result is (0, 0, 1).
        Vector3 light = m_pLight->m_posLight.getXYZ();
        glUniform3f(m_locLightPosition, dot(light, tangent), dot(light, binormal), dot(light, normal));
    }
    SendVector3(m_locAxisTangent, tangent);
    SendVector3(m_locAxisBinormal, binormal);
    SendVector3(m_locAxisNormal, normal);
}

void CProgramWater::ActiveTexWater(const CTexture* refraction, const CEffectWater& water)
{
    // This unit has the same number as UNIT_SHADOWMAP, so the bind replaces a shadow map held
    // there.
    glActiveTexture(GL_TEXTURE0 + UNIT_NORMAL);
    glBindTexture(GL_TEXTURE_2D, TextureName(water.m_pTexNormal));
    glActiveTexture(GL_TEXTURE0 + UNIT_REFRACTION);
    glBindTexture(GL_TEXTURE_2D, TextureName(refraction));
    // Unit 0 must be active again, since ActiveMaterial binds the diffuse texture into the current
    // unit.
    glActiveTexture(GL_TEXTURE0);
    if (m_locBumpTranslateScale0 >= 0)
    {
        glUniform4f(m_locBumpTranslateScale0, water.m_bump0[0], water.m_bump0[1], water.m_bump0[2], water.m_bump0[3]);
    }
    if (m_locBumpTranslateScale1 >= 0)
    {
        glUniform4f(m_locBumpTranslateScale1, water.m_bump1[0], water.m_bump1[1], water.m_bump1[2], water.m_bump1[3]);
    }
    if (m_locWaveDistortion >= 0)
    {
        glUniform1f(m_locWaveDistortion, water.m_fWaveDistortion);
    }
}

} // namespace Vantor3D
