#include "engine/graphics/effect_water.h"

#include <cmath>

#include "engine/graphics/texture.h"

namespace Vantor3D
{

CEffectWater::CEffectWater() : m_plane(0.0f, 0.0f, 1.0f, 0.0f), m_color(Color4f::m_skyblue)
{
}

CEffectWater::~CEffectWater()
{
    delete m_pTexNormal;
    m_pTexNormal = nullptr;
}

void CEffectWater::Update(double dt)
{
    // Accumulated in double so that long runs keep their precision before the wrap.
    for (int i = 0; i < 2; ++i)
    {
        m_bump0[i] = static_cast<float>(std::fmod(m_bump0[i] + dt * m_speed0[i], 1.0));
        m_bump1[i] = static_cast<float>(std::fmod(m_bump1[i] + dt * m_speed1[i], 1.0));
    }
}

} // namespace Vantor3D
