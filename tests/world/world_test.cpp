// The dice world on the generated game data: the result rule against an enumeration of its own,
// face reading, holding, throwing, the dice count, preparing, the spins, the camera glides,
// the knock sounds (through a recording audio host), settling, teardown and missing data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/world_dice.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_host.h"
#include "engine/core/app_engine.h"
#include "engine/graphics/body.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/transit_camera.h"
#include "tests/world/world_fixture.h"

using namespace Vantor3D;
using worldtest::CGameData;

namespace
{

constexpr float kPi = 3.14159265358979f;

std::string IdText(uint32_t id)
{
    // Reads the id from its lowest byte up and stops at the first zero byte or after four
    // characters. An id whose bytes are 0x63, 0x6F, 0x6D, 0x6D from the bottom gives "comm"; id 0
    // gives an empty string.
    std::string s;
    for (int i = 0; i < 4 && (id >> (8 * i)) & 0xFF; ++i)
    {
        s += char((id >> (8 * i)) & 0xFF);
    }
    return s;
}

// Plays every effect's path; the paths listed in m_busy report themselves as still playing.
class CRecordingAudio : public IAudioHost
{
public:
    int PlayEffect(const char* path, bool, float, float, float) override
    {
        // Two lists, because the tests clear m_vPlayed between checks while the ids handed out
        // must stay valid. The id is the position in m_vPathOfId plus one, so the first effect
        // gets 1 and 0 stays free to mean no effect.
        m_vPlayed.emplace_back(path);
        m_vPathOfId.emplace_back(path);
        return int(m_vPathOfId.size());
    }
    void PauseEffect(int) override {}
    void StopEffect(int) override {}
    void StopAllEffects() override {}
    void SetEffectsVolume(float) override {}
    void StopBackgroundMusic() override {}
    bool IsEffectPlaying(int id) override
    {
        // Busy is decided by path, so every id handed out for a listed path counts as playing. A
        // path that has not been played yet has no id to ask about, which is why tests play a
        // sound once before marking it busy.
        return id > 0 && size_t(id) <= m_vPathOfId.size() && m_busy.count(m_vPathOfId[size_t(id) - 1]) > 0;
    }

    std::vector<std::string> m_vPlayed;
    std::vector<std::string> m_vPathOfId;
    std::set<std::string> m_busy;
};

// The app's part in a result: its click sound plays the effect, as the dice app's does.
class CSoundApp : public CAppEngine
{
public:
    CSoundApp()
    {
        // The previous app is put back by the destructor, so nested instances have to go in the
        // reverse order of their making.
        m_pPrev = g_pApp;
        g_pApp = this;
    }
    ~CSoundApp() override
    {
        // The services and the caches belong to the test, not to this stand-in.
        m_pResource = nullptr;
        g_pApp = m_pPrev;
    }
    bool Init() override { return true; }
    void ClickSound(int id) override { EffectSound(id, false, 0); }

private:
    IAppEngine* m_pPrev = nullptr;
};

// The effect table of the game's ids, each played as a file named by its id.
void LoadDiceSounds()
{
    // Nine fixed ids plus two kinds times four dice times three variants make 33 sounds; the loops
    // build names such as "ka00" and "dd02".
    std::vector<std::string> ids = {"comm", "none", "week", "good", "best", "pk00", "pk01", "pk02", "pk03"};
    for (char kind : {'k', 'd'})
    {
        for (char die = 'a'; die <= 'd'; ++die)
        {
            for (char n = '0'; n <= '2'; ++n)
            {
                ids.push_back(std::string{kind, die, '0', n});
            }
        }
    }
    for (const std::string& id : ids)
    {
        CMsound* sound = new CMsound();
        // DiceId takes a reference to a five-character array, hence the cast: four letters and the
        // terminator that c_str() supplies. An id of fewer than four characters would be read past
        // its end, so keep them all at four.
        sound->m_idEffect = int(DiceId(*reinterpret_cast<const char(*)[5]>(id.c_str())));
        // The path is the bare id, so what the recording host stores can be compared with ids
        // directly.
        sound->m_strPath = id;
        CMaudio::m_vSound.push_back(sound);
    }
}

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CGameData::Present())
        {
            GTEST_SKIP() << "the generated game data is not in the resource root";
        }
        // The order matters: the game data must be installed before the world is built from it,
        // and the recording host and its sound table stand in place before anything can knock.
        // TearDown takes things away with the world first.
        m_pData.reset(new CGameData());
        ASSERT_NE(m_pData->m_pPackage, nullptr);
        m_prevAudio = SetAudioHost(&m_audio);
        // Drops sounds loaded earlier, so that an id can only find the entry added by
        // LoadDiceSounds.
        CMaudio::UnloadEffectSounds();
        LoadDiceSounds();
        m_prevVolume = CMaudio::m_fVolumeSound;
        // A volume of 0 is the sound switch turned off, so the tests that listen need a fixed
        // audible volume.
        CMaudio::m_fVolumeSound = 1.0f;
        m_pApp.reset(new CSoundApp());
        m_world = worldtest::BuildWorld();
        // The world counts into the fixture's own array, which outlives it because TearDown
        // destroys the world before the fixture's members go.
        m_world->m_pStatistics = m_counters;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped, so these pointers may be empty;
        // reset() then does nothing. The world goes first, as its deleter still runs DeInit and
        // the data it was built from should be there for that.
        m_world.reset();
        m_pApp.reset();
        CMaudio::UnloadEffectSounds();
        CMaudio::m_fVolumeSound = m_prevVolume;
        SetAudioHost(m_prevAudio);
        m_pData.reset();
    }

    btRigidBody& Die(int i) { return *m_world->m_pBodyDice[i]; }

    void Pose(int i, const btMatrix3x3& rotation, const btVector3& at = btVector3(0, 0, 1.6f))
    {
        // Moves the body alone and leaves the model's matrix as it was. Dice posed with the
        // default position overlap, which does no harm as long as the test reads them without
        // stepping the world.
        CBulletCommon::SetTransform(Die(i), btTransform(rotation, at), false);
    }

    std::unique_ptr<CGameData> m_pData;
    std::unique_ptr<CSoundApp> m_pApp;
    CRecordingAudio m_audio;
    IAudioHost* m_prevAudio = nullptr;
    float m_prevVolume = 1.0f;
    worldtest::WorldPtr m_world;
    // Counter k of the expectations is element k - 1 here: element 1 counts every result, elements
    // 2, 3 and 4 count 一色, 拾捌 and BG3.
    int32_t m_counters[6] = {};
};

btMatrix3x3 RotX(float a)
{
    return btMatrix3x3(btQuaternion(btVector3(1, 0, 0), a));
}
btMatrix3x3 RotY(float a)
{
    return btMatrix3x3(btQuaternion(btVector3(0, 1, 0), a));
}
btMatrix3x3 RotZ(float a)
{
    return btMatrix3x3(btQuaternion(btVector3(0, 0, 1), a));
}

