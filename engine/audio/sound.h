#pragma once
// One sound effect of the effect table: its four-letter id, the sound file below the home
// folder, and the host's id of its last play.

#include <string>

namespace Vantor3D
{

class CMsound
{
public:
    CMsound() = default;
    virtual ~CMsound();
    // True while the last play of this effect still sounds.
    virtual bool IsPlaying();
    virtual void Play(bool loop);
    virtual void Pause();
    virtual void Stop();

    // Takes fileName relative to the current directory (the table's folder) and keeps it as a
    // path below the home folder; the file itself is not opened here.
    bool LoadFile(const char* fileName);

    // The path LoadFile keeps: fileName's full name against the current directory, with the
    // home folder and its separator taken off the front.
    static std::string MakeEffectPath(const char* fileName, const std::string& homePath);

    int m_idEffect = 0;
    std::string m_strPath;
    int m_idPlaying = 0;
};

} // namespace Vantor3D
