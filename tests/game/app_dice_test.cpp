// The dice app and its screens through the engine's entry points: start-up, the large-screen
// rule, the face table and face cutting, the back key on every screen, pause saving and the
// restart that restores it, the gesture (throw speed and its limit, equal time stamps, the
// second finger's turn), touches and closing during a roll, the history ring, the buttons and
// the leaning-die hint.

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/graphics/geom.h"
#include "engine/graphics/render_flag.h"
#include "engine/ui/shape.h"
#include "engine/ui/transition.h"
#include "engine/ui/widget_kinds.h"
#include "tests/game/game_fixture.h"

using namespace Vantor3D;

namespace
{

// Turns a four-letter literal into a widget id. The parameter type wants exactly four characters
// plus the closing zero, so a literal of another length does not compile.
constexpr uint32_t Id(const char (&s)[5])
{
    return MakeFourCC(s[0], s[1], s[2], s[3]);
}

// Reads the whole file byte for byte. A file that cannot be opened gives an empty vector, not an
// error, so a caller must check the size before it reads fields.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies a T out of the bytes, which works at any offset whatever its alignment. There is no range
// check: offset + sizeof(T) must lie within b.
template <typename T> T At(const std::vector<uint8_t>& b, size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

// Packs one face per byte with the first die lowest, so Faces(6, 5, 0, 0) is 0x00000506. A zero
// byte stands for a die that is not in the throw. Each value is widened before its shift, so a
// large d cannot run into the sign bit of an int.
CFlag Faces(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return CFlag((uint32_t)a | (uint32_t)b << 8 | (uint32_t)c << 16 | (uint32_t)d << 24);
}

} // namespace

// The cases pin the limit from both sides: the layout is halved and the scale doubled only when
// both sides reach 1280. 1279x2000 and 2000x1279 therefore stay as they are, while 1281x1283
// becomes 640x641 because the halving drops the remainder.
TEST(AppDiceRules, LargeScreensLayOutAtHalfSize)
{
    struct Case
    {
        int w, h;
        float scale;
        int wantW, wantH;
        float wantScale;
    } cases[] = {
        {1080, 1920, 3.0f, 1080, 1920, 3.0f}, {1440, 2560, 1.0f, 720, 1280, 2.0f}, {1280, 1280, 1.0f, 640, 640, 2.0f},
        {1279, 2000, 1.5f, 1279, 2000, 1.5f}, {2000, 1279, 1.0f, 2000, 1279, 1.0f}, {1281, 1283, 1.0f, 640, 641, 2.0f},
        {540, 960, 1.0f, 540, 960, 1.0f},
    };
    // These are statics shared by the whole test process, so they are put back at the end. The
    // loop uses EXPECT and not ASSERT, so a failed case still reaches the restoring lines.
    const int savedW = CDevice::m_nDevWidth;
    const int savedH = CDevice::m_nDevHeight;
    const float savedScale = CDevice::m_fScaleForRetina;
    const int drawW = CAppEngine::m_nCurrWidth;
    for (const Case& c : cases)
    {
        CDevice::m_nDevWidth = c.w;
        CDevice::m_nDevHeight = c.h;
        CDevice::m_fScaleForRetina = c.scale;
        // A marker that equals no width in the table, so any write to the drawable width by the
        // rule shows up.
        CAppEngine::m_nCurrWidth = 1234;
        CAppDice::ApplyLargeScreenRule();
        EXPECT_EQ(c.wantW, CDevice::m_nDevWidth) << c.w << "x" << c.h;
        EXPECT_EQ(c.wantH, CDevice::m_nDevHeight) << c.w << "x" << c.h;
        EXPECT_EQ(c.wantScale, CDevice::m_fScaleForRetina) << c.w << "x" << c.h;
        // The drawable size the host reported stays.
        EXPECT_EQ(1234, CAppEngine::m_nCurrWidth);
    }
    CDevice::m_nDevWidth = savedW;
    CDevice::m_nDevHeight = savedH;
    CDevice::m_fScaleForRetina = savedScale;
    CAppEngine::m_nCurrWidth = drawW;
}

// Cells start at 14 and repeat every 128 pixels. Faces 0 and 1 share a cell, and every number
// outside 0 to 6 in the table gets the cell at (398, 14), down to the smallest int.
TEST(AppDiceRules, EveryFaceHasItsCellInTheDiceTexture)
{
    struct Case
    {
        int face, x, y;
    } cases[] = {{0, 14, 14},  {1, 14, 14},   {2, 14, 142}, {3, 142, 142}, {4, 398, 142}, {5, 270, 142},
                 {6, 270, 14}, {7, 398, 14},  {-1, 398, 14}, {100, 398, 14}, {-2147483647 - 1, 398, 14}};
    for (const Case& c : cases)
    {
        // No cell has a negative corner, so an output that the call leaves unwritten fails the
        // comparison.
        int x = -5;
        int y = -5;
        CAppDice::GetSubTexFacePos(c.face, x, y);
        EXPECT_EQ(c.x, x) << "face " << c.face;
        EXPECT_EQ(c.y, y) << "face " << c.face;
    }
}

// ThrowVelocity takes the newer sample first and hands the time between the two back through dt.
// Here 3 units in 10.05 - 10.0 = 0.05 s make 60 units a second; this function does not apply the
// speed limit.
TEST(AppDiceRules, ThrowSpeedComesFromTheLastTwoSamplesAndIsAlwaysFinite)
{
    float dt = -1.0f;
    Vector3 v = CUIDice::ThrowVelocity(Vector3(3.0f, 0.0f, 6.0f), 10.05, Vector3(0.0f, 0.0f, 6.0f), 10.0, dt);
    EXPECT_NEAR(0.05f, dt, 1e-5f);
    EXPECT_NEAR(60.0f, length(v), 0.01f);
    EXPECT_NEAR(0.0f, v.getZ(), 1e-5f);
    struct Case
    {
        // Equal times, a clock that ran backwards and a time that is not a number: dividing by any
        // of these differences would give an infinite, reversed or NaN speed, so the result must
        // be exactly zero.
        double newer, older;
    } flat[] = {{5.0, 5.0}, {5.0, 6.0}, {std::nan(""), 1.0}};
    for (const Case& c : flat)
    {
        v = CUIDice::ThrowVelocity(Vector3(3.0f, 1.0f, 6.0f), c.newer, Vector3(0.0f, 0.0f, 6.0f), c.older, dt);
        EXPECT_EQ(0.0f, length(v)) << c.newer << " " << c.older;
    }
}

// A quarter turn from +x to +y is pi / 2 and comes back as pi; the same turn the other way gives
// -pi. The fourth case starts from +y to show that the sign follows the turn and not the axes.
TEST(AppDiceRules, TheSecondFingerTurnsTwiceItsAngleWithItsSign)
{
    const float pi = 3.14159265f;
    struct Case
    {
        Vector3 ref, dir;
        float want;
    } cases[] = {
        {Vector3(1, 0, 0), Vector3(0, 1, 0), pi},
        {Vector3(1, 0, 0), Vector3(0, -1, 0), -pi},
        {Vector3(1, 0, 0), Vector3(1, 0, 0), 0.0f},
        {Vector3(0, 1, 0), Vector3(-1, 0, 0), pi},
        {Vector3(1, 0, 0), Vector3(0.70710678f, 0.70710678f, 0), pi / 2},
        // Rounding that pushes the cosine past 1 still gives a number.
        {Vector3(1, 0, 0), Vector3(1.0000001f, 0, 0), 0.0f},
    };
    for (const Case& c : cases)
    {
        const float a = CUIDice::TurnAngle(c.ref, c.dir);
        EXPECT_NEAR(c.want, a, 1e-3f);
        // An arc cosine of a value just above 1 is NaN, and a NaN angle would spread into the
        // dice's rotation, hence the separate check.
        EXPECT_TRUE(std::isfinite(a));
    }
}

TEST_F(GameTest, StartUpShowsTheMainScreenAndWritesTheFirstSave)
{
    ASSERT_NE(m_pApp->m_puiMain, nullptr);
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_puiMain);
    EXPECT_EQ(g_pAppDice, m_pApp);
    // The save folder is new for each test, so these are the defaults and not restored values.
    EXPECT_EQ(g_pWorldDice->m_numDiceActive, 4);
    EXPECT_TRUE(m_pApp->m_puiMain->FindWidget(Id("_snd"))->IsChecked());
    EXPECT_TRUE(m_pRes->HasLog(">>> language("));
    EXPECT_TRUE(m_pRes->HasLog("--- Total Sound loaded:"));
    EXPECT_TRUE(m_pRes->HasLog("seconds: Loaded 3D scene"));
    EXPECT_TRUE(m_pRes->HasLog("seconds: Loaded UI"));
    const std::vector<uint8_t> f = ReadBytes(m_strSaveDir + "/dice.sav");
    // This must stop the test on a mismatch, because the reads at offsets 164 and 172 below are
    // not range-checked.
    ASSERT_EQ(192u, f.size());
    EXPECT_EQ(0, std::memcmp(f.data(), "DICE", 4));
    // Offset 164 holds the number of active dice and offset 172 the sound volume as a float; the
    // pause test relies on the same two places.
    EXPECT_EQ(4, At<int32_t>(f, 164));
    EXPECT_EQ(1.0f, At<float>(f, 172));
    // Pressed controls brighten.
    EXPECT_EQ(2.0f, CWidget::m_keyStateDown.m_color.r);
    EXPECT_EQ(2.0f, CWidget::m_keyClickTouchUp.m_color.g);
    // The main screen hides the other editions' controls and the face sheet.
    for (const char* id : {"l_GC", "a_GC", "fb_c", "meFB", "n_FB", "t_fa", "pick", "t_FB", "loFB", "toFB", "p_FB"})
    {
        const CWidget* w = m_pApp->m_puiMain->FindWidget(CWidget::MakeIdFromText(id));
        ASSERT_NE(w, nullptr) << id;
        EXPECT_FALSE(w->IsShow()) << id;
    }
}