// A rest pose for each face, turned about the vertical by yaw; face 0: standing on a corner.
btMatrix3x3 RestPose(int face, float yaw)
{
    // A face is read from the third row of the matrix, the height of each body axis. The identity
    // has (0, 0, 1) there and shows 1; RotX(kPi) gives (0, 0, -1), face 6; RotY(-kPi / 2) gives
    // (1, 0, 0), face 3; RotX(kPi / 2) gives (0, 1, 0), face 5. Opposite faces add up to 7.
    btMatrix3x3 base;
    switch (face)
    {
    case 1: base.setIdentity(); break;
    case 6: base = RotX(kPi); break;
    case 3: base = RotY(-kPi / 2); break;
    case 4: base = RotY(kPi / 2); break;
    case 5: base = RotX(kPi / 2); break;
    case 2: base = RotX(-kPi / 2); break;
    default:
    {
        // The body diagonal (1, 1, 1) turned to the vertical.
        const btVector3 diagonal = btVector3(1, 1, 1).normalized();
        // The cross product is the axis that carries the diagonal to the vertical, through
        // acos(0.577), about 54.7 degrees. The third row then becomes (0.577, 0.577, 0.577), each
        // below the 0.707 of a 45 degree lean, so no face is read.
        const btVector3 axis = diagonal.cross(btVector3(0, 0, 1)).normalized();
        base = btMatrix3x3(btQuaternion(axis, std::acos(diagonal.z())));
        break;
    }
    }
    // The yaw is multiplied on the left, about the world's vertical. That leaves the third row
    // unchanged, so the face stays the same for any yaw.
    return RotZ(yaw) * base;
}

// What one outcome must give. The counter is numbered from 1, so a test subtracts one to index the
// array; 0 means that no special counter moves.
struct SExpected
{
    int score;
    std::string text;
    std::string sound;
    int counter; // 3..5, or 0
};

// The rule written from the multiplicities of the values, not from a sorted list.
SExpected Enumerated(const int* faces, int count)
{
    int sum = 0;
    bool cocked = false;
    for (int i = 0; i < count; ++i)
    {
        sum += faces[i];
        cocked = cocked || faces[i] == 0;
    }
    // Fewer than four dice leave here before the check for a leaning die, so 6, 6, 0 is a plain
    // 12, while four dice with a 0 score nothing.
    if (count < 4)
    {
        return {sum, std::to_string(sum), "comm", 0};
    }
    // This has to come before the counting. The loop below skips the value 0, so 6, 6, 3, 0 would
    // end with one pair and a lone single, and singles[1] would lie outside the vector.
    if (cocked)
    {
        return {0, "嘸", "none", 0};
    }
    int many[7] = {};
    for (int i = 0; i < 4; ++i)
    {
        ++many[faces[i]];
    }
    std::vector<int> pairs;
    std::vector<int> singles;
    // Going from 6 down leaves both lists in falling order, so pairs[0] is the higher pair: 5, 5,
    // 2, 2 scores 10 and 6, 6, 2, 2 scores 12.
    for (int v = 6; v >= 1; --v)
    {
        if (many[v] == 4)
        {
            return {sum, "一色", "best", 3};
        }
        if (many[v] == 3)
        {
            return {sum, "嘸", "comm", 0};
        }
        if (many[v] == 2)
        {
            pairs.push_back(v);
        }
        if (many[v] == 1)
        {
            singles.push_back(v);
        }
    }
    if (pairs.size() == 2)
    {
        const int score = 2 * pairs[0];
        return score == 12 ? SExpected{12, "拾捌", "good", 4} : SExpected{score, std::to_string(score), "comm", 0};
    }
    if (pairs.size() == 1)
    {
        // With one pair the two other dice count. For 2, 1, 5, 5 the singles are 2 and 1, the sum
        // is 3 and the result is BG3; since the singles differ, 3 can only come from 1 and 2.
        const int score = singles[0] + singles[1];
        return score == 3 ? SExpected{3, "BG3", "week", 5} : SExpected{score, std::to_string(score), "comm", 0};
    }
    // Four different values: the text matches that of three of a kind, but the sound is "none"
    // where that case plays "comm".
    return {sum, "嘸", "none", 0};
}

TEST(DiceScore, OneToThreeDiceArePlainSumsEvenWithAFaceMissing)
{
    for (int count = 1; count <= 3; ++count)
    {
        // The total is 7 to the power of count, since a die may also show 0. The code's base 7
        // digits are the faces: 54 with three dice gives 5, 0, 1 and a sum of 6. The three counts
        // make 7 + 49 + 343 = 399 outcomes.
        int total = 1;
        for (int i = 0; i < count; ++i)
        {
            total *= 7;
        }
        for (int code = 0; code < total; ++code)
        {
            int faces[3] = {};
            int c = code;
            for (int i = 0; i < count; ++i, c /= 7)
            {
                faces[i] = c % 7;
            }
            const SDiceScore s = CWorldDice::ScoreDice(faces, count);
            const SExpected e = Enumerated(faces, count);
            ASSERT_EQ(s.m_nScore, e.score) << count << " dice, code " << code;
            ASSERT_EQ(s.m_strText, e.text);
            ASSERT_EQ(IdText(s.m_idSound), "comm");
            ASSERT_EQ(s.m_nCounter, 0);
        }
    }
}

TEST(DiceScore, NamedExamples)
{
    struct SCase
    {
        std::vector<int> faces;
        int score;
        const char* text;
        const char* sound;
    };
    // Results written out by hand, so an error shared by the rule and by Enumerated would still
    // show up here.
    const SCase cases[] = {
        {{6, 6, 3, 2}, 5, "5", "comm"},      {{2, 1, 5, 5}, 3, "BG3", "week"}, {{6, 6, 2, 2}, 12, "拾捌", "good"},
        {{5, 5, 2, 2}, 10, "10", "comm"},    {{4, 4, 4, 1}, 13, "嘸", "comm"}, {{1, 2, 3, 4}, 10, "嘸", "none"},
        {{3, 3, 3, 3}, 12, "一色", "best"},  {{6, 6, 6}, 18, "18", "comm"},
        // A die that shows no face: no "BG3" from 6, 6, 3 and a leaning die, no 6 from 5, 5, 6.
        {{6, 6, 3, 0}, 0, "嘸", "none"},     {{5, 5, 6, 0}, 0, "嘸", "none"},  {{0, 0, 0, 0}, 0, "嘸", "none"},
        {{6, 6, 0}, 12, "12", "comm"},       {{0}, 0, "0", "comm"},
    };
    for (const SCase& c : cases)
    {
        const SDiceScore s = CWorldDice::ScoreDice(c.faces.data(), int(c.faces.size()));
        EXPECT_EQ(s.m_nScore, c.score) << c.text;
        EXPECT_EQ(s.m_strText, c.text);
        EXPECT_EQ(IdText(s.m_idSound), c.sound) << c.text;
    }
}

