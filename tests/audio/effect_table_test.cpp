// The effect table reader, playback by id, the volume rules and the effect path rule, against a
// recording stand-in for the host's audio engine.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_host.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;
using audio_test::Id;

namespace
{

// Runs the real table reader and CMaudio's static state against a recorder, so no sound device or
// sound file is needed. The recorder hands out play ids from 100 upward and keeps an id in its
// playing set until it is stopped, so a test decides when a play ends. The fixture swaps the
// process-wide reader, host, folder and volume state before a test and puts it back afterwards.
// Table tests write a text, load it, then compare the loaded list or the recorded calls. The path
// rule at the end needs no host and runs without the fixture.
class CRecordingAudioHost : public IAudioHost
{
public:
    // Opens no file, so a table may name sounds that do not exist and still get a play id.
    int PlayEffect(const char* path, bool loop, float pitch, float pan, float gain) override
    {
        m_vPlayed.push_back(path);
        m_vLoop.push_back(loop);
        m_vVolumeAtPlay.push_back(m_fVolume);
        // One play with another pitch, pan or gain turns the flag off for good, so a single check
        // after several plays covers them together.
        m_bPitchPanGainPlain = m_bPitchPanGainPlain && pitch == 1.0f && pan == 0.0f && gain == 1.0f;
        // Ids count up and are not reused, so an old id cannot come to mean a newer play.
        int id = m_idNext++;
        m_setPlaying.insert(id);
        return id;
    }
    // The id stays in the playing set: in this recorder a pause does not end a play, a stop does.
    void PauseEffect(int id) override { m_vPaused.push_back(id); }
    // The call is recorded even for an id that is not playing; erasing an absent id changes
    // nothing.
    void StopEffect(int id) override
    {
        m_vStopped.push_back(id);
        m_setPlaying.erase(id);
    }
    void StopAllEffects() override
    {
        ++m_numStopAll;
        m_setPlaying.clear();
    }
    // Keeps the latest value for simple checks and the history for tests where the order of calls
    // matters, such as mute and restore around a load.
    void SetEffectsVolume(float volume) override
    {
        m_fVolume = volume;
        m_vVolume.push_back(volume);
    }
    void StopBackgroundMusic() override { ++m_numStopMusic; }
    // An id that was not handed out, 0 included, counts as not playing.
    bool IsEffectPlaying(int id) override { return m_setPlaying.count(id) != 0; }

    std::vector<std::string> m_vPlayed;
    std::vector<bool> m_vLoop;
    std::vector<float> m_vVolumeAtPlay;
    std::vector<float> m_vVolume;
    std::vector<int> m_vPaused;
    std::vector<int> m_vStopped;
    std::set<int> m_setPlaying;
    bool m_bPitchPanGainPlain = true;
    float m_fVolume = 1.0f;
    // Starts away from 0, the id that stands for no play, so the first play already differs from
    // none.
    int m_idNext = 100;
    int m_numStopAll = 0;
    int m_numStopMusic = 0;
};

// Starts a test with an empty effect list, CMaudio not yet initialized and full volume. These are
// statics, so whatever one test leaves behind would reach the next.
class EffectTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_res->m_strHomePath = ".";
        m_root = audio_test::MakeRoot(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_prevReader = SetHostFileReader(&audio_test::ReadBelowRoot);
        m_prevHost = SetAudioHost(&m_host);
        m_prevDirectory = CDirectory::m_strPathCurrent;
        CDirectory::m_strPathCurrent = ".";
        CMaudio::UnloadEffectSounds();
        // Init returns true only from the uninitialized state, and loading depends on it, so a
        // start made by an earlier test must not carry over.
        CMaudio::m_bInit = false;
        CMaudio::m_fVolumeSound = 1.0f;
    }

    void TearDown() override
    {
        CMaudio::UnloadEffectSounds();
        CMaudio::m_bInit = false;
        CMaudio::m_fVolumeSound = 1.0f;
        CDirectory::m_strPathCurrent = m_prevDirectory;
        // m_host is a member and dies with the fixture. Left installed, the global host pointer
        // would refer to a destroyed object.
        SetAudioHost(m_prevHost);
        SetHostFileReader(m_prevReader);
    }