TEST_F(GameTest, TheBackKeyClosesEachScreenAndLeavesFromTheMainScreenAfterSaving)
{
    // Main -> dice; back returns to main with its fade-in.
    Tap(m_pApp->m_puiMain, Id("norm"));
    // Sixty frames are one second of test time, enough for the change of screens to finish before
    // the state is checked.
    Frames(60);
    ASSERT_NE(m_pApp->m_puiDice, nullptr);
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_puiDice);
    m_pApp->OnKeyReleased(CAppDice::KEY_BACK);
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_puiMain);
    // Checked before any frame runs, while the fade has only just begun; the alpha of 1 is
    // expected after the next second.
    EXPECT_TRUE(m_pApp->m_puiMain->IsTransitRunning());
    Frames(60);
    EXPECT_FALSE(m_pApp->m_puiDice->IsActive(true));
    EXPECT_EQ(1.0f, m_pApp->m_puiMain->m_fAlpha);

    // Main -> help; back closes help.
    Tap(m_pApp->m_puiMain, Id("help"));
    Frames(60);
    ASSERT_NE(m_pApp->m_puiMain->m_puiHelp, nullptr);
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_puiMain->m_puiHelp);
    EXPECT_NE(m_pApp->m_puiMain->m_puiHelp->FindWidget(Id("bg__")), nullptr);
    m_pApp->OnKeyReleased(CAppDice::KEY_BACK);
    Frames(60);
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_puiMain);
    EXPECT_FALSE(m_pApp->m_puiMain->m_puiHelp->IsActive(true));

    // Other keys do nothing; back on the main screen saves, then leaves.
    m_pApp->OnKeyReleased(5);
    // The fixture replaces the quit callback with a counter, so leaving the app is only counted
    // and the test goes on.
    EXPECT_EQ(0, m_quits);
    // The start-up save holds 4, so a 3 in the file can only come from the save made by this key
    // press.
    g_pWorldDice->ActiveNumDice(3);
    m_pApp->OnKeyReleased(CAppDice::KEY_BACK);
    EXPECT_EQ(1, m_quits);
    EXPECT_EQ(3, At<int32_t>(ReadBytes(m_strSaveDir + "/dice.sav"), 164));
}

