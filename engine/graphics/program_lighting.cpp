/*
 * Extends the eye program with the scene's light and fog plane, both moved into model space per
 * draw, and multiplies light, material and tint here before sending them. The light and fog
 * pointers may be null: without a light the direction uniform keeps its last value, while the
 * colours fall back to the constants below.
 */
#include "engine/graphics/program_lighting.h"

#include <cmath>

#include "engine/graphics/light.h"
#include "engine/graphics/material.h"

namespace Vantor3D
{

namespace
{

// A program used before any light was handed over lights with the default light's colours.
const Color4f kNoLightAmbient(0.2f, 0.2f, 0.2f, 1.0f);
const Color4f kNoLightDiffuse(0.8f, 0.8f, 0.8f, 1.0f);

} // namespace

void CProgramLighting::InitParamLocation()
{
    CProgramEye::InitParamLocation();
    InitLightingLocation(m_idProgram);
}

void CProgramLighting::ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model)
{
    CProgramEye::ActiveMatrix(projection, view, model);
    // Leaves before the matrix inverse when neither the light nor the fog needs further work.
    if (m_locLightPosition < 0 && (m_locFogPlane < 0 || m_pFogPlane == nullptr))
    {
        return;
    }
    Matrix4 modelInv = inverse(model);
    if (m_locLightPosition >= 0 && m_pLight != nullptr)
    {
        // With w at 0 the model's translation drops out. Scale still changes the length: a model
        // scaled by 2 turns (0, 1, 0, 0) into (0, 0.5, 0, 0), which the division restores. A zero
        // vector is sent as it is.
        Vector4 light = modelInv * m_pLight->m_posLight;
        float len = length(light);
        if (len > 0.0f)
        {
            light /= len;
        }
        glUniform3f(m_locLightPosition, light.getX(), light.getY(), light.getZ());
    }
    if (m_locFogPlane >= 0 && m_pFogPlane != nullptr)
    {
        // A plane is a row vector: carried into model space it becomes plane x model.
        Vector4 plane = -(*m_pFogPlane);
        Vector4 local = transpose(model) * plane;
        glUniform4f(m_locFogPlane, local.getX(), local.getY(), local.getZ(), local.getW());
    }
}

void CProgramLighting::ActiveMaterial(const CMaterial& material, const Color4f& color)
{
    // Calls past CProgramEye on purpose: its version sends only the colour and would leave the
    // texture unbound.
    CProgram::ActiveMaterial(material, color);
    const Color4f& ambient = m_pLight ? m_pLight->m_colorAmbient : kNoLightAmbient;
    const Color4f& diffuse = m_pLight ? m_pLight->m_colorDiffuse : kNoLightDiffuse;
    const Color4f& md = material.m_colorDiffuse;
    const Color4f& ms = material.m_colorSpecular;
    if (m_locColorAmbient >= 0)
    {
        glUniform3f(m_locColorAmbient, color.r * ambient.r * md.r, color.g * ambient.g * md.g,
                    color.b * ambient.b * md.b);
    }
    if (m_locColorDiffuse >= 0)
    {
        glUniform4f(m_locColorDiffuse, color.r * diffuse.r * md.r, color.g * diffuse.g * md.g,
                    color.b * diffuse.b * md.b, color.a * diffuse.a * md.a);
    }
    if (m_locColorSpecular >= 0)
    {
        // The highlight takes the light's diffuse colour with the material's specular one.
        glUniform3f(m_locColorSpecular, color.r * diffuse.r * ms.r, color.g * diffuse.g * ms.g,
                    color.b * diffuse.b * ms.b);
    }
    if (m_locShininess >= 0)
    {
        glUniform1f(m_locShininess, material.m_fShininess);
    }
}

} // namespace Vantor3D