TEST(DicePoint, RestPosesReadTheirFaceAndTiltedOnesNone)
{
    for (int face = 1; face <= 6; ++face)
    {
        for (float yaw : {0.0f, 0.35f, -2.0f})
        {
            const btMatrix3x3 r = RestPose(face, yaw);
            EXPECT_EQ(CWorldDice::GetDicePoint(r[2][0], r[2][1], r[2][2]), face) << "yaw " << yaw;
            // Up to a little under 45 degrees off, the face still reads.
            const btMatrix3x3 leaning = RotX(0.7f) * r;
            EXPECT_EQ(CWorldDice::GetDicePoint(leaning[2][0], leaning[2][1], leaning[2][2]), face);
        }
    }
    const btMatrix3x3 corner = RestPose(0, 0.3f);
    EXPECT_EQ(CWorldDice::GetDicePoint(corner[2][0], corner[2][1], corner[2][2]), 0);
    // Leaning on an edge and tipped sideways: no axis within 45 degrees of the vertical.
    const btMatrix3x3 edge = RotY(0.5f) * RotX(kPi / 4);
    EXPECT_EQ(CWorldDice::GetDicePoint(edge[2][0], edge[2][1], edge[2][2]), 0);
    // The first axis in the order X, Y, Z decides (a reading no rotation gives).
    EXPECT_EQ(CWorldDice::GetDicePoint(0.8f, -0.9f, 0.9f), 3);
    EXPECT_EQ(CWorldDice::GetDicePoint(0.0f, -0.8f, 0.9f), 2);
}

TEST_F(WorldTest, EveryFourDiceOutcomeScoresAsTheEnumerationThroughTheWorld)
{
    m_world->ActiveNumDice(4);
    int expectedCounters[6] = {};
    int results = 0;
    // All 2401 combinations of four faces from 0 to 6, with the code's base 7 digits as the faces.
    // The yaw changes with the die and the code, so reading cannot depend on dice standing square
    // to the axes.
    for (int code = 0; code < 7 * 7 * 7 * 7; ++code)
    {
        int faces[4];
        int c = code;
        for (int i = 0; i < 4; ++i, c /= 7)
        {
            faces[i] = c % 7;
            Pose(i, RestPose(faces[i], 0.1f * float(i + code % 5)));
        }
        m_audio.m_vPlayed.clear();
        CFlag flag;
        std::string text;
        const int score = m_world->GetDiceResult(flag, text);
        const SExpected e = Enumerated(faces, 4);
        ++results;
        ++expectedCounters[1];
        // The counters are never reset between outcomes, so the expected ones grow alongside and
        // are compared after each result. A count added for the wrong outcome fails right there,
        // not just in the totals.
        if (e.counter)
        {
            ++expectedCounters[e.counter - 1];
        }
        ASSERT_EQ(score, e.score) << faces[0] << faces[1] << faces[2] << faces[3];
        ASSERT_EQ(text, e.text) << faces[0] << faces[1] << faces[2] << faces[3];
        ASSERT_EQ(m_audio.m_vPlayed, std::vector<std::string>{e.sound}) << faces[0] << faces[1] << faces[2] << faces[3];
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(flag.GetByte(i), faces[i]) << "the history shows the faces read";
        }
        ASSERT_EQ(m_world->m_numDiceCocked, int(std::count(faces, faces + 4, 0)));
        for (int k = 0; k < 6; ++k)
        {
            ASSERT_EQ(m_counters[k], expectedCounters[k]) << "counter " << k + 1;
        }
    }
    EXPECT_EQ(m_counters[1], results);
    EXPECT_EQ(m_counters[0], 0);
    EXPECT_EQ(m_counters[5], 0);
    // Of the 1296 flat outcomes: 6 of a kind, 30 of 拾捌, 48 of BG3; none from the 1105 with a 0.
    EXPECT_EQ(m_counters[2], 6);
    // 拾捌 needs a pair of sixes and one of five other pairs, each placed in 6 ways: 5 * 6 = 30. BG3
    // needs a 1, a 2 and a pair of 3, 4, 5 or 6, each placed in 12 ways: 4 * 12 = 48.
    EXPECT_EQ(m_counters[3], 30);
    EXPECT_EQ(m_counters[4], 48);
}

TEST_F(WorldTest, FewerDiceSumAndLeaveTheOtherBytesAlone)
{
    m_world->ActiveNumDice(3);
    Pose(0, RestPose(6, 0));
    Pose(1, RestPose(6, 1));
    Pose(2, RestPose(0, 2));
    // The top byte is filled beforehand because it belongs to the fourth die, which is off the
    // table; a result for three dice must write bytes 0 to 2 and keep 0xAB.
    CFlag flag(0xAB000000u);
    std::string text;
    EXPECT_EQ(m_world->GetDiceResult(flag, text), 12);
    EXPECT_EQ(text, "12");
    EXPECT_EQ(flag.GetByte(2), 0);
    EXPECT_EQ(flag.GetByte(3), 0xAB);
    EXPECT_EQ(m_world->m_numDiceCocked, 1);
    EXPECT_EQ(m_audio.m_vPlayed, std::vector<std::string>{"comm"});
    EXPECT_EQ(m_counters[1], 1);
}

TEST_F(WorldTest, HeldDiceRingAroundThePointWithinTheLimit)
{
    struct SCase
    {
        int dice;
        float turn;
        Vector3 at;
        std::vector<Vector3> expected;
    };
    // Held points further than 3.5 from the middle are pulled back to it: (5, 0) becomes (3.5, 0),
    // and (-3, -3), 4.243 away, becomes (-2.4749, -2.4749). The dice then stand evenly on the
    // ring, starting at the turn angle, while a single die sits on the point itself. The first
    // case spells out 4.6 and 2.4, which also pins the ring radius to 1.1.
    const float r = CWorldDice::RING_RADIUS;
    const SCase cases[] = {
        {2, 0.0f, Vector3(5, 0, 6), {Vector3(4.6f, 0, 6), Vector3(2.4f, 0, 6)}},
        {1, 1.0f, Vector3(0, 7, 6), {Vector3(0, 3.5f, 6)}},
        {4, 0.0f, Vector3(1, 1, 6), {Vector3(1 + r, 1, 6), Vector3(1, 1 + r, 6), Vector3(1 - r, 1, 6), Vector3(1, 1 - r, 6)}},
        {2, kPi / 2, Vector3(0, 0, 6), {Vector3(0, r, 6), Vector3(0, -r, 6)}},
        {3, 0.0f, Vector3(-3, -3, 6),
         {Vector3(-2.4749f + r, -2.4749f, 6), Vector3(-2.4749f - 0.5f * r, -2.4749f + 0.866025f * r, 6),
          Vector3(-2.4749f - 0.5f * r, -2.4749f - 0.866025f * r, 6)}},
    };
    for (const SCase& c : cases)
    {
        m_world->ActiveNumDice(c.dice);
        // The turn is split between the finished and the running gesture.
        m_world->m_fTurnTotal = c.turn * 0.25f;
        m_world->m_fTurnPending = c.turn * 0.75f;
        // Holding moves just the drawn models; the bodies wait for ThrowDice to place them, so
        // both the model's rotation and the body are recorded for comparison.
        const Matrix3 before = m_world->m_pModelDice[0]->m_matrix.getUpper3x3();
        btTransform bodyBefore;
        CBulletCommon::GetTransform(bodyBefore, Die(0), false);
        m_world->SetDicePos(c.at);
        for (int i = 0; i < c.dice; ++i)
        {
            const Vector3 p = m_world->m_pModelDice[i]->m_matrix.getTranslation();
            EXPECT_NEAR(p.getX(), c.expected[size_t(i)].getX(), 1e-3f) << c.dice << " dice, die " << i;
            EXPECT_NEAR(p.getY(), c.expected[size_t(i)].getY(), 1e-3f) << c.dice << " dice, die " << i;
            EXPECT_NEAR(p.getZ(), c.expected[size_t(i)].getZ(), 1e-5f);
        }
        // The rotation and the body stay as they were.
        const Matrix3 after = m_world->m_pModelDice[0]->m_matrix.getUpper3x3();
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ(length(after[k] - before[k]), 0.0f);
        }
        btTransform bodyAfter;
        CBulletCommon::GetTransform(bodyAfter, Die(0), false);
        EXPECT_EQ(bodyAfter.getOrigin(), bodyBefore.getOrigin());
    }
}