TEST_F(GameTest, APauseSavesAndARestartRestoresDiceAndSound)
{
    g_pWorldDice->ActiveNumDice(2);
    m_pApp->m_puiMain->SetWidgetCheck(Id("_snd"), false);
    // Setting the check does not stand in for the command, so the command is run by hand. The
    // volume must then change both in the settings that are saved and in the audio engine that
    // plays.
    m_pApp->m_puiMain->DoCommand(m_pApp->m_puiMain->FindWidget(Id("_snd")));
    EXPECT_EQ(0.0f, m_pApp->m_dataSetting.m_fVolumeSound);
    EXPECT_EQ(0.0f, CMaudio::m_fVolumeSound);
    m_pApp->Pause(true);
    const std::vector<uint8_t> paused = ReadBytes(m_strSaveDir + "/dice.sav");
    EXPECT_EQ(2, At<int32_t>(paused, 164));
    EXPECT_EQ(0.0f, At<float>(paused, 172));
    // Resuming only restarts the clock: the file stays as the pause left it.
    g_pWorldDice->ActiveNumDice(3);
    m_pApp->Pause(false);
    EXPECT_EQ(paused, ReadBytes(m_strSaveDir + "/dice.sav"));

    // The save folder survives the restart while the app object is replaced, so pointers taken
    // earlier must be fetched again. Memory held 3 dice at this point; the 2 expected next shows
    // that the count comes from the pause's file.
    RestartApp();
    EXPECT_EQ(2, g_pWorldDice->m_numDiceActive);
    EXPECT_FALSE(m_pApp->m_puiMain->FindWidget(Id("_snd"))->IsChecked());
    EXPECT_EQ(0.0f, CMaudio::m_fVolumeSound);
    // Checking the switch gives exactly full volume.
    m_pApp->m_puiMain->SetWidgetCheck(Id("_snd"), true);
    m_pApp->m_puiMain->DoCommand(m_pApp->m_puiMain->FindWidget(Id("_snd")));
    EXPECT_EQ(1.0f, m_pApp->m_dataSetting.m_fVolumeSound);
    EXPECT_EQ(1.0f, CMaudio::m_fVolumeSound);
}

