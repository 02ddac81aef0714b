// The whole sound path on SDL's disk audio driver: the effect table, the engine's effects, the
// host seam and the SDL2_mixer engine, with the mixed output recorded to a file and read back.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/host/host_audio.h"
#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "platform/host/audio_engine.h"
#include "platform/host/file_utils.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;
using audio_test::Id;

namespace
{

// The mixer's output: 16-bit stereo at 44.1 kHz.
const int kRate = 44100;
const double kToneSeconds = 0.4;
// A frame counts as sound above this level; the tone peaks near 16000.
const int kAudible = 200;

class DiskAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_res->m_strHomePath = ".";
        m_root = audio_test::MakeRoot(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_output = m_root + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_output.c_str(), 1);
        audio_test::WriteToneWav("data_dice/sound/tone.wav", kToneSeconds, 22050, 440.0, 0.5);
        audio_test::WriteToneWav("data_dice/sound/long.wav", 1.0, 44100, 330.0, 0.5);
        audio_test::WriteText("data_dice/sound/effect.txt",
                              "// test effects\n*SOUND 'tone' \"tone.wav\"\n*SOUND 'long' \"long.wav\"\n"
                              "*SOUND 'gone' \"missing.wav\"\n");
        m_prevReader = SetHostFileReader(&audio_test::ReadBelowRoot);
        m_prevDirectory = CDirectory::m_strPathCurrent;
        CDirectory::m_strPathCurrent = ".";
        CHostAudio::Install(m_root.c_str());
        CMaudio::UnloadEffectSounds();
        CMaudio::m_bInit = false;
        CMaudio::m_fVolumeSound = 1.0f;
        ASSERT_TRUE(CMaudio::Init(nullptr));
        ASSERT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", nullptr, 0), 3);
    }

    void TearDown() override
    {
        CMaudio::DeInit();
        CMaudio::UnloadEffectSounds();
        CMaudio::m_fVolumeSound = 1.0f;
        CHostAudio::Uninstall();
        CDirectory::m_strPathCurrent = m_prevDirectory;
        SetHostFileReader(m_prevReader);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Polls until the effect has finished; false if it still plays after a generous while.
    static bool WaitUntilFinished(int id)
    {
        for (int i = 0; i < 1000; ++i)
        {
            if (!CMaudio::IsSoundPlaying(id, 0))
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    long OutputBytes() const
    {
        std::ifstream in(m_output, std::ios::binary | std::ios::ate);
        return in ? static_cast<long>(in.tellg()) : 0;
    }

    // Waits until the driver has written at least seconds more output than it had at bytes.
    bool WaitForOutput(long bytes, double seconds) const
    {
        long target = bytes + static_cast<long>(seconds * kRate) * 4;
        for (int i = 0; i < 1000; ++i)
        {
            if (OutputBytes() >= target)
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Closes the device (the driver flushes its file) and returns the louder channel of
    // every frame.
    std::vector<int> CloseAndReadFrames()
    {
        CHostAudio::Uninstall();
        std::ifstream in(m_output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int> frames;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            int16_t left = static_cast<int16_t>((static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                                static_cast<unsigned char>(bytes[i]));
            int16_t right = static_cast<int16_t>((static_cast<unsigned char>(bytes[i + 3]) << 8) |
                                                 static_cast<unsigned char>(bytes[i + 2]));
            frames.push_back(std::max(std::abs(static_cast<int>(left)), std::abs(static_cast<int>(right))));
        }
        return frames;
    }

    static int CountAudible(const std::vector<int>& frames, size_t from = 0, size_t to = SIZE_MAX)
    {
        int count = 0;
        for (size_t i = from; i < frames.size() && i < to; ++i)
        {
            count += frames[i] > kAudible ? 1 : 0;
        }
        return count;
    }

    static int Peak(const std::vector<int>& frames)
    {
        int peak = 0;
        for (int level : frames)
        {
            peak = std::max(peak, level);
        }
        return peak;
    }

    CScopedTestResource m_res;
    std::string m_root;
    std::string m_output;
    HostReadFileFn m_prevReader = nullptr;
    std::string m_prevDirectory;
};

TEST_F(DiskAudioTest, AnEffectOfTheTableIsHeardWhileItPlaysAndEnds)
{
    ASSERT_EQ(Host::AudioEngine::GetInstance()->GetDriverName(), "disk");
    EffectSound(Id("tone"), false, 0);
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("tone"), 0));
    EXPECT_TRUE(WaitUntilFinished(Id("tone")));
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("tone"), 0));
    std::vector<int> frames = CloseAndReadFrames();
    EXPECT_GT(Peak(frames), 12000);
    // One play of the tone, resampled from 22.05 kHz: about 0.4 s of sound, no more, no less.
    int audible = CountAudible(frames);
    EXPECT_GT(audible, 0.8 * kToneSeconds * kRate);
    EXPECT_LT(audible, 1.1 * kToneSeconds * kRate);
}

TEST_F(DiskAudioTest, VolumeZeroPlaysSilently)
{
    CMaudio::SetVolumeSound(0.0f);
    EffectSound(Id("tone"), false, 0);
    // The switch silences, it does not stop: the effect runs its course.
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("tone"), 0));
    EXPECT_TRUE(WaitUntilFinished(Id("tone")));
    std::vector<int> frames = CloseAndReadFrames();
    ASSERT_GT(frames.size(), static_cast<size_t>(kToneSeconds * kRate));
    EXPECT_EQ(Peak(frames), 0);
}

