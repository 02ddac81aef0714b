/*
 * Passes the engine's sound calls straight to the host's audio engine and keeps no state of its
 * own.
 */
#include "app/host/host_audio.h"

#include "platform/host/audio_engine.h"

namespace
{

// One static object serves the whole process, so the pointer given to the engine stays valid until
// exit.
CHostAudio g_hostAudio;

} // namespace

int CHostAudio::PlayEffect(const char* path, bool loop, float pitch, float pan, float gain)
{
    return Host::AudioEngine::GetInstance()->PlayEffect(path, loop, pitch, pan, gain);
}

void CHostAudio::PauseEffect(int id)
{
    Host::AudioEngine::GetInstance()->PauseEffect(id);
}

void CHostAudio::StopEffect(int id)
{
    Host::AudioEngine::GetInstance()->StopEffect(id);
}

void CHostAudio::StopAllEffects()
{
    Host::AudioEngine::GetInstance()->StopAllEffects();
}

void CHostAudio::SetEffectsVolume(float volume)
{
    Host::AudioEngine::GetInstance()->SetEffectsVolume(volume);
}

void CHostAudio::StopBackgroundMusic()
{
    Host::AudioEngine::GetInstance()->StopBackgroundMusic(false);
}

bool CHostAudio::IsEffectPlaying(int id)
{
    return Host::AudioEngine::GetInstance()->IsEffectPlaying(id);
}

void CHostAudio::Install(const char* resourceRoot)
{
    // The folder is set before the engine gets the seam, so the first sound already finds its
    // file.
    Host::AudioEngine::SetResourceRoot(resourceRoot ? resourceRoot : "");
    Vantor3D::SetAudioHost(&g_hostAudio);
}

void CHostAudio::Uninstall()
{
    // A different audio host installed in the meantime is left alone. The seam is removed before
    // End, so the engine does not call through it into a closed audio engine.
    if (Vantor3D::GetAudioHost() == &g_hostAudio)
    {
        Vantor3D::SetAudioHost(nullptr);
    }
    Host::AudioEngine::End();
}
