#pragma once
// A light is a camera: a directional light is an orthographic camera looking at its target
// from the light's side. For cascaded shadow maps it fits one crop projection to each depth
// slice of a viewing camera and places each in its slice of the shadow-map atlas.

#include <vector>

#include "engine/graphics/camera.h"
#include "engine/math/color.h"

namespace Vantor3D
{

struct CropProjection
{
    // The crop matrix times the light's projection.
    Matrix4 m_matCrop = Matrix4::identity();
    // This cascade's slice of the atlas, 0..1.
    float m_fOffset = 0.0f;
    float m_fSize = 0.0f;
};

class CLight : public CCamera
{
public:
    CLight();
    CLight(const CLight& src) = default;
    CLight& operator=(const CLight& src) = default;

    void SetModelviewByEuler(float dist) override;

    // Directional light from dir (pointing towards the light), at least one unit from the target.
    void SetParallelLight(Vector3 dir);
    // A directional light takes its direction from the light camera's +Z axis.
    void UpdateLight();
    void SplitCascadedShadowmap(CCamera& camera);
    // index >= 0 chooses cascade index (the light's own projection when there is no such
    // cascade) and remembers the choice; a negative index returns the remembered choice.
    const Matrix4* GetCropProjMatrix(int index) const;

    Color4f m_colorAmbient{0.2f, 0.2f, 0.2f, 1.0f};
    Color4f m_colorDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
    Color4f m_colorSpecular{0.8f, 0.8f, 0.8f, 1.0f};
    Vector4 m_posLight{0.0f, 0.0f, 1.0f, 0.0f};
    bool m_bShadow = true;
    bool m_bShowCascade = false;
    bool m_bAutoUp = true;
    std::vector<CropProjection> m_vCropProjection;

private:
    // The remembered choice as an index (-1: the light's own projection), so that it stays
    // valid when the cascades are rebuilt or the light is copied.
    mutable int m_nCropCurrent = -1;
};

} // namespace Vantor3D
