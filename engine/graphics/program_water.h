#pragma once
// The water surface: reflection on unit 0, the waves' normal map on unit 1 and the refraction
// on unit 2, with two scrolling wave layers.

#include "engine/graphics/program_lighting.h"

namespace Vantor3D
{

class CEffectWater;
class CTexture;

class CProgramWater : public CProgramLighting
{
public:
    CProgramWater() = default;
    ~CProgramWater() override = default;

    // The light into the plane's tangent frame (when a light is set), then the three axes.
    void ActiveTBN(const Vector3& tangent, const Vector3& binormal, const Vector3& normal) override;
    void InitParamLocation() override;
    // Normal map to unit 1 and refraction to unit 2 (the default white texture for either
    // when missing), unit 0 active again, then the wave uniforms.
    virtual void ActiveTexWater(const CTexture* refraction, const CEffectWater& water);

    GLint m_locBumpTranslateScale0 = -1;
    GLint m_locBumpTranslateScale1 = -1;
    GLint m_locWaveDistortion = -1;
    GLint m_locAxisTangent = -1;
    GLint m_locAxisBinormal = -1;
    GLint m_locAxisNormal = -1;
};

} // namespace Vantor3D