// Starts every test on the dice screen, reached as a player would: a tap on the main screen's
// button, then one second of frames. Its gestures use table coordinates, which are turned into
// screen pixels through the world's camera.
class DiceScreenTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A failed ASSERT or a skip leaves only the base SetUp, not this one. Without the check
        // the code below would use an app that was never created.
        if (HasFatalFailure() || IsSkipped())
        {
            return;
        }
        Tap(m_pApp->m_puiMain, Id("norm"));
        Frames(60);
        m_pDice = m_pApp->m_puiDice;
        ASSERT_NE(m_pDice, nullptr);
    }

    // Finger 0 down at table point a, moved to b dt seconds later, lifted there.
    void Fling(float ax, float ay, float bx, float by, double dt)
    {
        float sx = 0.0f;
        float sy = 0.0f;
        float tx = 0.0f;
        float ty = 0.0f;
        TableToScreen(ax, ay, sx, sy);
        TableToScreen(bx, by, tx, ty);
        m_pApp->OnTouchDown(sx, sy, 1);
        m_pRes->m_fNow += 0.1;
        // This half-pixel move lays down a fresh older sample, so the last two samples are exactly
        // dt apart. Without it, the time since the touch-down would count as well and the throw
        // would be slower.
        m_pApp->OnTouchMove(sx + 0.5f, sy, sx, sy);
        m_pRes->m_fNow += dt;
        m_pApp->OnTouchMove(tx, ty, sx + 0.5f, sy);
        // The finger lifts where the last move ended. These 0.01 s do not enter the throw speed:
        // the fast fling below still logs 0.050 seconds.
        m_pRes->m_fNow += 0.01;
        m_pApp->OnTouchUp(tx, ty, tx, ty);
    }

    // Taken from the app once in SetUp. RestartApp does not refresh it, so a test that restarts
    // must fetch it again.
    CUIDice* m_pDice = nullptr;
};

