#pragma once
// Named frame ranges of an animated model: read from a .ana text file beside the model, or the
// four default clips (Default, Start, Reverse, End) over the whole range.

#include <cstdint>
#include <vector>

namespace Vantor3D
{

class CIObasic;
class CPackFile;

struct CAnimClip
{
    char name[32] = {};
    int32_t start = 0;
    // Frames; negative plays backwards from start.
    int32_t length = 0;
    int32_t loop = 0;

    // Last frame the clip shows: start + length - 1 forwards, start + length + 1 backwards.
    int32_t EndFrame() const { return length >= 1 ? start + length - 1 : start + length + 1; }
};

class CAnimClipSet
{
public:
    virtual ~CAnimClipSet() = default;
    virtual void ClearAnim();

    // True when the file gave at least one clip; otherwise the default clips are made
    // (when the frame count allows). Nothing when m_nFrame <= 0.
    bool LoadFile_ana(const char* path, const CPackFile* package);
    // Records after "*ANA_FORMAT"; the number of clips kept.
    int ReadData_ana(CIObasic& stream);
    void InitDefaultClip(int frames);
    // The first clip of exactly that name, or -1.
    int FindAnimClip(const char* name) const;
    // Whether a clip fits the frame count.
    bool IsClipValid(const CAnimClip& clip) const;

    int32_t m_nFrame = 0;
    float m_fFPS = 30.0f;
    std::vector<CAnimClip> m_vClip;
};

} // namespace Vantor3D