TEST_F(DiskAudioTest, SwitchingSoundOnAgainMakesTheNextEffectAudible)
{
    CMaudio::SetVolumeSound(0.0f);
    EffectSound(Id("tone"), false, 0);
    ASSERT_TRUE(WaitUntilFinished(Id("tone")));
    CMaudio::SetVolumeSound(1.0f);
    EffectSound(Id("tone"), false, 0);
    ASSERT_TRUE(WaitUntilFinished(Id("tone")));
    std::vector<int> frames = CloseAndReadFrames();
    // Two plays, only the second one heard.
    int audible = CountAudible(frames);
    EXPECT_GT(audible, 0.8 * kToneSeconds * kRate);
    EXPECT_LT(audible, 1.1 * kToneSeconds * kRate);
}

TEST_F(DiskAudioTest, TheVolumeReachesAnEffectAlreadyPlaying)
{
    EffectSound(Id("long"), true, 0);
    ASSERT_TRUE(WaitForOutput(0, 0.3));
    long atChange = OutputBytes();
    CMaudio::SetVolumeSound(0.0f);
    // The mixer's buffers still hold a few hundredths of a second at the old volume.
    ASSERT_TRUE(WaitForOutput(atChange, 0.6));
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("long"), 0));
    std::vector<int> frames = CloseAndReadFrames();
    size_t change = static_cast<size_t>(atChange / 4);
    ASSERT_GT(frames.size(), change + kRate / 2);
    EXPECT_GT(CountAudible(frames, 0, change), kRate / 10);
    EXPECT_EQ(CountAudible(frames, change + kRate / 4), 0);
}

TEST_F(DiskAudioTest, StopAndPauseEndThePlay)
{
    CMsound* sound = CMaudio::FindSound(Id("long"));
    ASSERT_NE(sound, nullptr);
    EffectSound(Id("long"), true, 0);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Pause();
    EXPECT_FALSE(sound->IsPlaying());
    Host::AudioEngine::GetInstance()->ResumeEffect(sound->m_idPlaying);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());

    // A new play of another effect on the freed channel is not mistaken for the old one.
    int oldId = sound->m_idPlaying;
    EffectSound(Id("tone"), false, 0);
    EXPECT_FALSE(Host::AudioEngine::GetInstance()->IsEffectPlaying(oldId));
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("tone"), 0));
    CMaudio::DeInit();
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("tone"), 0));
}

TEST_F(DiskAudioTest, AMissingSoundFileIsReportedOnceAndPlaysNothing)
{
    EffectSound(Id("gone"), false, 0);
    EffectSound(Id("gone"), false, 0);
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("gone"), 0));
    EXPECT_EQ(CMaudio::FindSound(Id("gone"))->m_idPlaying, 0);
    int reports = 0;
    for (const std::string& line : m_res->m_vLog)
    {
        reports += line.find("cannot load") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(m_res->HasLog("AudioID(0), srcID(0)"));
}

TEST_F(DiskAudioTest, EveryChannelBusyGivesNoIdButKeepsTheOthers)
{
    std::vector<int> ids;
    Host::AudioEngine* engine = Host::AudioEngine::GetInstance();
    for (int i = 0; i < 40; ++i)
    {
        ids.push_back(engine->PlayEffect("data_dice/sound/long.wav", true));
    }
    int started = 0;
    for (int id : ids)
    {
        started += id != 0 ? 1 : 0;
    }
    EXPECT_EQ(started, 32);
    EXPECT_EQ(ids.back(), 0);
    EXPECT_TRUE(engine->IsEffectPlaying(ids.front()));
    EXPECT_FALSE(engine->IsEffectPlaying(0));
    engine->StopAllEffects();
    EXPECT_FALSE(engine->IsEffectPlaying(ids.front()));
}