TEST_F(WorldTest, ThrowCapsTheSpeedAndSpinsEachDie)
{
    struct SCase
    {
        Vector3 v;
        btVector3 expected;
    };
    // The cap is 36 on the length of the whole vector, height included, and the direction is kept:
    // (30, 40, 0) is 50 long, so it is scaled by 0.72 to (21.6, 28.8, 0). A slower throw passes
    // unchanged.
    const SCase cases[] = {
        {Vector3(30, 40, 0), btVector3(21.6f, 28.8f, 0)},
        {Vector3(3, -4, 0), btVector3(3, -4, 0)},
        {Vector3(0, 0, 0), btVector3(0, 0, 0)},
        {Vector3(0, 0, -100), btVector3(0, 0, -36)},
    };
    srand48(99);
    for (const SCase& c : cases)
    {
        m_world->PrepareDice();
        m_world->SetDicePos(Vector3(1, 2, 6));
        m_world->ThrowDice(c.v);
        EXPECT_EQ(m_world->m_stateDice, CWorldDice::STATE_ROLLING);
        // No count was set in this test, so it also relies on a new world starting with all four
        // dice active.
        for (int i = 0; i < 4; ++i)
        {
            btRigidBody& die = Die(i);
            EXPECT_TRUE(die.isInWorld());
            EXPECT_NEAR((die.getLinearVelocity() - c.expected).length(), 0.0f, 1e-4f);
            for (int k = 0; k < 3; ++k)
            {
                const float w = std::fabs(float(die.getAngularVelocity()[k]));
                EXPECT_GE(w, 12.0f);
                EXPECT_LE(w, 21.0f);
                EXPECT_EQ(w, std::floor(w)) << "whole radians per second";
            }
            // The body starts where the model is drawn, the model's matrix taken as it is.
            btTransform t;
            CBulletCommon::GetTransform(t, die, false);
            Matrix4 drawn;
            CBulletCommon::ToMatrix4(drawn, t);
            const Matrix4& model = m_world->m_pModelDice[i]->m_matrix;
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_NEAR(length(drawn[k] - model[k]), 0.0f, 1e-4f);
            }
        }
    }
}

TEST_F(WorldTest, ThrowDrawsTheSpinsInOrderFromTheSharedSequence)
{
    m_world->ActiveNumDice(1);
    m_world->PrepareDice();
    // The expected spins are worked out by hand from the same seed, size first and then sign, for
    // x, y and z in turn. An extra draw anywhere in ThrowDice ahead of them would shift the
    // sequence, and seeded throws would no longer repeat.
    srand48(4242);
    std::vector<int> expected;
    for (int k = 0; k < 3; ++k)
    {
        const int r = int(lrand48() % 10) + 12;
        expected.push_back((lrand48() & 1) ? -r : r);
    }
    srand48(4242);
    m_world->ThrowDice(Vector3(1, 0, 0));
    const btVector3 w = Die(0).getAngularVelocity();
    EXPECT_EQ(int(w.x()), expected[0]);
    EXPECT_EQ(int(w.y()), expected[1]);
    EXPECT_EQ(int(w.z()), expected[2]);
}

TEST(RandomAngular, RangeSignsAndTheTwoDraws)
{
    srand48(1234);
    std::set<int> seen;
    // There are 20 possible values, 12 to 21 with either sign, so 4000 draws practically cannot
    // miss one, and comparing whole sets also catches a value out of range.
    for (int i = 0; i < 4000; ++i)
    {
        seen.insert(RandomAngular(12, 10));
    }
    std::set<int> all;
    for (int r = 12; r <= 21; ++r)
    {
        all.insert(r);
        all.insert(-r);
    }
    EXPECT_EQ(seen, all);
    // The same as two lrand48 draws: the value, then the sign (odd: negative).
    srand48(77);
    const long a = lrand48();
    const long b = lrand48();
    srand48(77);
    EXPECT_EQ(RandomAngular(3, 5), (b & 1) ? -int(a % 5 + 3) : int(a % 5 + 3));
    // A private sequence seeded with s repeats what srand48(s) gives.
    CDiceRandom own;
    own.Seed(77);
    // The shared sequence is reseeded with another value on purpose: if the call with its own
    // generator read the shared one, it would not give the draws of seed 77.
    srand48(0);
    EXPECT_EQ(RandomAngular(3, 5, own), (b & 1) ? -int(a % 5 + 3) : int(a % 5 + 3));
}

