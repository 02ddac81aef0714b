#pragma once
// Colours, shininess, diffuse texture and blend factors of one material, and the rule that
// sorts it into a render pass class.

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/math/color.h"

namespace Vantor3D
{

class CTexture;

class CMaterial
{
public:
    CMaterial() = default;
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;
    // Releases the texture's cache reference.
    ~CMaterial();

    // RF_BLEND for translucent colour, texture or body; else RF_CLASS4 below level 1; else
    // RF_OPAQUE.
    uint32_t GetFlagRenderPass(float bodyAlpha) const;
    // Holds texture (attached; null allowed), releasing the one held before.
    void SetTexture(CTexture* texture);

    Color4f m_colorDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Color4f m_colorSpecular{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fShininess = 80.0f;
    CTexture* m_pTexture = nullptr;
    GLenum m_blendSrc = GL_ONE;
    GLenum m_blendDst = GL_ONE_MINUS_SRC_ALPHA;
    float m_fLevel = 1.0f;

    static CMaterial m_mtrDefault;
};

} // namespace Vantor3D
