/*
 * Holds the one process-wide audio host pointer, null until a host is installed and never deleted
 * here.
 */
#include "engine/audio/audio_host.h"

namespace Vantor3D
{

namespace
{

IAudioHost* g_pAudioHost = nullptr;

} // namespace

IAudioHost* SetAudioHost(IAudioHost* host)
{
    IAudioHost* previous = g_pAudioHost;
    g_pAudioHost = host;
    return previous;
}

IAudioHost* GetAudioHost()
{
    return g_pAudioHost;
}

} // namespace Vantor3D