TEST_F(DiceScreenTest, AFastFlingIsLimitedTo36AlongItsDirection)
{
    // 3 table units in 0.05 s: 60 units a second, more than the world allows.
    Fling(0.0f, -2.0f, 0.0f, 1.0f, 0.05);
    EXPECT_EQ(CWorldDice::STATE_ROLLING, g_pWorldDice->m_stateDice);
    // No frame has run since the throw, so this is the speed as it was set, before gravity or a
    // collision could change it.
    const btVector3 v = g_pWorldDice->m_pBodyDice[0]->getLinearVelocity();
    EXPECT_NEAR(36.0f, v.length(), 0.2f);
    // Nearly all of the 36 must lie along y, the direction of the path from -2 to 1. This shows
    // that the limit shortens the vector and does not bend it.
    EXPECT_GT(v.y(), 35.0f);
    EXPECT_TRUE(m_pRes->HasLog("0.050 second"));
    // Every finger was let go.
    EXPECT_EQ(0, m_pApp->GetNumTouching(nullptr));
}

TEST_F(DiceScreenTest, SamplesOfOneInstantDropTheDice)
{
    float sx = 0.0f;
    float sy = 0.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    TableToScreen(0.0f, 0.0f, sx, sy);
    TableToScreen(1.0f, 1.0f, tx, ty);
    // The clock is not moved between these three calls, so all samples carry the same time. The
    // throw must still start, with a speed of exactly zero.
    m_pApp->OnTouchDown(sx, sy, 1);
    m_pApp->OnTouchMove(tx, ty, sx, sy);
    m_pApp->OnTouchUp(tx, ty, tx, ty);
    EXPECT_EQ(CWorldDice::STATE_ROLLING, g_pWorldDice->m_stateDice);
    const btVector3 v = g_pWorldDice->m_pBodyDice[0]->getLinearVelocity();
    EXPECT_TRUE(std::isfinite(v.length()));
    EXPECT_EQ(0.0f, v.length());
}

TEST_F(DiceScreenTest, ASecondFingerQuarterTurnCounterClockwiseTurnsByPi)
{
    float ax = 0.0f;
    float ay = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    TableToScreen(0.0f, 0.0f, ax, ay);
    TableToScreen(2.0f, 0.0f, bx, by);
    TableToScreen(0.0f, 2.0f, cx, cy);
    // The first finger has to be down before the second, because it is the point the second one
    // turns about.
    m_pApp->OnTouchDown(ax, ay, 1);
    const float before = g_pWorldDice->m_fTurnTotal;
    m_pRes->m_fNow += 0.1;
    m_pApp->OnTouchDown(bx, by, 1);
    m_pRes->m_fNow += 0.1;
    // Seen from the first finger at (0, 0), the second goes from +x to +y. That is a quarter turn,
    // doubled to pi.
    m_pApp->OnTouchMove(cx, cy, bx, by);
    EXPECT_NEAR(3.14159f, g_pWorldDice->m_fTurnPending, 0.02f);
    m_pRes->m_fNow += 0.1;
    m_pApp->OnTouchUp(cx, cy, cx, cy);
    // While the finger is down the turn is only pending. Lifting it adds the turn to the total and
    // clears the pending part, so it is not counted twice.
    EXPECT_NEAR(before + 3.14159f, g_pWorldDice->m_fTurnTotal, 0.02f);
    EXPECT_EQ(0.0f, g_pWorldDice->m_fTurnPending);
}

