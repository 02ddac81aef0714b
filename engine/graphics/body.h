#pragma once
// One placed instance of a generated geometry or a POD model in the scene: position, Euler
// angles, tint, render flags, clip playback and this body's own node matrices.

#include <vector>

#include "engine/graphics/anim_clip.h"
#include "engine/graphics/render_flag.h"
#include "engine/math/color.h"
#include "engine/math/spatial.h"

namespace Vantor3D
{

class CAnimClipSet;
class CFrustum;
class CGeom;
class CModelPOD;

class CBodyAnim
{
public:
    virtual ~CBodyAnim() = default;
    virtual void Update(double dt);

    // Plays clipName of set; false (and no clip set) when set is null or has no such clip.
    bool SetClipSet(CAnimClipSet* set, const char* clipName);
    bool SetAnimClip(int index);
    bool SetAnimClip(const char* name);
    bool RestartAnim();
    // Jumps to the clip's last frame and past its duration.
    bool OverAnim();
    bool IsAnimOver() const;
    bool IsAnimClip(const char* name) const;
    float GetDurationTime() const;
    // The current clip, or null without a clip set or with an index past its clips.
    const CAnimClip* GetClip() const;

    CFlag m_flag;
    float m_fFPS = 30.0f;
    CAnimClipSet* m_pClipSet = nullptr;
    double m_time = 0.0;
    int32_t m_nClip = 0;
    float m_fFrame = 0.0f;
};

class CBodyModel : public CBodyAnim
{
public:
    explicit CBodyModel(CModelPOD* pod);
    explicit CBodyModel(CGeom* geom);
    CBodyModel(const CBodyModel&) = delete;
    CBodyModel& operator=(const CBodyModel&) = delete;
    // Releases the geometry and model; the cache deletes them.
    ~CBodyModel() override;

    // Rz(angle 0) * Ry(angle 1) * Rx(angle 2) at m_pos, turned Z-up for RF_Y_UP models.
    void RefreshMatrix();
    void Update(double dt) override;
    bool IsInFrustum(const CFrustum& frustum) const;

    Matrix4 m_matrix = Matrix4::identity();
    float m_angle[3] = {0.0f, 0.0f, 0.0f};
    float m_pos[3] = {0.0f, 0.0f, 0.0f};
    CGeom* m_pGeom = nullptr;
    CModelPOD* m_pPOD = nullptr;
    std::vector<Matrix4> m_pNodeMatrix;
    Color4f m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fReflect = 0.0f;
};

} // namespace Vantor3D
