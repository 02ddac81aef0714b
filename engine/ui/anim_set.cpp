/*
 * Parses a text animation set into one key per frame plus the named clips kept by the base class,
 * and holds a static registry of sets looked up by tag. LoadFile_a2d fetches the text and hands it
 * to ReadData_a2d, which takes keywords in stream order, passes key blocks to ReadKeyList and ends
 * with PruneClips. The frame count has to come before the key list, because it allocates the keys
 * that the list fills.
 */
#include "engine/ui/anim_set.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/host_services.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

CAnimSet2D g_animSet2D;
std::vector<CAnimSet2D*> CAnimSet2D::m_vAnim;
CAnimSet2D* CAnimSet2D::m_pActiveAnim = &g_animSet2D;

CAnimSet2D::~CAnimSet2D()
{
    // A set that was never registered is not found here, so the erase removes nothing.
    m_vAnim.erase(std::remove(m_vAnim.begin(), m_vAnim.end(), this), m_vAnim.end());
    if (m_pActiveAnim == this && this != &g_animSet2D)
    {
        m_pActiveAnim = &g_animSet2D;
    }
    delete[] m_pKey;
    m_pKey = nullptr;
}

void CAnimSet2D::ClearAnim()
{
    CAnimClipSet::ClearAnim();
    delete[] m_pKey;
    m_pKey = nullptr;
}

const CAnimKey2D* CAnimSet2D::GetKey(int frame) const
{
    // Callers rely on null for one past the end: an image blending frame i with i + 1 holds the
    // last key when the second lookup fails.
    if (!m_pKey || frame < 0 || frame >= m_nFrame)
    {
        return nullptr;
    }
    return &m_pKey[frame];
}

bool CAnimSet2D::LoadFile_a2d(const char* path, const CPackFile* package)
{
    ClearAnim();
    if (!path)
    {
        return false;
    }
    const char* ext = CIOfile::GetExtension(path);
    if (ext && strcmp(ext, ".json") == 0)
    {
        HostLog("AnimSet2D: \"%s\": JSON timelines are not read; the set stays empty", path);
        return false;
    }
    CIOmemory file;
    if (file.LoadFile(path, package) == 0)
    {
        HostLog("AnimSet2D: \"%s\" not found; the set stays empty", path);
        return false;
    }
    return ReadData_a2d(file);
}

bool CAnimSet2D::ReadData_a2d(CIObasic& stream)
{
    ClearAnim();
    stream.SkipHeaderUTF8();
    char token[CIObasic::TOKEN_SIZE];
    int version = 0;
    // The version number has to be present, but its value is not compared with anything.
    if (stream.FileScan_str(token, sizeof(token)) != 1 || strcmp(token, "*A2D_FORMAT") != 0 ||
        stream.FileScan_int(&version) != 1)
    {
        HostLog("AnimSet2D: no \"*A2D_FORMAT\" header; the set stays empty");
        return false;
    }
    while (stream.FileScan_str(token, sizeof(token)) == 1)
    {
        if (strcmp(token, "*ANIM_FPS") == 0)
        {
            float fps = m_fFPS;
            // A NaN rate fails the first comparison, so it is refused along with zero, negative
            // and huge values.
            if (stream.FileScan_float(&fps) == 1 && fps > 0.0f && fps < 1.0e6f)
            {
                m_fFPS = fps;
            }
            else
            {
                HostLog("AnimSet2D: frame rate missing or not positive; %g kept", double(m_fFPS));
            }
        }
        else if (strcmp(token, "*ANIM_FRAMENUM") == 0)
        {
            int frames = 0;
            if (stream.FileScan_int(&frames) != 1 || frames < 0 || frames > MAX_FRAMES)
            {
                HostLog("AnimSet2D: frame count missing or outside 0..%d; ignored", int(MAX_FRAMES));
                continue;
            }
            // The count drops to 0 before the allocation, so a failed one leaves a null array with
            // no frames. A second frame count in the same stream also discards the keys read so
            // far.
            delete[] m_pKey;
            m_pKey = nullptr;
            m_nFrame = 0;
            if (frames > 0)
            {
                m_pKey = new (std::nothrow) CAnimKey2D[size_t(frames)];
                if (!m_pKey)
                {
                    HostLog("AnimSet2D: no memory for %d keys", frames);
                    continue;
                }
            }
            m_nFrame = frames;
        }
        else if (strcmp(token, "*ANIM_KEYLIST") == 0)
        {
            ReadKeyList(stream);
        }
        else if (strcmp(token, "*ANIM_DATA") == 0)
        {
            if (stream.SeekAfterTag("{"))
            {
                ReadData_ana(stream);
            }
        }
        else
        {
            stream.CheckRemark(token);
        }
    }
    // Clips are checked after the whole stream, since the frame count may follow the clip data or
    // be replaced later.
    PruneClips();
    return true;
}