    // Calls Init first because the loader adds nothing before it; on a repeated load Init merely
    // returns false. The result is the number of entries this load added, not the length of the
    // list.
    int LoadTable(const std::string& text)
    {
        audio_test::WriteText("data_dice/sound/effect.txt", text);
        CMaudio::Init(nullptr);
        return CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", "data_dice/pack/sound.tar", 0);
    }

    // Keeps the list's order and its duplicates, so comparing the pairs also checks the order of
    // loading.
    std::vector<std::pair<int, std::string>> Loaded() const
    {
        std::vector<std::pair<int, std::string>> out;
        for (const CMsound* sound : CMaudio::m_vSound)
        {
            out.emplace_back(sound->m_idEffect, sound->m_strPath);
        }
        return out;
    }

    CScopedTestResource m_res;
    CRecordingAudioHost m_host;
    std::string m_root;
    HostReadFileFn m_prevReader = nullptr;
    IAudioHost* m_prevHost = nullptr;
    std::string m_prevDirectory;
};

using Entries = std::vector<std::pair<int, std::string>>;

// A table text and the complete list it must load to; the length of that list is also the expected
// return value.
struct TableCase
{
    const char* name;
    const char* table;
    Entries expected;
};

TEST_F(EffectTableTest, ReadsTheTableByItsTokenRules)
{
    // An empty id '' loads as 0, and file names gain the folder of the table itself: "click.wav"
    // in data_dice/sound/effect.txt becomes data_dice/sound/click.wav.
    const std::vector<TableCase> cases = {
        {"plain entries in order",
         "*SOUND '' \"click.wav\"\n*SOUND 'comm' \"c.wav\"\n",
         {{0, "data_dice/sound/click.wav"}, {Id("comm"), "data_dice/sound/c.wav"}}},
        {"tokens may share a line and spaces sit inside quotes",
         "*SOUND 'ka00' \"knock a.wav\" *SOUND 'ka01' \"sub/knock.ogg\"",
         {{Id("ka00"), "data_dice/sound/knock a.wav"}, {Id("ka01"), "data_dice/sound/sub/knock.ogg"}}},
        {"a line comment hides a whole definition",
         "// *SOUND 'gone' \"gone.wav\"\n*SOUND 'kept' \"kept.wav\"\n",
         {{Id("kept"), "data_dice/sound/kept.wav"}}},
        {"a block comment spans lines",
         "/* *SOUND 'gone' \"a.wav\"\n*SOUND 'gon2' \"b.wav\" */ *SOUND 'kept' \"kept.wav\"",
         {{Id("kept"), "data_dice/sound/kept.wav"}}},
        {"links, music and unknown words are read and dropped",
         "*SOUND_LINK 'ka00' 'kb00'\n*MUSIC 'bgm' \"music.ogg\"\nVOLUME 3 *UNKNOWN\n"
         "*SOUND 'best' \"best.wav\"\n",
         {{Id("best"), "data_dice/sound/best.wav"}}},
        {"ids longer than four letters keep their first four",
         "*SOUND 'comment' \"x.wav\"", {{Id("comm"), "data_dice/sound/x.wav"}}},
        {"backslashes in file names become slashes",
         "*SOUND 'win' \"sub\\a.wav\"", {{Id("win"), "data_dice/sound/sub/a.wav"}}},
        {"an empty table", "", {}},
        {"a byte-order mark and comments only", "\xEF\xBB\xBF// nothing here\n", {}},
    };
    for (const TableCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loads append, so without this the entries of the previous case would still stand at the
        // front of the list.
        CMaudio::UnloadEffectSounds();
        int added = LoadTable(c.table);
        EXPECT_EQ(added, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Loaded(), c.expected);
    }
}

