#pragma once
// The scene's planar water: plane, colour, normal map, clipping offset, fog depth, which of the
// reflection and refraction textures are rendered, and two scrolling wave layers.

#include "engine/graphics/shader_matrix.h"
#include "engine/math/color.h"

namespace Vantor3D
{

class CTexture;

class CEffectWater
{
public:
    CEffectWater();
    CEffectWater(const CEffectWater&) = delete;
    CEffectWater& operator=(const CEffectWater&) = delete;
    // Deletes the normal map when one was provided.
    virtual ~CEffectWater();

    // Scrolls both wave layers by dt seconds, each translation kept inside (-1, 1).
    virtual void Update(double dt);

    Vector4 m_plane;
    // Owned; the application provides it before turning water on.
    CTexture* m_pTexNormal = nullptr;
    float m_fWaveDistortion = 50.0f;
    float m_fClipOffset = 0.8f;
    bool m_bReflection = true;
    bool m_bRefraction = true;
    Color4f m_color;
    float m_fFogDepth = 100.0f;
    float m_bump0[4] = {0.0f, 0.0f, 0.0012f, 0.0012f};
    float m_speed0[2] = {0.016f, -0.014f};
    float m_bump1[4] = {0.0f, 0.0f, 0.0005f, 0.0005f};
    float m_speed1[2] = {0.025f, -0.03f};
};

} // namespace Vantor3D