void CAnimSet2D::ReadKeyList(CIObasic& stream)
{
    if (!stream.SeekAfterTag("{"))
    {
        return;
    }
    char token[CIObasic::TOKEN_SIZE];
    while (stream.FileScan_str(token, sizeof(token)) == 1)
    {
        if (strcmp(token, "}") == 0)
        {
            return;
        }
        if (strcmp(token, "*KEY") != 0)
        {
            stream.CheckRemark(token);
            continue;
        }
        int index = -1;
        if (stream.FileScan_int(&index) != 1)
        {
            HostLog("AnimSet2D: \"*KEY\" without an index; skipped");
            continue;
        }
        if (index >= 0 && index < m_nFrame && m_pKey)
        {
            // The block is read over the key's present values, so an index listed twice merges:
            // fields the second block does not name keep what the first one gave.
            m_pKey[index].ReadData(stream);
        }
        else
        {
            HostLog("AnimSet2D: key %d outside the %d frames; skipped", index, int(m_nFrame));
            // The block of a refused key is still read, into a throwaway. Otherwise its closing
            // brace would be taken for the end of the key list and the keys after it would be
            // lost.
            CAnimKey2D skipped;
            skipped.ReadData(stream);
        }
    }
}

void CAnimSet2D::PruneClips()
{
    std::vector<CAnimClip> kept;
    kept.reserve(m_vClip.size());
    for (const CAnimClip& clip : m_vClip)
    {
        if (!IsClipValid(clip))
        {
            HostLog("AnimSet2D: clip \"%s\" lies outside the %d frames; dropped", clip.name, int(m_nFrame));
            continue;
        }
        // Names are compared with the clips already kept, not with the dropped ones. If the first
        // of two clips named "walk" is out of range, the second one survives.
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&clip](const CAnimClip& k) {
            return strncmp(k.name, clip.name, sizeof(k.name)) == 0;
        });
        if (repeated)
        {
            HostLog("AnimSet2D: clip \"%s\" named twice; the first is kept", clip.name);
            continue;
        }
        kept.push_back(clip);
    }
    m_vClip.swap(kept);
}

CAnimSet2D* CAnimSet2D::FindAnimSet(int tag)
{
    for (CAnimSet2D* set : m_vAnim)
    {
        if (set->m_nTag == tag)
        {
            return set;
        }
    }
    return nullptr;
}

bool CAnimSet2D::AddAnimSet(CAnimSet2D* set)
{
    if (!set || std::find(m_vAnim.begin(), m_vAnim.end(), set) != m_vAnim.end())
    {
        return false;
    }
    m_vAnim.push_back(set);
    return true;
}

void CAnimSet2D::DeleteAllAnimSet()
{
    g_animSet2D.ClearAnim();
    while (!m_vAnim.empty())
    {
        // The set leaves the registry before it is deleted, so its destructor finds nothing to
        // erase, and the loop holds no iterator that the erase could invalidate. The global set is
        // a static object and is cleared above instead of deleted.
        CAnimSet2D* set = m_vAnim.back();
        m_vAnim.pop_back();
        if (set != &g_animSet2D)
        {
            delete set;
        }
    }
    m_pActiveAnim = &g_animSet2D;
}

} // namespace Vantor3D