TEST_F(WorldTest, DiceCountIsClampedAndMovesDiceInAndOutOfWorldAndScene)
{
    // Stands in for the dice screen and remembers the last state set for each widget by its
    // readable id.
    struct CScreen : IDiceScreenWidgets
    {
        void ShowDiceWidget(uint32_t id, bool show) override { m_show[IdText(id)] = show; }
        void EnableDiceWidget(uint32_t id, bool enable) override { m_enable[IdText(id)] = enable; }
        std::map<std::string, bool> m_show;
        std::map<std::string, bool> m_enable;
    } screen;
    // Without a dice screen only the world changes.
    m_world->ActiveNumDice(2);
    EXPECT_EQ(m_world->m_numDiceActive, 2);
    m_world->m_pScreen = &screen;
    struct SCase
    {
        int asked;
        int active;
    };
    // The counts jump up and down and not in steps, so several dice enter or leave at once;
    // requests outside 1 to 4 end at the nearer limit.
    for (const SCase c : {SCase{0, 1}, SCase{9, 4}, SCase{-3, 1}, SCase{2, 2}, SCase{3, 3}, SCase{4, 4}, SCase{1, 1}})
    {
        m_world->ActiveNumDice(c.asked);
        EXPECT_EQ(m_world->m_numDiceActive, c.active) << c.asked;
        for (int i = 0; i < 4; ++i)
        {
            // Being in the physics world and being in the drawn list are separate memberships, and
            // both have to follow the count, or a die would be drawn without rolling or roll
            // unseen.
            const bool listed = std::find(m_world->m_vBody.begin(), m_world->m_vBody.end(),
                                          m_world->m_pModelDice[i]) != m_world->m_vBody.end();
            EXPECT_EQ(Die(i).isInWorld(), i < c.active) << c.asked << ", die " << i;
            EXPECT_EQ(listed, i < c.active) << c.asked << ", die " << i;
        }
        EXPECT_EQ(screen.m_enable["_add"], c.active < 4);
        EXPECT_EQ(screen.m_enable["_del"], c.active > 1);
    }
    // Preparing switches the screen for the throw.
    m_world->ActiveNumDice(3);
    m_world->PrepareDice();
    // at() throws for a widget that was never told anything, so these checks demand a real call
    // and not just a missing entry that reads as false.
    EXPECT_FALSE(screen.m_show.at("t_pt"));
    EXPECT_FALSE(screen.m_enable.at("_add"));
    EXPECT_FALSE(screen.m_enable.at("_del"));
    EXPECT_FALSE(screen.m_enable.at("p_FB"));
    // The screen is a local object while the world lives until TearDown, so the pointer has to be
    // cleared before the screen goes.
    m_world->m_pScreen = nullptr;
}

TEST_F(WorldTest, PrepareParksTheDiceOutOfTheWorldAndBringsTheCameraHome)
{
    m_world->ActiveNumDice(2);
    m_world->SetDicePos(Vector3(2, -1, 6));
    m_world->ThrowDice(Vector3(10, 0, 0));
    for (int f = 0; f < 60; ++f)
    {
        m_world->Update(1.0 / 90.0);
    }
    // A yaw of more than one full turn, so that the glide has something to wrap: it should start
    // from 7 - 2 * pi, about 0.717, and not unwind the extra turn.
    m_world->m_camera.m_euler[0] = 7.0f;
    m_world->PrepareDice();
    EXPECT_EQ(m_world->m_stateDice, CWorldDice::STATE_READY);
    const btVector3 parked[4] = {btVector3(-1, 1, 6), btVector3(-1, -1, 6), btVector3(1, 1, 6), btVector3(1, -1, 6)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(Die(i).isInWorld());
        EXPECT_EQ(Die(i).getLinearVelocity(), btVector3(0, 0, 0));
        btTransform t;
        CBulletCommon::GetTransform(t, Die(i), false);
        if (i >= 2)
        {
            // Dice off the table stay parked.
            EXPECT_NEAR((t.getOrigin() - parked[i]).length(), 0.0f, 1e-5f);
            EXPECT_NEAR((t.getBasis().getRow(2) - btVector3(0, 0, 1)).length(), 0.0f, 1e-5f);
        }
        else
        {
            // Dice on the table take their models' transforms (less the Y-up quarter turn).
            Matrix4 m = m_world->m_pModelDice[i]->m_matrix;
            RotMatrix_X_90deg(m, false);
            EXPECT_NEAR((t.getOrigin() - btVector3(m.getTranslation().getX(), m.getTranslation().getY(),
                                                  m.getTranslation().getZ()))
                            .length(),
                        0.0f, 1e-4f);
        }
    }
    // Stepping in the ready state moves nothing.
    btTransform before;
    CBulletCommon::GetTransform(before, Die(0), false);
    // Keep this step below the 0.6 seconds of the glide home, as the glide itself is examined
    // further down.
    m_world->Update(0.5);
    btTransform after;
    CBulletCommon::GetTransform(after, Die(0), false);
    EXPECT_EQ(after.getOrigin(), before.getOrigin());
    // The camera is gliding home: pitch 60 degrees at distance 22 in 0.6 s, the yaw wrapped.
    const CTransitCamera* glide = m_world->m_camera.m_pTransit;
    ASSERT_NE(glide, nullptr);
    EXPECT_FLOAT_EQ(glide->m_fDuration, 0.6f);
    EXPECT_NEAR(glide->m_eulerTo[1], kPi / 3, 1e-6f);
    EXPECT_FLOAT_EQ(glide->m_fDistanceTo, 22.0f);
    EXPECT_NEAR(glide->m_eulerFrom[0], 7.0f - 2 * kPi, 1e-5f);
}

TEST_F(WorldTest, CameraHomeAndGlideNumbers)
{
    m_world->ResetCamera();
    const CCamera& c = m_world->m_camera;
    EXPECT_FLOAT_EQ(c.m_fFovy, 40.0f);
    EXPECT_FLOAT_EQ(c.m_fNear, 5.0f);
    EXPECT_FLOAT_EQ(c.m_fFar, 70.0f);
    EXPECT_EQ(c.m_vSplitDistance.size(), 3u);
    EXPECT_FLOAT_EQ(c.m_fDistance, 22.0f);
    EXPECT_NEAR(c.m_euler[0], kPi / 2, 1e-6f);
    EXPECT_NEAR(c.m_euler[1], kPi / 3, 1e-6f);
    // Looking down at (0, 0, 3) from 22 away at 60 degrees, from the -Y side... wherever the
    // yaw puts it: the eye is 22 * sin(60) above the target.
    EXPECT_NEAR(c.m_posEye.getZ() - 3.0f, 22.0f * std::sin(kPi / 3), 1e-3f);
    EXPECT_NEAR(length(c.m_posEye - Point3(0, 0, 3)), 22.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_world->m_cameraHome.m_fDistance, 22.0f);
    // The light: near and far from the camera, one and a half times as far.
    EXPECT_FLOAT_EQ(m_world->m_light.m_fNear, 5.0f);
    EXPECT_FLOAT_EQ(m_world->m_light.m_fFar, 105.0f);
    EXPECT_FALSE(m_world->m_light.m_bShadow);

    // Random glides over many draws stay in their ranges and turn both ways.
    srand48(5);
    bool left = false;
    bool right = false;
    for (int k = 0; k < 400; ++k)
    {
        // Each round starts again from the home position, so the steps measured are single glides
        // and not the sum of several.
        m_world->ResetCamera();
        const float yaw = m_world->m_camera.m_euler[0];
        m_world->AutoPanCamera(false);
        const CTransitCamera* glide = m_world->m_camera.m_pTransit;
        ASSERT_NE(glide, nullptr);
        EXPECT_FLOAT_EQ(glide->m_fDuration, 20.0f);
        EXPECT_GE(glide->m_fDistanceTo, 10.0f);
        EXPECT_LE(glide->m_fDistanceTo, 40.0f);
        const float step = glide->m_eulerTo[0] - yaw;
        EXPECT_GE(std::fabs(step), 60.0f * kPi / 180 - 1e-5f);
        EXPECT_LE(std::fabs(step), 120.0f * kPi / 180 + 1e-5f);
        left = left || step > 0;
        right = right || step < 0;
        EXPECT_GE(glide->m_eulerTo[1], 45.0f * kPi / 180 - 1e-5f);
        EXPECT_LE(glide->m_eulerTo[1], 85.0f * kPi / 180 + 1e-5f);
        // The coefficients belong to t, t^2 and t^3. They add up to 1, so the glide ends exactly
        // on its target, and the slope 6t - 6t^2 is zero at both ends, so it starts and stops
        // softly.
        EXPECT_FLOAT_EQ(glide->m_fCoefA, 0.0f);
        EXPECT_FLOAT_EQ(glide->m_fCoefB, 3.0f);
        EXPECT_FLOAT_EQ(glide->m_fCoefC, -2.0f);
    }
    EXPECT_TRUE(left && right);

    // Along 3t^2 - 2t^3: a quarter of the way gives 0.15625 of the change, half way one half.
    m_world->ResetCamera();
    m_world->AutoPanCamera(false);
    const float from = m_world->m_camera.m_pTransit->m_fDistanceFrom;
    const float to = m_world->m_camera.m_pTransit->m_fDistanceTo;
    // Five of the 20 seconds make t = 0.25, and 3 * 0.0625 - 2 * 0.015625 = 0.15625. The second
    // call brings t to 0.5.
    m_world->m_camera.Update(5.0);
    EXPECT_NEAR(m_world->m_camera.m_fDistance, from + (to - from) * 0.15625f, 1e-3f);
    m_world->m_camera.Update(5.0);
    EXPECT_NEAR(m_world->m_camera.m_fDistance, from + (to - from) * 0.5f, 1e-3f);
}

