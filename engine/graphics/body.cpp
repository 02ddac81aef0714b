/*
 * Turns elapsed time into a frame of the current clip and places a model or geometry in the scene.
 * CBodyModel::Update lets CBodyAnim choose the frame, then poses the POD at it and copies the node
 * matrices into this body. The POD comes from a cache and can be shared, so those copies keep one
 * body's pose apart from another's. Changes to m_pos and m_angle reach m_matrix only through
 * RefreshMatrix.
 */
#include "engine/graphics/body.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/frustum.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/model_pod.h"

namespace Vantor3D
{

const CAnimClip* CBodyAnim::GetClip() const
{
    if (!m_pClipSet || m_nClip < 0 || size_t(m_nClip) >= m_pClipSet->m_vClip.size())
    {
        return nullptr;
    }
    return &m_pClipSet->m_vClip[size_t(m_nClip)];
}

void CBodyAnim::Update(double dt)
{
    // Without a positive frame rate the time stands still as well.
    if (m_fFPS <= 0.0f)
    {
        return;
    }
    m_time += dt;
    const CAnimClip* clip = GetClip();
    if (!clip)
    {
        return;
    }
    const int n = std::abs(clip->length);
    float frame = float(clip->start);
    if (n >= 2)
    {
        double f = m_time * double(m_fFPS);
        // A clip of n frames has n - 1 steps. With length 5 at 2 FPS, 3.25 s gives f = 6.5: a
        // looping clip wraps the whole part, 6 mod 4 = 2, and shows start + 2.5, while one that
        // does not loop stops at start + 4.
        const double span = double(n - 1);
        if (clip->loop)
        {
            const double whole = std::floor(f);
            f = std::fmod(whole, span) + (f - whole);
        }
        else if (f > span)
        {
            f = span;
        }
        frame = clip->length >= 1 ? float(clip->start + f) : float(clip->start - f);
    }
    if (frame != m_fFrame)
    {
        m_fFrame = frame;
        m_flag.SetFlag(RF_FRAME_CHANGED);
    }
}

bool CBodyAnim::SetClipSet(CAnimClipSet* set, const char* clipName)
{
    // Set before SetAnimClip, which looks the name up in m_pClipSet, and cleared again if the name
    // is not found.
    m_pClipSet = set;
    if (!set)
    {
        return false;
    }
    m_fFPS = set->m_fFPS;
    if (!SetAnimClip(clipName))
    {
        m_pClipSet = nullptr;
        return false;
    }
    return true;
}

bool CBodyAnim::SetAnimClip(int index)
{
    // Stops the -1 of FindAnimClip, so an unknown name leaves the current clip playing. An index
    // past the end is stored, and RestartAnim then returns false.
    if (index < 0)
    {
        return false;
    }
    m_nClip = index;
    return RestartAnim();
}

bool CBodyAnim::SetAnimClip(const char* name)
{
    if (!m_pClipSet)
    {
        return false;
    }
    return SetAnimClip(m_pClipSet->FindAnimClip(name));
}

bool CBodyAnim::RestartAnim()
{
    const CAnimClip* clip = GetClip();
    if (!clip)
    {
        return false;
    }
    m_fFrame = float(clip->start);
    m_flag.SetFlag(RF_FRAME_CHANGED);
    m_time = 0.0;
    // Adds no time, but the call is virtual, so a CBodyModel poses its nodes at the new frame at
    // once.
    Update(0.0);
    return true;
}

float CBodyAnim::GetDurationTime() const
{
    const CAnimClip* clip = GetClip();
    if (!clip || m_fFPS <= 0.0f)
    {
        return 0.0f;
    }
    // Counts steps, not frames: 5 frames at 2 FPS last 2 seconds, and a clip of one frame lasts 0.
    return float(std::abs(clip->length) - 1) / m_fFPS;
}

bool CBodyAnim::OverAnim()
{
    const CAnimClip* clip = GetClip();
    if (!clip)
    {
        return false;
    }
    m_fFrame = float(clip->EndFrame());
    m_flag.SetFlag(RF_FRAME_CHANGED);
    // IsAnimOver compares with the same duration, so the small excess makes a clip that does not
    // loop count as over.
    m_time = double(GetDurationTime()) + 1.19e-7;
    Update(0.0);
    return true;
}

bool CBodyAnim::IsAnimOver() const
{
    const CAnimClip* clip = GetClip();
    if (!clip || clip->loop)
    {
        return false;
    }
    return m_time >= double(GetDurationTime());
}

bool CBodyAnim::IsAnimClip(const char* name) const
{
    const CAnimClip* clip = GetClip();
    return clip && name && strncmp(clip->name, name, sizeof(clip->name)) == 0;
}

CBodyModel::CBodyModel(CModelPOD* pod)
{
    m_flag = RF_Y_UP | RF_LIGHTING;
    if (pod)
    {
        // The reference keeps the model alive when the cache deletes only unreferenced objects;
        // the destructor gives it back.
        pod->AttachCache();
        m_pPOD = pod;
        pod->m_pod.SetFrame(0.0f);
        // Every node gets its matrix here, because Update later renews only the nodes with
        // animation flags.
        m_pNodeMatrix.resize(pod->m_pod.nNumNode);
        for (uint32_t i = 0; i < pod->m_pod.nNumNode; ++i)
        {
            m_pNodeMatrix[i] = CModelPOD::ToMatrix4(pod->m_pod.GetWorldMatrix(i));
        }
        if (!pod->m_vClip.empty())
        {
            // The model is its own clip set, and its first clip is selected.
            m_pClipSet = pod;
            m_nClip = 0;
            m_fFrame = 0.0f;
        }
    }
    RefreshMatrix();
}

CBodyModel::CBodyModel(CGeom* geom)
{
    if (geom)
    {
        geom->AttachCache();
        m_pGeom = geom;
        m_flag = geom->HasNormals() ? RF_LIGHTING : RF_UNLIT;
    }
    RefreshMatrix();
}

CBodyModel::~CBodyModel()
{
    if (m_pGeom)
    {
        m_pGeom->DetachCache();
    }
    if (m_pPOD)
    {
        m_pPOD->DetachCache();
    }
}

void CBodyModel::RefreshMatrix()
{
    const float cpsi = std::cos(m_angle[0]);
    const float spsi = std::sin(m_angle[0]);
    const float ctheta = std::cos(m_angle[1]);
    const float stheta = std::sin(m_angle[1]);
    const float cphi = std::cos(m_angle[2]);
    const float sphi = std::sin(m_angle[2]);
    m_matrix.setCol0(Vector4(cpsi * ctheta, spsi * ctheta, -stheta, 0.0f));
    m_matrix.setCol1(Vector4(cpsi * stheta * sphi - spsi * cphi, spsi * stheta * sphi + cpsi * cphi, ctheta * sphi, 0.0f));
    m_matrix.setCol2(Vector4(cpsi * stheta * cphi + spsi * sphi, spsi * stheta * cphi - cpsi * sphi, ctheta * cphi, 0.0f));
    m_matrix.setCol3(Vector4(m_pos[0], m_pos[1], m_pos[2], 1.0f));
    if (m_flag.IsFlag(RF_Y_UP))
    {
        RotMatrix_X_90deg(m_matrix, true);
    }
}

void CBodyModel::Update(double dt)
{
    CBodyAnim::Update(dt);
    if (!m_pPOD || m_pPOD->m_pod.nFPS == 0 || m_pPOD->m_pod.nNumFrame < 2)
    {
        return;
    }
    CPVRTModelPOD& pod = m_pPOD->m_pod;
    // Another body may have left the shared POD at a different frame, so it is set anew before the
    // matrices are read.
    pod.SetFrame(m_fFrame);
    for (uint32_t i = 0; i < pod.nNumNode && i < m_pNodeMatrix.size(); ++i)
    {
        if (pod.pNode[i].nAnimFlags != 0)
        {
            m_pNodeMatrix[i] = CModelPOD::ToMatrix4(pod.GetWorldMatrix(i));
        }
    }
}

bool CBodyModel::IsInFrustum(const CFrustum& frustum) const
{
    float radius = 0.0f;
    if (m_pGeom && m_pGeom->m_fRadius > 0.0f)
    {
        radius = m_pGeom->m_fRadius;
    }
    if (m_pPOD && m_pPOD->m_fRadius > radius)
    {
        radius = m_pPOD->m_fRadius;
    }
    // A body whose geometry and model have no positive radius counts as outside.
    if (radius <= 0.0f)
    {
        return false;
    }
    // The sphere is centred on the translation in m_matrix, so RefreshMatrix must have run since
    // the last move.
    const Vector4 t = m_matrix.getCol3();
    return frustum.SphereInFrustum(t.getX(), t.getY(), t.getZ(), radius);
}

} // namespace Vantor3D
