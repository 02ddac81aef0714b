/*
 * Keeps one cache reference on the texture a material holds, and picks the render pass from alpha
 * and level.
 */
#include "engine/graphics/material.h"

#include "engine/graphics/render_flag.h"
#include "engine/graphics/texture.h"

namespace Vantor3D
{

CMaterial CMaterial::m_mtrDefault;

CMaterial::~CMaterial()
{
    if (m_pTexture)
    {
        m_pTexture->DetachCache();
        m_pTexture = nullptr;
    }
}

void CMaterial::SetTexture(CTexture* texture)
{
    if (m_pTexture)
    {
        m_pTexture->DetachCache();
    }
    m_pTexture = texture;
    if (m_pTexture)
    {
        m_pTexture->AttachCache();
    }
}

uint32_t CMaterial::GetFlagRenderPass(float bodyAlpha) const
{
    // Translucency is tested before level, so a material with alpha 0.5 and level 0.5 gives
    // RF_BLEND.
    if (m_colorDiffuse.a < 1.0f || (m_pTexture && m_pTexture->m_bTranslucent) || bodyAlpha < 1.0f)
    {
        return RF_BLEND;
    }
    if (m_fLevel < 1.0f)
    {
        return RF_CLASS4;
    }
    return RF_OPAQUE;
}

} // namespace Vantor3D