TEST_F(WorldTest, RollingWorldStartsANewGlideWhenOneEnds)
{
    m_world->ThrowDice(Vector3(0, 0, 0));
    m_world->AutoPanCamera(true);
    const CTransitCamera* first = m_world->m_camera.m_pTransit;
    m_world->Update(0.3);
    EXPECT_EQ(m_world->m_camera.m_pTransit, first) << "still running";
    // The two updates add up to 0.7 seconds, past the end of the short glide. The check below goes
    // by the 20 second duration and not by the pointer, because a new glide could be given the
    // address of the old one.
    m_world->Update(0.4);
    ASSERT_NE(m_world->m_camera.m_pTransit, nullptr);
    EXPECT_FLOAT_EQ(m_world->m_camera.m_pTransit->m_fDuration, 20.0f);
}

// A contact of die (or other body) a against b with the given speeds.
btManifoldPoint Contact(int lifeTime, const btVector3& normalOnB)
{
    btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), normalOnB, 0.0f);
    // The constructor leaves the age of a contact at zero, so it is set by hand: the tests use 0
    // and 1 for fresh contacts that knock and 3 for one that has lasted too long.
    point.m_lifeTime = lifeTime;
    return point;
}

TEST_F(WorldTest, KnockSoundsBySpeedKindAndDie)
{
    struct SCase
    {
        int die;
        float speed;
        const char* prefix; // empty: no sound
        float volume;
    };
    // A speed of 3 is still silent, 10 still plays the soft "d" kind and 10.5 already the "k" kind
    // at full volume. The second letter is the die, from a for die 0 to d for die 3.
    const SCase cases[] = {
        {0, 2.0f, "", 0}, {0, 3.0f, "", 0}, {0, 6.0f, "da0", 0.3f}, {1, 10.0f, "db0", 1.0f / 3},
        {2, 10.5f, "kc0", 1.0f}, {3, 15.0f, "kd0", 1.0f}, {1, 12.0f, "kb0", 1.0f},
    };
    srand48(3);
    for (const SCase& c : cases)
    {
        for (btCollisionObject* still : {static_cast<btCollisionObject*>(m_world->m_pBodyBowl),
                                         static_cast<btCollisionObject*>(m_world->m_pBodyGround)})
        {
            m_audio.m_vPlayed.clear();
            // The die moves along Y while the contact normal is Z, so against the bowl or the
            // ground it is the die's speed that counts, not its part along the normal, unlike a
            // knock between two dice.
            Die(c.die).setLinearVelocity(btVector3(0, c.speed, 0));
            const btManifoldPoint point = Contact(1, btVector3(0, 0, 1));
            // Either order of the pair.
            m_world->CollisionContact(c.die % 2 ? still : &Die(c.die), c.die % 2 ? &Die(c.die) : still, point);
            if (!*c.prefix)
            {
                EXPECT_TRUE(m_audio.m_vPlayed.empty()) << c.speed;
                continue;
            }
            ASSERT_EQ(m_audio.m_vPlayed.size(), 1u) << c.speed;
            // The last digit is left out because the variant is drawn at random.
            EXPECT_EQ(m_audio.m_vPlayed[0].substr(0, 3), c.prefix);
            EXPECT_NEAR(m_world->m_fLastKnockVolume, c.volume, 1e-5f) << c.speed;
        }
    }
    // An old contact point knocks no more.
    m_audio.m_vPlayed.clear();
    Die(0).setLinearVelocity(btVector3(0, 20, 0));
    m_world->CollisionContact(m_world->m_pBodyBowl, &Die(0), Contact(3, btVector3(0, 0, 1)));
    EXPECT_TRUE(m_audio.m_vPlayed.empty());
    // A body that is not a die (the table) against the ground: silent.
    if (m_world->m_pBodyTable)
    {
        m_world->m_pBodyTable->setLinearVelocity(btVector3(0, 20, 0));
        m_world->CollisionContact(m_world->m_pBodyGround, m_world->m_pBodyTable, Contact(1, btVector3(0, 0, 1)));
        EXPECT_TRUE(m_audio.m_vPlayed.empty());
    }
}

