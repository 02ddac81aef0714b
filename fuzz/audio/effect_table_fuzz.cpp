// The effect table reader over arbitrary bytes: whatever the table holds, every effect it adds
// has a bounded path with forward slashes and can be found by its id.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/audio.h"
#include "engine/io/directory.h"
#include "engine/io/stream.h"
#include "fuzz/fuzz_check.h"

using namespace Vantor3D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIOmemory table;
    if (size > 0 && table.LoadData(data, static_cast<unsigned>(size)) != size)
    {
        return 0;
    }
    CDirectory::m_strPathCurrent = "./data_dice/sound";
    int added = CMaudio::ReadEffectTable(table);
    Check(added >= 0 && static_cast<size_t>(added) == CMaudio::m_vSound.size());
    const std::string folder = "data_dice/sound/";
    for (const CMsound* sound : CMaudio::m_vSound)
    {
        // At most the folder and 255 bytes of name; a name the table gives whole ("./x", "/x")
        // is shorter still.
        Check(sound->m_strPath.size() <= folder.size() + 255);
        Check(sound->m_strPath.find('\\') == std::string::npos);
        Check(sound->m_idPlaying == 0);
        const CMsound* found = CMaudio::FindSound(sound->m_idEffect);
        Check(found != nullptr && found->m_idEffect == sound->m_idEffect);
    }
    CMaudio::UnloadEffectSounds();
    return 0;
}