TEST_F(DiceScreenTest, TouchesDuringARollDoNotReachTheDiceAndClosingStopsTheRoll)
{
    // 2 units in 0.1 s are 20 units a second, below the limit of 36.
    Fling(0.0f, -2.0f, 0.0f, 0.0f, 0.1);
    ASSERT_EQ(CWorldDice::STATE_ROLLING, g_pWorldDice->m_stateDice);
    // Five frames are about 0.08 s, so the dice are still moving when the tap comes.
    Frames(5);
    float sx = 0.0f;
    float sy = 0.0f;
    TableToScreen(0.5f, 0.5f, sx, sy);
    m_pApp->OnTouchDown(sx, sy, 1);
    m_pApp->OnTouchUp(sx, sy, sx, sy);
    // A touch that got through would line the dice up and leave STATE_READY, as it does after a
    // finished throw.
    EXPECT_EQ(CWorldDice::STATE_ROLLING, g_pWorldDice->m_stateDice);
    // Closing while the dice roll: the world rests and no result is added.
    m_pDice->CloseUI(UI_RETURN_OK, true);
    EXPECT_EQ(CWorldDice::STATE_REST, g_pWorldDice->m_stateDice);
    // Two seconds pass so that a result delivered late would also be noticed.
    Frames(120);
    EXPECT_EQ(0, m_pDice->GetTotalHistory());
    EXPECT_EQ(CWinUI::GetModalUI(), m_pApp->m_puiMain);
}

TEST_F(DiceScreenTest, AThrowEndsWithTheWorldsFacesInTheLabelAndTheHistory)
{
    Fling(0.0f, -2.0f, 0.0f, 0.0f, 0.1);
    // Gives up after 1800 frames, which are 30 seconds of test time, so dice that never settle
    // fail the test and do not hang it.
    ASSERT_TRUE(RollToRest());
    Frames(1);
    ASSERT_EQ(1, m_pDice->GetTotalHistory());
    EXPECT_EQ(0, m_pDice->m_indexLast);
    const CWidgetText* label = m_pDice->FindWidgetText(Id("t_pt"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsShow());
    // The row holds what the world reads from the dice as they lie.
    CUIHistory* row = m_pDice->GetHistory(0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g_pWorldDice->ReadDie(i), row->m_faceData[i]) << "die " << i;
    }
    // Whether a die ends up leaning depends on the simulation, so the hint is compared with the
    // world's own count and not with a fixed answer.
    const bool leaning = g_pWorldDice->m_numDiceCocked > 0;
    EXPECT_EQ(leaning, m_pDice->FindWidget(Id("t_ht"))->IsShow());
    // 40 frames, about 0.67 s, let the new row reach its resting place and size.
    Frames(40);
    EXPECT_EQ(0.0f, row->m_fX);
    EXPECT_EQ(100.0f, row->m_fY);
    EXPECT_EQ(0.5f, m_pDice->GetDrawScale(m_pDice->m_indexLast));
    // The next finger down hides the result (and its hint) and lines the dice up again.
    float sx = 0.0f;
    float sy = 0.0f;
    TableToScreen(0.0f, 0.0f, sx, sy);
    m_pApp->OnTouchDown(sx, sy, 1);
    EXPECT_FALSE(label->IsShow());
    EXPECT_FALSE(m_pDice->FindWidget(Id("t_ht"))->IsShow());
    EXPECT_EQ(CWorldDice::STATE_READY, g_pWorldDice->m_stateDice);
}

TEST_F(DiceScreenTest, TheHintShowsOnlyWhenADieLeans)
{
    // The last case repeats the first, to show that the hint goes away again after it has been
    // shown. Faces and label are the same each time, so only the leaning count can make the
    // difference.
    struct Case
    {
        int leaning;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {4, true}, {0, false}};
    const CWidget* hint = m_pDice->FindWidget(Id("t_ht"));
    ASSERT_NE(hint, nullptr);
    for (const Case& c : cases)
    {
        m_pDice->ShowResult(Faces(6, 6, 3, 0), "\xE5\x98\xB8", c.leaning);
        EXPECT_EQ(c.shown, hint->IsShow()) << c.leaning;
        EXPECT_TRUE(m_pDice->FindWidget(Id("t_pt"))->IsShow());
    }
}