TEST_F(WorldTest, KnockChoosesASoundThatIsNotPlayingAndGoesQuietWithTheSwitch)
{
    Die(0).setLinearVelocity(btVector3(15, 0, 0));
    const btManifoldPoint point = Contact(0, btVector3(0, 0, 1));
    // Every start of the ring comes up, and each is the first sound tried.
    std::set<std::string> first;
    // With nothing busy, the sound heard is the one the ring started at. No seed is set, but with
    // even draws the chance of missing one of three in 60 tries is below one in a billion. The
    // loop also plays each sound once, which gives the busy marks below an id to act on.
    for (int k = 0; k < 60; ++k)
    {
        m_audio.m_vPlayed.clear();
        m_world->CollisionContact(m_world->m_pBodyGround, &Die(0), point);
        ASSERT_EQ(m_audio.m_vPlayed.size(), 1u);
        first.insert(m_audio.m_vPlayed[0]);
    }
    EXPECT_EQ(first, (std::set<std::string>{"ka00", "ka01", "ka02"}));
    // Two playing: always the third.
    m_audio.m_busy = {"ka00", "ka02"};
    for (int k = 0; k < 20; ++k)
    {
        m_audio.m_vPlayed.clear();
        m_world->CollisionContact(m_world->m_pBodyGround, &Die(0), point);
        ASSERT_EQ(m_audio.m_vPlayed, std::vector<std::string>{"ka01"});
    }
    // All three playing: none.
    m_audio.m_busy = {"ka00", "ka01", "ka02"};
    m_audio.m_vPlayed.clear();
    m_world->CollisionContact(m_world->m_pBodyGround, &Die(0), point);
    EXPECT_TRUE(m_audio.m_vPlayed.empty());
    m_audio.m_busy.clear();
    // The sound switch off: nothing plays.
    CMaudio::m_fVolumeSound = 0.0f;
    m_world->CollisionContact(m_world->m_pBodyGround, &Die(0), point);
    EXPECT_TRUE(m_audio.m_vPlayed.empty());
    CMaudio::m_fVolumeSound = 1.0f;
    m_world->CollisionContact(m_world->m_pBodyGround, &Die(0), point);
    EXPECT_EQ(m_audio.m_vPlayed.size(), 1u);
}

TEST_F(WorldTest, DieOnDieKnocksByTheImpactAlongTheNormal)
{
    struct SCase
    {
        btVector3 a;
        btVector3 b;
        btVector3 normal;
        float volume; // 0: no sound
    };
    // The impact is the relative velocity along the normal, without its sign. The first case
    // closes at 12, so the volume is 12 / 25 = 0.48. The second slides past at a right angle and
    // has none, and the third reaches 5, which is too soft. The last gives 40 / 25 = 1.6, held at
    // 1.
    const SCase cases[] = {
        {btVector3(10, 0, 0), btVector3(-2, 0, 0), btVector3(1, 0, 0), 12.0f / 25},
        {btVector3(10, 0, 0), btVector3(-2, 0, 0), btVector3(0, 1, 0), 0},
        {btVector3(3, 0, 0), btVector3(-2, 0, 0), btVector3(1, 0, 0), 0},
        {btVector3(0, -20, 0), btVector3(0, 20, 0), btVector3(0, 1, 0), 1.0f},
    };
    // Each ring sound has played once; three of the four still sound.
    for (const char* id : {"pk00", "pk01", "pk02", "pk03"})
    {
        EffectSound(int(DiceId(*reinterpret_cast<const char(*)[5]>(id))), false, 0);
    }
    // Just "pk00" is free, so the outcome is fixed wherever the search through the ring begins.
    m_audio.m_busy = {"pk01", "pk02", "pk03"};
    for (const SCase& c : cases)
    {
        m_audio.m_vPlayed.clear();
        Die(0).setLinearVelocity(c.a);
        Die(1).setLinearVelocity(c.b);
        m_world->CollisionContact(&Die(0), &Die(1), Contact(1, c.normal));
        if (c.volume == 0)
        {
            EXPECT_TRUE(m_audio.m_vPlayed.empty());
            continue;
        }
        EXPECT_EQ(m_audio.m_vPlayed, std::vector<std::string>{"pk00"}) << "the one not playing";
        EXPECT_NEAR(m_world->m_fLastKnockVolume, c.volume, 1e-5f);
    }
}

TEST_F(WorldTest, StepsOfARealThrowKnock)
{
    srand48(11);
    m_world->PrepareDice();
    m_world->SetDicePos(Vector3(0, 0, 6));
    // Here the contacts come from the physics steps themselves and not from a direct call, so this
    // fails if the world stops passing them on to the knock sounds.
    m_world->ThrowDice(Vector3(30, 10, 0));
    ASSERT_GT(worldtest::SettleWorld(*m_world, 30 * 90), 0);
    size_t knocks = 0;
    for (const std::string& s : m_audio.m_vPlayed)
    {
        // Knock ids begin with k, d or p, and none of the result sounds does, so the first letter
        // is enough to count them.
        knocks += s[0] == 'k' || s[0] == 'd' || s[0] == 'p';
    }
    EXPECT_GT(knocks, 3u) << "the dice knock on their way";
}

TEST_F(WorldTest, OverOnlyWhenEveryActiveDieSleeps)
{
    m_world->ThrowDice(Vector3(1, 0, 0));
    for (int i = 0; i < 4; ++i)
    {
        Die(i).setActivationState(ISLAND_SLEEPING);
    }
    Die(3).setActivationState(ACTIVE_TAG);
    EXPECT_FALSE(m_world->CheckOverDice());
    EXPECT_EQ(m_world->m_stateDice, CWorldDice::STATE_ROLLING);
    // Wanting to sleep is not yet sleeping: the die can still be woken, so the throw goes on. A
    // die taken out of the simulation does count as resting.
    Die(3).setActivationState(WANTS_DEACTIVATION);
    EXPECT_FALSE(m_world->CheckOverDice());
    Die(3).setActivationState(DISABLE_SIMULATION);
    EXPECT_TRUE(m_world->CheckOverDice());
    EXPECT_EQ(m_world->m_stateDice, CWorldDice::STATE_REST);
    // A die off the table does not count.
    m_world->m_stateDice = CWorldDice::STATE_ROLLING;
    m_world->ActiveNumDice(3);
    // Bullet's setActivationState ignores the call while a body is in DISABLE_SIMULATION, where
    // die 3 was left above, so waking it takes the forced variant. An awake die off the table is
    // what this part needs.
    Die(3).forceActivationState(ACTIVE_TAG);
    for (int i = 0; i < 3; ++i)
    {
        Die(i).forceActivationState(ISLAND_SLEEPING);
    }
    EXPECT_TRUE(m_world->CheckOverDice());
}

TEST_F(WorldTest, SeededThrowsSettleFlatInsideTheBowl)
{
    int faces[7] = {};
    for (int n = 0; n < 12; ++n)
    {
        srand48(500 + n);
        m_world->ActiveNumDice(1 + n % 4);
        m_world->m_fTurnTotal = 0.5f * float(n);
        m_world->PrepareDice();
        m_world->SetDicePos(Vector3(float(n % 5) - 2.0f, 1.0f, 6.0f));
        // The last factor is 0, 0.5 or 1, so the throws are dropped, half speed and full speed in
        // turn; 36 is the highest speed ThrowDice lets through.
        m_world->ThrowDice(Vector3(36.0f * std::cos(float(n)), 36.0f * std::sin(float(n)), 0.0f) * (float(n % 3) / 2.0f));
        // 30 * 90 steps of 1/90 second are 30 seconds of simulated time.
        const int frames = worldtest::SettleWorld(*m_world, 30 * 90);
        ASSERT_GT(frames, 0) << "throw " << n << " still rolling after 30 s";
        EXPECT_EQ(m_world->m_stateDice, CWorldDice::STATE_REST);
        for (int i = 0; i < m_world->m_numDiceActive; ++i)
        {
            EXPECT_TRUE(m_world->IsDieInBowl(i)) << "throw " << n << ", die " << i;
            // Element 0 collects dice that lean and show no face; the check after the loop wants
            // none among the 30 dice thrown.
            ++faces[m_world->ReadDie(i)];
        }
    }
    EXPECT_EQ(faces[0], 0);
}