TEST_F(EffectTableTest, PlaysTheFileOfEachIdFromTheTableFolder)
{
    ASSERT_EQ(LoadTable("*SOUND '' \"click.wav\"\n*SOUND 'comm' \"c.wav\"\n"), 2);
    // Id 0 is a real entry here, defined by '' in the table.
    EffectSound(0, false, 0);
    EffectSound(Id("comm"), true, 0);
    ASSERT_EQ(m_host.m_vPlayed.size(), 2u);
    EXPECT_EQ(m_host.m_vPlayed[0], "data_dice/sound/click.wav");
    EXPECT_EQ(m_host.m_vPlayed[1], "data_dice/sound/c.wav");
    EXPECT_EQ(m_host.m_vLoop, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_host.m_bPitchPanGainPlain);
    EXPECT_TRUE(m_res->HasLog("AudioID(100), srcID(0)"));
    // srcID is the play id the effect held before. The click got 100 and 'comm' got 101, so this
    // second click gets 102 and reports 100 as the one it replaces.
    EffectSound(0, false, 0);
    EXPECT_TRUE(m_res->HasLog("AudioID(102), srcID(100)"));
    // The loader put the current directory back.
    EXPECT_EQ(CDirectory::m_strPathCurrent, ".");
}

TEST_F(EffectTableTest, UnknownIdsPlayNothingAndAreNeverPlaying)
{
    ASSERT_EQ(LoadTable("*SOUND 'comm' \"c.wav\"\n"), 1);
    EffectSound(Id("none"), false, 0);
    // This table has no '' entry, so 0 is as unknown as 'none'.
    EffectSound(0, false, 0);
    CMaudio::PlaySound(Id("nope"), false, 0);
    EXPECT_TRUE(m_host.m_vPlayed.empty());
    EXPECT_EQ(CMaudio::FindSound(Id("none")), nullptr);
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("none"), 0));
}

// Both entries are loaded, hence the count of 2, but a lookup by id stops at the first match and
// second.wav stays unreachable.
TEST_F(EffectTableTest, OnlyTheFirstOfTwoEqualIdsIsPlayed)
{
    ASSERT_EQ(LoadTable("*SOUND 'good' \"first.wav\"\n*SOUND 'good' \"second.wav\"\n"), 2);
    EffectSound(Id("good"), false, 0);
    EffectSound(Id("good"), false, 0);
    EXPECT_EQ(m_host.m_vPlayed, (std::vector<std::string>{"data_dice/sound/first.wav",
                                                           "data_dice/sound/first.wav"}));
}

TEST_F(EffectTableTest, AMissingQuoteReadsToTheNextQuoteAsTheName)
{
    // The open quote of a.wav has no partner before the next entry's, so that entry is eaten.
    int added = LoadTable("*SOUND 'aaaa' \"a.wav\n*SOUND 'bbbb' \"b.wav\"\n");
    EXPECT_EQ(added, 1);
    ASSERT_NE(CMaudio::FindSound(Id("aaaa")), nullptr);
    // The line break and the next entry's text up to its opening double quote, trailing space
    // included, become part of the name.
    EXPECT_EQ(CMaudio::FindSound(Id("aaaa"))->m_strPath, "data_dice/sound/a.wav\n*SOUND 'bbbb' ");
    EXPECT_EQ(CMaudio::FindSound(Id("bbbb")), nullptr);

    CMaudio::UnloadEffectSounds();
    // With no closing quote at all the name runs to the end of the file.
    added = LoadTable("*SOUND 'cccc' \"c.wav\n*SOUND 'dddd' 'x'\n");
    EXPECT_EQ(added, 1);
    ASSERT_NE(CMaudio::FindSound(Id("cccc")), nullptr);
    // The single quotes around dddd and x do not close a name opened with a double quote.
    EXPECT_EQ(CMaudio::FindSound(Id("cccc"))->m_strPath, "data_dice/sound/c.wav\n*SOUND 'dddd' 'x'\n");
}

TEST_F(EffectTableTest, AVeryLongFileNameIsCut)
{
    std::string longName(600, 'n');
    ASSERT_EQ(LoadTable("*SOUND 'long' \"" + longName + "\" *SOUND 'next' \"n.wav\""), 2);
    ASSERT_NE(CMaudio::FindSound(Id("long")), nullptr);
    // The limit of 255 applies to the name alone: the folder adds its 16 characters, giving a path
    // of 271.
    EXPECT_EQ(CMaudio::FindSound(Id("long"))->m_strPath, "data_dice/sound/" + longName.substr(0, 255));
    // The reader must still consume the 345 letters it drops, or the entry behind the long name
    // would be lost.
    ASSERT_NE(CMaudio::FindSound(Id("next")), nullptr);
    EXPECT_EQ(CMaudio::FindSound(Id("next"))->m_strPath, "data_dice/sound/n.wav");
}

