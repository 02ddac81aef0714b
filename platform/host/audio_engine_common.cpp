// The audio engine's single instance and its resource root, the same on every host.

#include "platform/host/audio_engine.h"
#include "platform/host/file_utils.h"

namespace Host
{

AudioEngine* AudioEngine::m_pInstance = nullptr;
std::string AudioEngine::m_strResourceRoot;

AudioEngine* AudioEngine::GetInstance()
{
    if (!m_pInstance)
    {
        // The constructor hands the opening of the device to a thread, so this returns while the
        // open may still be running.
        m_pInstance = new AudioEngine();
    }
    return m_pInstance;
}

void AudioEngine::End()
{
    // The destructor joins the opening thread before it tears anything down, so this can block for
    // as long as the open takes. With no instance the delete does nothing.
    delete m_pInstance;
    m_pInstance = nullptr;
}

void AudioEngine::SetResourceRoot(const std::string& root)
{
    m_strResourceRoot = root;
}

const std::string& AudioEngine::GetResourceRoot()
{
    return m_strResourceRoot;
}

std::string AudioEngine::ResolvePath(const char* path)
{
    std::string name = path ? path : "";
    // "./a.wav" and "a.wav" must come out as one string, because LoadChunk uses the result as its
    // cache key.
    if (name.compare(0, 2, "./") == 0)
    {
        name.erase(0, 2);
    }
    if (m_strResourceRoot.empty())
    {
        return FileUtils::GetInstance()->FullPath(name);
    }
    if (!name.empty() && name[0] == '/')
    {
        return name;
    }
    return m_strResourceRoot + "/" + name;
}

} // namespace Host