// The dice world takes the first of a die's three knock takes that is not playing, and none
// when all three are: that only works when "playing" is answered truly.
TEST_F(DiskAudioTest, KnockTakesPlayingAtOnceAreEachSeenPlaying)
{
    audio_test::WriteText("data_dice/sound/knock.txt",
                          "*SOUND 'ka00' \"tone.wav\"\n*SOUND 'ka01' \"tone.wav\"\n*SOUND 'ka02' \"tone.wav\"\n");
    ASSERT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/knock.txt", nullptr, 0), 3);
    const int takes[] = {Id("ka00"), Id("ka01"), Id("ka02")};
    auto firstFree = [&takes]() -> int
    {
        for (int take : takes)
        {
            if (!CMaudio::IsSoundPlaying(take, 0))
            {
                return take;
            }
        }
        return 0;
    };
    for (int expected : takes)
    {
        int chosen = firstFree();
        EXPECT_EQ(chosen, expected);
        EffectSound(chosen, false, 0);
    }
    EXPECT_EQ(firstFree(), 0);
    for (int take : takes)
    {
        EXPECT_TRUE(WaitUntilFinished(take));
    }
    EXPECT_EQ(firstFree(), takes[0]);
}

TEST_F(DiskAudioTest, WithNoRootOfItsOwnSoundsAreReadWhereEveryResourceIs)
{
    Host::FileUtils* files = Host::FileUtils::GetInstance();
    std::string savedRoot = files->GetResourceRoot();
    files->SetResourceRoot(m_root);
    CHostAudio::Install(nullptr);
    EXPECT_EQ(Host::AudioEngine::ResolvePath("./data_dice/sound/tone.wav"), m_root + "/data_dice/sound/tone.wav");
    EXPECT_EQ(Host::AudioEngine::ResolvePath("/abs/x.wav"), "/abs/x.wav");
    EffectSound(Id("tone"), false, 0);
    EXPECT_NE(CMaudio::FindSound(Id("tone"))->m_idPlaying, 0);
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("tone"), 0));
    files->SetResourceRoot(savedRoot);

    CHostAudio::Install("/res");
    EXPECT_EQ(Host::AudioEngine::ResolvePath("./data_dice/sound/x.wav"), "/res/data_dice/sound/x.wav");
    EXPECT_EQ(Host::AudioEngine::ResolvePath("data_dice/x.ogg"), "/res/data_dice/x.ogg");
    EXPECT_EQ(Host::AudioEngine::ResolvePath("/abs/x.wav"), "/abs/x.wav");
}

// OGG files go through the same path; sox (a reference encoder) writes the fixture.
TEST_F(DiskAudioTest, AnOggEffectIsHeardToo)
{
#if defined(V3D_SOX)
    std::string ogg = m_root + "/data_dice/sound/tone.ogg";
    std::string command = std::string("'") + V3D_SOX + "' -q -n -r 22050 -c 1 '" + ogg +
                          "' synth 0.4 sine 440 vol 0.5";
    ASSERT_EQ(std::system(command.c_str()), 0);
    audio_test::WriteText("data_dice/sound/ogg.txt", "*SOUND 'togg' \"tone.ogg\"\n");
    ASSERT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/ogg.txt", nullptr, 0), 1);
    EffectSound(Id("togg"), false, 0);
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("togg"), 0));
    EXPECT_TRUE(WaitUntilFinished(Id("togg")));
    std::vector<int> frames = CloseAndReadFrames();
    EXPECT_GT(Peak(frames), 8000);
    int audible = CountAudible(frames);
    EXPECT_GT(audible, 0.8 * kToneSeconds * kRate);
    EXPECT_LT(audible, 1.1 * kToneSeconds * kRate);
#else
    GTEST_SKIP() << "no sox to write the OGG fixture";
#endif
}

// Without any usable driver the engine falls back to SDL's dummy output and says so once.
TEST(NoSoundDeviceTest, FallsBackToSilentOutputAndSaysSoOnce)
{
    CScopedTestResource res;
    Host::AudioEngine::End();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Host::AudioEngine* engine = Host::AudioEngine::GetInstance();
    EXPECT_TRUE(engine->HasDevice());
    EXPECT_EQ(engine->GetDriverName(), "dummy");
    int notes = 0;
    for (const std::string& line : res->m_vLog)
    {
        notes += line.find("no sound device") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(notes, 1);
    Host::AudioEngine::End();

    // The fallback is not sticky: a later start asks for the driver named again.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    std::string output = std::string(V3D_BINARY_DIR) + "/test-audio/fallback.raw";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    EXPECT_EQ(Host::AudioEngine::GetInstance()->GetDriverName(), "disk");
    Host::AudioEngine::End();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