TEST_F(EffectTableTest, AMissingTableAddsNothingAndRestoresVolumeAndFolder)
{
    CMaudio::Init(nullptr);
    CMaudio::SetVolumeSound(0.25f);
    // Drops the call made by SetVolumeSound above, so what follows in the history comes from the
    // loader.
    m_host.m_vVolume.clear();
    EXPECT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/none.txt", nullptr, 0), 0);
    EXPECT_TRUE(CMaudio::m_vSound.empty());
    // The loader mutes the host and brings the volume back even when there is no table to read.
    EXPECT_EQ(m_host.m_vVolume, (std::vector<float>{0.0f, 0.25f}));
    EXPECT_EQ(CDirectory::m_strPathCurrent, ".");
    EffectSound(0, false, 0);
    EXPECT_TRUE(m_host.m_vPlayed.empty());
}

TEST_F(EffectTableTest, LoadingIsSilentAndTheSwitchVolumeComesBack)
{
    CMaudio::Init(nullptr);
    CMaudio::SetVolumeSound(0.0f);
    m_host.m_vVolume.clear();
    audio_test::WriteText("data_dice/sound/effect.txt", "*SOUND 'comm' \"c.wav\"");
    EXPECT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", nullptr, 0), 1);
    // The second value is the switch's own 0, not full volume; a loader that restored 1 would turn
    // the sound back on for someone who had switched it off.
    EXPECT_EQ(m_host.m_vVolume, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(EffectTableTest, NothingLoadsBeforeInit)
{
    audio_test::WriteText("data_dice/sound/effect.txt", "*SOUND 'comm' \"c.wav\"");
    EXPECT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", nullptr, 0), 0);
    EXPECT_TRUE(CMaudio::m_vSound.empty());
    EXPECT_TRUE(CMaudio::Init(nullptr));
    // False here means already started, not failed: the load below still works.
    EXPECT_FALSE(CMaudio::Init(nullptr));
    EXPECT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", nullptr, 0), 1);
    // A second load appends.
    EXPECT_EQ(CMaudio::LoadEffectSounds("data_dice/sound/effect.txt", nullptr, 0), 1);
    // The same table loaded twice gives two entries with the same id; the loader does not merge
    // them.
    EXPECT_EQ(CMaudio::m_vSound.size(), 2u);
}

TEST_F(EffectTableTest, DeInitStopsMusicAndEffectsOnceStarted)
{
    CMaudio::DeInit();
    // Without a preceding Init the call does not reach the host.
    EXPECT_EQ(m_host.m_numStopAll, 0);
    CMaudio::Init(nullptr);
    CMaudio::DeInit();
    EXPECT_EQ(m_host.m_numStopMusic, 1);
    EXPECT_EQ(m_host.m_numStopAll, 1);
    EXPECT_FALSE(CMaudio::m_bInit);
    CMaudio::DeInit();
    // The first DeInit cleared m_bInit, so repeating it does not stop the host a second time.
    EXPECT_EQ(m_host.m_numStopAll, 1);
}

TEST_F(EffectTableTest, VolumeGoesToTheHostClampedAndPerEffectVolumeDoesNothing)
{
    struct Case
    {
        float given;
        float kept;
    };
    // Values are clamped to 0..1, so 3 becomes 1 and -2 becomes 0. NaN compares false with
    // everything and would slip through a plain pair of comparisons; it has to end up as 0.
    const Case cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-2.0f, 0.0f},
                          {std::nanf(""), 0.0f}};
    for (const Case& c : cases)
    {
        CMaudio::SetVolumeSound(c.given);
        EXPECT_EQ(CMaudio::m_fVolumeSound, c.kept);
        EXPECT_EQ(m_host.m_fVolume, c.kept);
    }
    CMaudio::SetVolumeSound(0.75f);
    size_t calls = m_host.m_vVolume.size();
    CMaudio::SetVolumeSound(0.1f, Id("comm"), 0);
    // The overload that takes an effect id must change neither the host nor the kept volume, so
    // the call count and the 0.75 stay as they were.
    EXPECT_EQ(m_host.m_vVolume.size(), calls);
    EXPECT_EQ(CMaudio::m_fVolumeSound, 0.75f);
}

