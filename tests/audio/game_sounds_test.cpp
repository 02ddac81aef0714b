// The game's own effect table and sound files, as the build puts them in the resource root:
// every effect the dice world and the screens ask for is defined, and every file decodes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host/host_audio.h"
#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "platform/host/audio_engine.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;
using audio_test::Id;

namespace
{

// Plays the built resources through the real loader and decoder on SDL's dummy driver, so no sound
// card is needed. It first checks that the ids in a fixed list are defined, then starts and stops
// each loaded effect to prove that its file opens. The test has no fixture, so it saves the global
// state by hand and restores it at the end; checks in between must not return early.
TEST(GameSoundsTest, EveryEffectTheGameUsesIsDefinedAndPlays)
{
    const std::string root = V3D_RES_DIR;
    if (!std::filesystem::exists(root + "/data_dice/sound/effect.txt"))
    {
        GTEST_SKIP() << "the resource root has no effect table yet";
    }
    CScopedTestResource res;
    res->m_strHomePath = ".";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio_test::Root() = root;
    HostReadFileFn previous = SetHostFileReader(&audio_test::ReadBelowRoot);
    std::string savedDirectory = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = ".";
    CHostAudio::Install(root.c_str());
    CMaudio::UnloadEffectSounds();
    CMaudio::m_bInit = false;
    CMaudio::Init(nullptr);

    int loaded = CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", "data_dice/pack/sound.tar", 0);
    std::vector<std::string> wanted = {"", "comm", "none", "week", "good", "best",
                                       "pk00", "pk01", "pk02", "pk03"};
    // Adds kind, die and take, such as kb01: 2 * 4 * 3 = 24 names on top of the 10 above, so the
    // table needs at least 34 entries.
    for (const char* kind : {"k", "d"})
    {
        for (const char* die : {"a", "b", "c", "d"})
        {
            for (const char* take : {"00", "01", "02"})
            {
                wanted.push_back(std::string(kind) + die + take);
            }
        }
    }
    EXPECT_GE(loaded, static_cast<int>(wanted.size()));
    for (const std::string& name : wanted)
    {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_NE(CMaudio::FindSound(Id(name.c_str())), nullptr);
    }
    // Heard by nobody, but every file must open and decode.
    CMaudio::SetVolumeSound(0.0f);
    for (CMsound* sound : CMaudio::m_vSound)
    {
        SCOPED_TRACE(sound->m_strPath);
        EXPECT_TRUE(std::filesystem::exists(root + "/" + sound->m_strPath));
        sound->Play(false);
        EXPECT_NE(sound->m_idPlaying, 0);
        // A mixer with no free channel gives id 0, so a long table played without stopping would
        // fail on channels rather than on files.
        sound->Stop();
    }
    EXPECT_FALSE(res->HasLog("cannot load"));

    CMaudio::DeInit();
    CMaudio::UnloadEffectSounds();
    CMaudio::m_fVolumeSound = 1.0f;
    CHostAudio::Uninstall();
    CDirectory::m_strPathCurrent = savedDirectory;
    SetHostFileReader(previous);
}

} // namespace