TEST_F(DiceScreenTest, TheHistoryRingKeepsTheLast16AndShowsAtMost15)
{
    m_pDice->SetWidgetCheck(Id("hist"), true);
    m_pDice->ShowHistory(true);
    // The first throw: newest at (0, 100), nothing older moves.
    m_pDice->AddDiceResult(Faces(1, 2, 3, 4), "a");
    EXPECT_EQ(0, m_pDice->m_indexLast);
    EXPECT_EQ(0, m_pDice->m_indexFirst);
    EXPECT_EQ(1, m_pDice->GetTotalHistory());
    // With the throw above this makes 17 in a ring of 16. The last one overwrites slot 0, so the
    // newest index is back at 0 and the oldest is now slot 1.
    for (int throwNo = 2; throwNo <= 17; ++throwNo)
    {
        m_pDice->AddDiceResult(Faces((uint8_t)(throwNo % 6 + 1), 1, 1, 1), std::to_string(throwNo).c_str());
        Frames(1);
        EXPECT_EQ(throwNo < 16 ? throwNo : 16, m_pDice->GetTotalHistory()) << throwNo;
    }
    EXPECT_EQ(0, m_pDice->m_indexLast);
    EXPECT_EQ(1, m_pDice->m_indexFirst);
    Frames(60);
    int visible = 0;
    for (const CUIHistory& entry : m_pDice->m_uiHistory)
    {
        visible += entry.m_fAlpha > 0.0f;
    }
    EXPECT_EQ(15, visible);
    // The oldest of the 16 is kept but invisible; the others stack down from 160 in 45s.
    EXPECT_EQ(0.0f, m_pDice->GetHistory(15)->m_fAlpha);
    EXPECT_EQ(100.0f, m_pDice->GetHistory(0)->m_fY);
    // The first step is 60 and the later ones 45, because the newest row is drawn at 0.5 and the
    // older ones at 0.32.
    EXPECT_EQ(160.0f, m_pDice->GetHistory(1)->m_fY);
    EXPECT_EQ(205.0f, m_pDice->GetHistory(2)->m_fY);
    // Adding 15 modulo 16 is one step back in the ring without going negative: from slot 0 it
    // gives slot 15, the throw before the newest.
    EXPECT_EQ(0.32f, m_pDice->GetDrawScale((m_pDice->m_indexLast + 15) % 16));
    EXPECT_EQ(17 % 6 + 1, m_pDice->GetHistory(0)->m_faceData[0]);

    // Unchecked: only the newest stays; checked again: the older ones come back in 0.6 s.
    m_pDice->SetWidgetCheck(Id("hist"), false);
    m_pDice->DoCommand(m_pDice->FindWidget(Id("hist")));
    // 40 frames are about 0.67 s, just over the 0.6 s the rows need to change.
    Frames(40);
    visible = 0;
    for (const CUIHistory& entry : m_pDice->m_uiHistory)
    {
        visible += entry.m_fAlpha > 0.0f;
    }
    EXPECT_EQ(1, visible);
    m_pDice->SetWidgetCheck(Id("hist"), true);
    m_pDice->DoCommand(m_pDice->FindWidget(Id("hist")));
    Frames(40);
    EXPECT_EQ(1.0f, m_pDice->GetHistory(3)->m_fAlpha);
}

TEST_F(DiceScreenTest, TheDiceButtonsStopAtOneAndFour)
{
    CWidget* add = m_pDice->FindWidget(Id("_add"));
    CWidget* del = m_pDice->FindWidget(Id("_del"));
    ASSERT_TRUE(add && del);
    EXPECT_EQ(WIDGET_STATE_DISABLE, add->GetState());
    // DoCommand is called directly, past the disabled state of the button, so this tests that the
    // command itself refuses a fifth die.
    m_pDice->DoCommand(add);
    EXPECT_EQ(4, g_pWorldDice->m_numDiceActive);
    // Four presses starting from 4 dice; the repeated 1 is the press that must change nothing.
    for (int want : {3, 2, 1, 1})
    {
        m_pDice->DoCommand(del);
        EXPECT_EQ(want, g_pWorldDice->m_numDiceActive);
    }
    EXPECT_EQ(WIDGET_STATE_DISABLE, del->GetState());
    EXPECT_NE(WIDGET_STATE_DISABLE, add->GetState());
    m_pDice->DoCommand(add);
    EXPECT_EQ(2, g_pWorldDice->m_numDiceActive);

    // The colour button switches between the two textures, on the model and the box alike.
    CTexture* first = g_pWorldDice->m_pTexDiceCurr;
    m_pDice->DoCommand(m_pDice->FindWidget(Id("_clr")));
    EXPECT_NE(first, g_pWorldDice->m_pTexDiceCurr);
    EXPECT_EQ(g_pWorldDice->m_pTexDiceCurr, g_pWorldDice->m_pGeomBox->m_material.m_pTexture);
    m_pDice->DoCommand(m_pDice->FindWidget(Id("_clr")));
    EXPECT_EQ(first, g_pWorldDice->m_pTexDiceCurr);
}