TEST_F(EffectTableTest, IsPlayingFollowsTheHostsLastPlayOfTheEffect)
{
    ASSERT_EQ(LoadTable("*SOUND 'ka00' \"k.wav\"\n"), 1);
    CMsound* sound = CMaudio::FindSound(Id("ka00"));
    ASSERT_NE(sound, nullptr);
    // Before any play there is nothing to pause, stop or ask about.
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("ka00"), 0));
    sound->Pause();
    sound->Stop();
    // With no play id yet, Pause and Stop must not pass a 0 on to the host.
    EXPECT_TRUE(m_host.m_vPaused.empty());
    EXPECT_TRUE(m_host.m_vStopped.empty());

    EffectSound(Id("ka00"), false, 0);
    EXPECT_TRUE(CMaudio::IsSoundPlaying(Id("ka00"), 0));
    sound->Pause();
    EXPECT_EQ(m_host.m_vPaused, (std::vector<int>{sound->m_idPlaying}));
    sound->Stop();
    // Stop leaves m_idPlaying in place, which is why it can still be compared with the recorded
    // id. The effect then reads as not playing because the host says so.
    EXPECT_EQ(m_host.m_vStopped, (std::vector<int>{sound->m_idPlaying}));
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("ka00"), 0));
}

TEST_F(EffectTableTest, WithoutAHostNothingPlaysAndNothingBreaks)
{
    ASSERT_EQ(LoadTable("*SOUND 'comm' \"c.wav\"\n"), 1);
    // Taken away after the load, so the effect is found in the list and the missing host is the
    // one thing that prevents the play.
    SetAudioHost(nullptr);
    EffectSound(Id("comm"), false, 0);
    EXPECT_FALSE(CMaudio::IsSoundPlaying(Id("comm"), 0));
    CMaudio::SetVolumeSound(0.5f);
    CMaudio::DeInit();
    EXPECT_TRUE(m_res->HasLog("AudioID(0), srcID(0)"));
}

// The current directory, the home folder and the file name that go into MakeEffectPath, and the
// path that must come out.
struct PathCase
{
    const char* current;
    const char* home;
    const char* fileName;
    const char* expected;
};

TEST(EffectPathTest, KeepsThePathBelowTheHomeFolder)
{
    // "/res" is removed from "/res/data_dice/sound" with or without its closing slash, but
    // "/resources/sound" merely begins with the same letters and stays whole. An empty name gives
    // an empty path, not the bare folder.
    const PathCase cases[] = {
        {"./data_dice/sound", ".", "x.wav", "data_dice/sound/x.wav"},
        {"./data_dice/sound", ".", "sub/x.ogg", "data_dice/sound/sub/x.ogg"},
        {".\\data_dice\\sound", ".", "x.wav", "data_dice/sound/x.wav"},
        {"/res/data_dice/sound", "/res", "x.wav", "data_dice/sound/x.wav"},
        {"/res/data_dice/sound", "/res/", "x.wav", "data_dice/sound/x.wav"},
        // A name taken whole is still relative to the home folder.
        {"./data_dice/sound", ".", "./x.wav", "x.wav"},
        // Outside the home folder the name is kept whole rather than cut at a fixed length.
        {"/elsewhere/sound", ".", "x.wav", "/elsewhere/sound/x.wav"},
        {"/resources/sound", "/res", "x.wav", "/resources/sound/x.wav"},
        {"data_dice/sound", ".", "x.wav", "data_dice/sound/x.wav"},
        {"./data_dice/sound", ".", "", ""},
    };
    std::string saved = CDirectory::m_strPathCurrent;
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.current) + " | " + c.home + " | " + c.fileName);
        CDirectory::m_strPathCurrent = c.current;
        // EXPECT rather than ASSERT, so a mismatch does not leave the test before the directory is
        // restored.
        EXPECT_EQ(CMsound::MakeEffectPath(c.fileName, c.home), c.expected);
    }
    CDirectory::m_strPathCurrent = saved;
}

} // namespace