TEST(WorldTeardown, DeInitAndDestructionLeaveNothingBehind)
{
    if (!CGameData::Present())
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    CGameData data;
    // The caches are measured before any world exists, so the test asks for a return to this level
    // and not for empty caches.
    const size_t textures = CCache::m_vCacheTexture.size();
    const size_t models = CCache::m_vCachePOD.size();
    const size_t geometry = CCache::m_vCacheGeom.size();
    // With one die active the other three are outside the physics world, where a teardown that
    // walks just that world would miss them.
    for (int dice : {4, 1})
    {
        CWorldDice world;
        g_pWorldDice = &world;
        world.Init();
        world.m_bPrintThrows = false;
        EXPECT_GT(CCache::m_vCacheTexture.size(), textures);
        world.ActiveNumDice(dice);
        world.ThrowDice(Vector3(5, 0, 0));
        world.Update(1.0 / 90.0);
        // The destructor still runs at the end of the round, so this also covers a world that is
        // destroyed after an explicit DeInit.
        world.DeInit();
        EXPECT_EQ(world.m_pDynamicsWorld, nullptr);
        EXPECT_TRUE(world.m_vRigidBody.empty());
        EXPECT_TRUE(world.m_collisionShapes.empty());
        EXPECT_TRUE(world.m_vBody.empty());
        EXPECT_EQ(world.m_pTexSkybox, nullptr);
        EXPECT_EQ(CCache::m_vCacheTexture.size(), textures) << dice << " dice";
        EXPECT_EQ(CCache::m_vCachePOD.size(), models);
        EXPECT_EQ(CCache::m_vCacheGeom.size(), geometry);
    }
    EXPECT_EQ(g_pWorldDice, nullptr) << "a world that goes clears the global";
    // Destroyed without DeInit, two dice off the table: still nothing left in the caches.
    {
        CWorldDice world;
        world.Init();
        world.ActiveNumDice(2);
    }
    EXPECT_EQ(CCache::m_vCacheTexture.size(), textures);
    EXPECT_EQ(CCache::m_vCachePOD.size(), models);
    EXPECT_EQ(CCache::m_vCacheGeom.size(), geometry);
}

// A copy of the game data without some files, read from the folder (no package).
std::string DataWithout(const std::string& name, const std::vector<std::string>& missing)
{
    namespace fs = std::filesystem;
    const std::string root = std::string(V3D_BINARY_DIR) + "/test-world/" + name;
    std::error_code error;
    // What an earlier run left goes first, or a file meant to be missing could still be there. The
    // error_code overloads do not throw, so a failed copy shows up later, when the test finds its
    // world incomplete.
    fs::remove_all(root, error);
    fs::create_directories(root, error);
    fs::copy(std::string(V3D_RES_DIR) + "/data_dice", root + "/data_dice", fs::copy_options::recursive, error);
    // The package goes too, so that the files can come from the folder alone and removing one
    // really makes it missing.
    fs::remove(root + "/data_dice/pack/model_ui.tar", error);
    for (const std::string& file : missing)
    {
        fs::remove(root + "/" + file, error);
    }
    return root;
}

TEST(WorldBadData, MissingFilesLeaveAWorldThatStillThrows)
{
    if (!CGameData::Present())
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    struct SCase
    {
        const char* name;
        std::vector<std::string> missing;
        const char* logged;
    };
    const SCase cases[] = {
        {"no-table", {"data_dice/phy/table.phy"}, "no table body"},
        {"no-dice-phy", {"data_dice/phy/dice.phy"}, "the dice are unit boxes"},
        {"no-dice-texture", {"data_dice/model/texture/dice_1.pvr"}, "no dice texture"},
        {"no-dice-model", {"data_dice/model/dice.POD"}, "no dice model"},
        {"nothing-but-bowl", {"data_dice/phy/table.phy", "data_dice/phy/dice.phy", "data_dice/model/dice.POD",
                              "data_dice/model/texture/dice_1.pvr", "data_dice/model/texture/dice_2.pvr"},
         "no dice model"},
    };
    // Each round makes the data before the world, so the world is destroyed while the resource
    // root is still installed.
    for (const SCase& c : cases)
    {
        CGameData data(DataWithout(c.name, c.missing), false);
        CWorldDice world;
        world.Init();
        world.m_bPrintThrows = false;
        EXPECT_TRUE(data.m_res->HasLog(c.logged)) << c.name;
        ASSERT_NE(world.m_pBodyBowl, nullptr) << c.name;
        ASSERT_NE(world.m_pBodyGround, nullptr);
        const bool noTable = std::find(c.missing.begin(), c.missing.end(), "data_dice/phy/table.phy") != c.missing.end();
        // The comparison works both ways: the table is absent when its file is, and present in all
        // the other cases, so one missing file may not take down unrelated parts.
        EXPECT_EQ(world.m_pBodyTable == nullptr, noTable) << c.name;
        const bool noDicePhy = std::find(c.missing.begin(), c.missing.end(), "data_dice/phy/dice.phy") != c.missing.end();
        for (btRigidBody* die : world.m_pBodyDice)
        {
            ASSERT_NE(die, nullptr);
            // Likewise for the shape: a box is expected just when dice.phy is missing, and any
            // other shape when it is there.
            EXPECT_EQ(die->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE, noDicePhy) << c.name;
            EXPECT_NEAR(die->getInvMass(), 1.0f, 1e-5f) << "a die weighs 1 either way";
        }
        for (CBodyModel* model : world.m_pModelDice)
        {
            // Even without dice.POD each die keeps a model object, because holding and throwing
            // work on the model's matrix.
            ASSERT_NE(model, nullptr) << c.name;
        }
        srand48(8);
        world.PrepareDice();
        world.SetDicePos(Vector3(1, 0, 6));
        world.ThrowDice(Vector3(20, 5, 0));
        ASSERT_GT(worldtest::SettleWorld(world, 30 * 90), 0) << c.name;
        CFlag flag;
        std::string text;
        // This test runs without the fixture, so the result is worked out with no counters
        // attached and without CSoundApp. The text is not fixed, as the throw may differ from case
        // to case with the shape of the dice.
        world.GetDiceResult(flag, text);
        EXPECT_FALSE(text.empty());
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(world.IsDieInBowl(i)) << c.name << ", die " << i;
        }
        world.DeInit();
    }
}

} // namespace
