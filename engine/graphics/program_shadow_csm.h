#pragma once
// Lighting with up to four shadow cascades packed one above the other in one shadow map; the
// fragment picks its cascade by window depth against DepthCSM.

#include "engine/graphics/program_lighting.h"
#include "engine/graphics/program_shadowmap.h"

namespace Vantor3D
{

class CProgramShadowCSM : public CProgramLighting
{
public:
    enum
    {
        CASCADE_MAX = 4,
    };

    CProgramShadowCSM() = default;
    ~CProgramShadowCSM() override = default;

    void ActiveMatrix(const Matrix4& projection, const Matrix4& view, const Matrix4& model) override;
    void InitParamLocation() override;

    // Window depth of a point at view distance d under projection proj.
    static float DepthToFragCoordZ(const Matrix4& proj, float d);

    GLint m_locMatrixCSM = -1;
    GLint m_locDepthCSM = -1;
    GLint m_locSamplerShadowmap = -1;
    // The atlas's texel: the cascades share the map's width and split its height.
    SShadowTexel m_shadowTexel;
};

} // namespace Vantor3D
