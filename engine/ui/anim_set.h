#pragma once
// A 2D animation set: one key per frame and named clips over those frames, read from an
// ".a2d.txt" file. Images of layout files play its clips by name; g_animSet2D is the set the
// game loads at start-up.

#include <cstdint>
#include <vector>

#include "engine/graphics/anim_clip.h"
#include "engine/ui/anim_key.h"

namespace Vantor3D
{

class CIObasic;
class CPackFile;

class CAnimSet2D : public CAnimClipSet
{
public:
    // Frame counts above this are refused: a set of that size is a damaged or hostile file.
    enum
    {
        MAX_FRAMES = 65536,
    };

    CAnimSet2D() = default;
    CAnimSet2D(const CAnimSet2D&) = delete;
    CAnimSet2D& operator=(const CAnimSet2D&) = delete;
    // Leaves the registry (and stops being the active set) when it is in it.
    ~CAnimSet2D() override;

    // Frees the keys; no frames, no clips.
    void ClearAnim() override;
    // Clears the set, then reads the file from the package (or the file system when package
    // is null). False when the file is missing, has no "*A2D_FORMAT" header, or is a ".json"
    // timeline (not read by this engine). The set is left empty on failure.
    bool LoadFile_a2d(const char* path, const CPackFile* package);
    // The same from an open text stream, header first.
    bool ReadData_a2d(CIObasic& stream);
    // The key of frame, or null outside 0 .. m_nFrame - 1.
    const CAnimKey2D* GetKey(int frame) const;

    // The first registered set with that tag, or null.
    static CAnimSet2D* FindAnimSet(int tag);
    // Registers a set made with new; the registry owns it from then on. False for null or a
    // set already registered.
    static bool AddAnimSet(CAnimSet2D* set);
    // Engine teardown: clears g_animSet2D and deletes the registered sets, last first.
    static void DeleteAllAnimSet();

    int32_t m_nTag = 0;
    CAnimKey2D* m_pKey = nullptr;

    static std::vector<CAnimSet2D*> m_vAnim;
    // The set whose clips "*ANIM_NAME" in layout files names; g_animSet2D at first.
    static CAnimSet2D* m_pActiveAnim;

private:
    void ReadKeyList(CIObasic& stream);
    // Drops clips outside the frame range and later clips that repeat an earlier name.
    void PruneClips();
};

extern CAnimSet2D g_animSet2D;

} // namespace Vantor3D