TEST_F(DiceScreenTest, FaceFiveIsCutFromItsSquareOfTheDiceTexture)
{
    CUIMain* main = m_pApp->m_puiMain;
    EXPECT_EQ(512.0f, main->GetFaceSheetWidth());
    EXPECT_EQ(256.0f, main->GetFaceSheetHeight());
    main->MappingShapeFace(5);
    // The bounds start far outside the texture range, so the first vertex replaces all four.
    float u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
    for (int i = 0; i < main->m_pShapeFace->m_numVertex; ++i)
    {
        u0 = std::fmin(u0, main->m_pShapeFace->m_pUV[i].x);
        v0 = std::fmin(v0, main->m_pShapeFace->m_pUV[i].y);
        u1 = std::fmax(u1, main->m_pShapeFace->m_pUV[i].x);
        v1 = std::fmax(v1, main->m_pShapeFace->m_pUV[i].y);
    }
    EXPECT_NEAR(0.527f, u0, 0.001f);
    EXPECT_NEAR(0.055f, v0, 0.001f);
    EXPECT_NEAR(0.723f, u1, 0.001f);
    EXPECT_NEAR(0.445f, v1, 0.001f);
}

// At scale 0.5 a 100-pixel face is 50 units wide. The first spans 74 to 124 and the second starts
// at 129, which leaves the gap of 5; a third would start at 129 + 55 = 184.
TEST_F(DiceScreenTest, ATwoDiceRowDrawsTwoFacesFiveUnitsApart)
{
    float x = 0.0f;
    float y = 0.0f;
    CUIHistory::GetFacePos(0, 0.5f, x, y);
    EXPECT_EQ(74.0f, x);
    EXPECT_EQ(50.0f, y);
    CUIHistory::GetFacePos(1, 0.5f, x, y);
    EXPECT_EQ(129.0f, x);

    // Drawn: ivory faces where the two dice go, nothing where a third would be.
    m_pDice->AddDiceResult(Faces(6, 5, 0, 0), "11");
    Frames(60);
    // Black fails the ivory test, so a place where nothing is drawn cannot pass as a face.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Draw is called directly and not through the app's Render, so the window being drawn is set
    // by hand and cleared again afterwards.
    CWinUI::m_pDrawingUI = m_pDice;
    m_pDice->Draw();
    CWinUI::m_pDrawingUI = nullptr;
    const CUIHistory* row = m_pDice->GetHistory(0);
    // Takes a point in the row's own units. The conversion overwrites its arguments with screen
    // pixels, hence the copies; the pixel has red in its lowest byte.
    auto ivory = [&](float lx, float ly) {
        float sx = lx;
        float sy = ly;
        row->ConvertCursorToWindow(sx, sy);
        const uint32_t p = m_gl.PixelAt((int)sx, (int)sy);
        const int r = p & 0xFF;
        const int g = (p >> 8) & 0xFF;
        const int b = (p >> 16) & 0xFF;
        return r > 180 && g > 170 && b > 130;
    };
    // Corners of each face square, a little inside, miss the pips.
    EXPECT_TRUE(ivory(74 + 6, 6));
    EXPECT_TRUE(ivory(74 + 44, 44));
    EXPECT_TRUE(ivory(129 + 6, 6));
    EXPECT_TRUE(ivory(129 + 44, 44));
    // 126 lies in the gap between 124 and 129, so this fails if the two faces touch or overlap.
    EXPECT_FALSE(ivory(126, 25));
    EXPECT_FALSE(ivory(184 + 25, 25));
}
