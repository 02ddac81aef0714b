/*
 * Turns an effect table into a list of owned sounds and plays them by id through whatever audio
 * host is installed. Init must come before LoadEffectSounds, which otherwise loads nothing;
 * playback only searches the list. The list, the started flag and the volume are static, so the
 * whole process shares them. The volume is remembered here and passed on to the host, which
 * applies it.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_host.h"
#include "engine/io/directory.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

namespace
{

// The longest sound file name the table may give; a longer one is cut.
const int kMaxFileName = 256;

void SetHostVolume(float volume)
{
    if (IAudioHost* host = GetAudioHost())
    {
        host->SetEffectsVolume(volume);
    }
}

// The test is negated so that NaN, which fails every comparison, also becomes 0; -0.5 gives 0 and
// 1.5 gives 1.
float Clamp01(float value)
{
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

} // namespace

// An id listed twice is stored twice, and FindSound then returns the earlier one.
int CMaudio::ReadEffectTable(CIObasic& table)
{
    int added = 0;
    char token[CIObasic::TOKEN_SIZE];
    char fileName[kMaxFileName];
    while (table.FileScan_str(token, sizeof(token)) != -1)
    {
        std::string keyword = token;
        if (keyword == "*SOUND")
        {
            int id = static_cast<int>(table.ReadUID('\''));
            table.ReadName(fileName, '"', sizeof(fileName));
            CMsound* sound = new CMsound();
            sound->LoadFile(fileName);
            sound->m_idEffect = id;
            m_vSound.push_back(sound);
            ++added;
        }
        else if (keyword == "*SOUND_LINK")
        {
            // Both ids are read only to move past them, so that the next scan starts at a fresh
            // keyword.
            table.ReadUID('\'');
            table.ReadUID('\'');
        }
        else if (keyword == "*MUSIC")
        {
            table.ReadUID('\'');
            table.ReadName(fileName, '"', sizeof(fileName));
        }
        else
        {
            table.CheckRemark(token);
        }
    }
    return added;
}

bool CMaudio::m_bInit = false;
std::vector<CMsound*> CMaudio::m_vSound;
float CMaudio::m_fVolumeSound = 1.0f;

bool CMaudio::Init(const char* unused)
{
    if (m_bInit)
    {
        return false;
    }
    m_bInit = true;
    return true;
}

// The loaded effects and the volume are kept, so loading the table again after a restart appends a
// second copy of each effect.
void CMaudio::DeInit()
{
    if (!m_bInit)
    {
        return;
    }
    if (IAudioHost* host = GetAudioHost())
    {
        host->StopBackgroundMusic();
        host->StopAllEffects();
    }
    m_bInit = false;
}

int CMaudio::LoadEffectSounds(const char* tablePath, const char* package, int unused)
{
    if (!m_bInit || !tablePath)
    {
        return 0;
    }
    // The full name is made before the current directory changes, because a relative table path is
    // meant against the old one.
    std::string fullName = CDirectory::GetFullname(tablePath, true);
    std::string savedDirectory = CDirectory::m_strPathCurrent;
    std::string tableFolder;
    CDirectory::GetDirectory(fullName.c_str(), tableFolder);
    // CMsound::LoadFile resolves names against this directory, so it must be set before the table
    // is read and put back afterwards.
    CDirectory::m_strPathCurrent = tableFolder;
    // Nothing may sound while the table is being read; the switch's volume comes back after.
    SetHostVolume(0.0f);
    int added = 0;
    CIOmemory table;
    if (table.LoadFile(fullName.c_str(), nullptr) > 0)
    {
        added = ReadEffectTable(table);
    }
    SetHostVolume(m_fVolumeSound);
    CDirectory::m_strPathCurrent = savedDirectory;
    return added;
}

// Pointers obtained from FindSound dangle after this. Deleting an effect does not stop a play
// already started.
void CMaudio::UnloadEffectSounds()
{
    for (CMsound* sound : m_vSound)
    {
        delete sound;
    }
    m_vSound.clear();
}

CMsound* CMaudio::FindSound(int id)
{
    for (CMsound* sound : m_vSound)
    {
        if (sound->m_idEffect == id)
        {
            return sound;
        }
    }
    return nullptr;
}

void CMaudio::PlaySound(int id, bool loop, int unused)
{
    if (CMsound* sound = FindSound(id))
    {
        sound->Play(loop);
    }
}

void CMaudio::SetVolumeSound(float volume)
{
    // Stored even with no host installed; a later table load passes the stored value on.
    m_fVolumeSound = Clamp01(volume);
    SetHostVolume(m_fVolumeSound);
}

void CMaudio::SetVolumeSound(float volume, int id, int unused)
{
}

bool CMaudio::IsSoundPlaying(int id, int unused)
{
    CMsound* sound = FindSound(id);
    return sound ? sound->IsPlaying() : false;
}

void EffectSound(int id, bool loop, int unused)
{
    CMaudio::PlaySound(id, loop, unused);
}

} // namespace Vantor3D
