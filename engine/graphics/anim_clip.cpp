/*
 * Fills a model's list of named frame ranges from a clip file or with defaults. LoadFile_ana
 * checks the header, hands the stream to ReadData_ana and falls back to InitDefaultClip when no
 * record was kept. m_nFrame must be set first, since records are measured against it. FindAnimClip
 * then turns a name into the index that CBodyAnim plays.
 */
#include "engine/graphics/anim_clip.h"

#include <cstdio>
#include <cstring>

#include "engine/io/stream.h"

namespace Vantor3D
{

namespace
{

// A clip file holds a few records; a file claiming thousands is damaged or hostile.
constexpr size_t kMaxClips = 1024;

void SetClip(CAnimClip& clip, const char* name, int start, int length, int loop)
{
    snprintf(clip.name, sizeof(clip.name), "%s", name);
    clip.start = start;
    clip.length = length;
    clip.loop = loop;
}

} // namespace

void CAnimClipSet::ClearAnim()
{
    m_nFrame = 0;
    m_vClip.clear();
}

// Both ends must lie inside the model. With 10 frames, start 9 and length -10 end at frame 0 and
// pass; start 5 and length 6 end at frame 10 and fail.
bool CAnimClipSet::IsClipValid(const CAnimClip& clip) const
{
    if (clip.length == 0 || clip.start < 0 || clip.start >= m_nFrame)
    {
        return false;
    }
    // In 64 bits: start and length come from a file.
    const int64_t end = clip.length >= 1 ? int64_t(clip.start) + clip.length - 1 : int64_t(clip.start) + clip.length + 1;
    return end >= 0 && end < m_nFrame;
}

int CAnimClipSet::ReadData_ana(CIObasic& stream)
{
    int added = 0;
    char token[CIObasic::TOKEN_SIZE];
    while (stream.FileScan_str(token, sizeof(token)) == 1)
    {
        if (strcmp(token, "}") == 0)
        {
            break;
        }
        if (strcmp(token, "*NODE_NAME") != 0)
        {
            stream.CheckRemark(token);
            continue;
        }
        CAnimClip clip;
        stream.ReadName(clip.name, '"', int(sizeof(clip.name)));
        int start = 0;
        int length = 0;
        int loop = 0;
        if (stream.FileScan_int3(&start, &length, &loop) != 3)
        {
            // An incomplete record ends the reading, but clips kept before it stay.
            break;
        }
        clip.start = start;
        clip.length = length;
        clip.loop = loop;
        // A record that does not fit is dropped and reading goes on with the next one.
        if (IsClipValid(clip) && m_vClip.size() < kMaxClips)
        {
            m_vClip.push_back(clip);
            ++added;
        }
    }
    return added;
}

bool CAnimClipSet::LoadFile_ana(const char* path, const CPackFile* package)
{
    if (m_nFrame <= 0)
    {
        return false;
    }
    int kept = 0;
    CIOmemory file;
    if (path && file.LoadFile(path, package) > 0)
    {
        char token[CIObasic::TOKEN_SIZE];
        int version = 0;
        if (file.FileScan_str(token, sizeof(token)) == 1 && strcmp(token, "*ANA_FORMAT") == 0 &&
            file.FileScan_int(&version) == 1)
        {
            kept = ReadData_ana(file);
        }
    }
    if (kept == 0)
    {
        InitDefaultClip(m_nFrame);
    }
    return kept > 0;
}

void CAnimClipSet::InitDefaultClip(int frames)
{
    // A model with fewer than two frames gets no default clips.
    if (frames < 2)
    {
        return;
    }
    m_nFrame = frames;
    CAnimClip clip;
    SetClip(clip, "Default", 0, frames, 1);
    m_vClip.push_back(clip);
    SetClip(clip, "Start", 0, 1, 0);
    m_vClip.push_back(clip);
    // Starts on the last frame and runs down to 0: 10 frames give start 9, length -10.
    SetClip(clip, "Reverse", frames - 1, -frames, 1);
    m_vClip.push_back(clip);
    SetClip(clip, "End", frames - 1, 1, 0);
    m_vClip.push_back(clip);
}

int CAnimClipSet::FindAnimClip(const char* name) const
{
    if (!name)
    {
        return -1;
    }
    for (size_t i = 0; i < m_vClip.size(); ++i)
    {
        if (strncmp(m_vClip[i].name, name, sizeof(m_vClip[i].name)) == 0 && strlen(name) < sizeof(m_vClip[i].name))
        {
            return int(i);
        }
    }
    return -1;
}

} // namespace Vantor3D
