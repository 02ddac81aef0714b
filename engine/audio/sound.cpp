#include "engine/audio/sound.h"

#include "engine/audio/audio_host.h"
#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"
#include "engine/io/directory.h"

namespace Vantor3D
{

namespace
{

// Effects may be loaded in tools and tests that run without host services; there the home
// folder is the working folder.
std::string HomePath()
{
    IResourceManager* resource = CAppEngine::m_pResource;
    return resource ? resource->GetHomePath() : ".";
}

} // namespace

CMsound::~CMsound() = default;

std::string CMsound::MakeEffectPath(const char* fileName, const std::string& homePath)
{
    std::string full = CDirectory::GetFullname(fileName, true);
    std::string prefix = homePath;
    if (prefix.empty() || prefix.back() != '/')
    {
        prefix += '/';
    }
    // Only a name that really lies below the home folder loses its front; any other name
    // (an absolute table path, a home folder that changed) is kept whole instead of being cut
    // in the middle of a folder name.
    if (full.size() > prefix.size() && full.compare(0, prefix.size(), prefix) == 0)
    {
        full.erase(0, prefix.size());
    }
    return full;
}

bool CMsound::LoadFile(const char* fileName)
{
    m_strPath = MakeEffectPath(fileName, HomePath());
    m_idPlaying = 0;
    return !m_strPath.empty();
}

bool CMsound::IsPlaying()
{
    IAudioHost* host = GetAudioHost();
    if (!host || m_idPlaying == 0)
    {
        return false;
    }
    return host->IsEffectPlaying(m_idPlaying);
}

void CMsound::Play(bool loop)
{
    IAudioHost* host = GetAudioHost();
    int id = host ? host->PlayEffect(m_strPath.c_str(), loop, 1.0f, 0.0f, 1.0f) : 0;
    HostLog("AudioID(%d), srcID(%d)", id, m_idPlaying);
    m_idPlaying = id;
}

void CMsound::Pause()
{
    IAudioHost* host = GetAudioHost();
    if (host && m_idPlaying != 0)
    {
        host->PauseEffect(m_idPlaying);
    }
}

void CMsound::Stop()
{
    IAudioHost* host = GetAudioHost();
    if (host && m_idPlaying != 0)
    {
        host->StopEffect(m_idPlaying);
    }
}

} // namespace Vantor3D
