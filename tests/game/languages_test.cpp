// Every screen in every language the game ships, drawn with the desktop host's text renderer
// and compared with its reference in tests/golden/game/lang: the main screen, the help screen
// with that language's help picture, and the dice screen with a result and the hint for a die
// that came to rest leaning.

#include "tests/game/game_fixture.h"
#include "engine/graphics/render_flag.h"
#include "engine/physics/bullet_common.h"
#include "engine/io/localize.h"
#include "tests/render/golden_image.h"

using namespace Vantor3D;

namespace
{

constexpr uint32_t Id(const char (&s)[5])
{
    return MakeFourCC(s[0], s[1], s[2], s[3]);
}

// The frame as the player sees it: the window's alpha channel is whatever the draws left.
SImageRGBA OpaqueFrame(const CTestGLContext& gl)
{
    SImageRGBA image;
    image.m_nWidth = gl.width();
    image.m_nHeight = gl.height();
    image.m_vPixel = gl.ReadPixels();
    for (size_t i = 3; i < image.m_vPixel.size(); i += 4)
    {
        image.m_vPixel[i] = 255;
    }
    return image;
}

const char* const kLanguages[] = {"en", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "pt", "pl", "zh-Hans", "zh-Hant"};

class LanguageTest : public GameTestT<270, 480, true>, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        m_strLanguage = GetParam();
        GameTestT<270, 480, true>::SetUp();
    }

    void ExpectScreen(const std::string& screen)
    {
        Frame(1.0 / 60.0, true);
        const SImageRGBA image = OpaqueFrame(m_gl);
        const std::string name = "game/lang/" + m_strLanguage + "_" + screen + ".png";
        const SGoldenResult result = CompareWithGolden(image, name, 10, 0.004);
        EXPECT_TRUE(result.m_bMatch) << name << ": " << result.m_strMessage;
    }
};

TEST_P(LanguageTest, EveryScreenIsInTheLanguage)
{
    // The language's strings were found (not only the keys themselves).
    ASSERT_NE(CLocalizeFile::m_pLocalizable, nullptr);
    EXPECT_NE("Normal Dice", CLocalizeFile::m_pLocalizable->LocalizedString("STR_HELP_BG"));
    EXPECT_NE(std::string::npos, CLocalizeFile::m_pLocalizable->LocalizedString("STR_HELP_BG").find(m_strLanguage));
    EXPECT_NE("STR_HINT_TILTED", CLocalizeFile::m_pLocalizable->LocalizedString("STR_HINT_TILTED"));
    // The sound switch's check mark fades in with the screen's first frames.
    Frames(30);
    ExpectScreen("main");

    Tap(m_pApp->m_puiMain, Id("help"));
    Frames(45);
    ASSERT_NE(m_pApp->m_puiMain->m_puiHelp, nullptr);
    const CWidget* picture = m_pApp->m_puiMain->m_puiHelp->FindWidget(Id("bg__"));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetImage(), nullptr) << "no help picture for " << m_strLanguage;
    ExpectScreen("help");
    m_pApp->OnKeyReleased(CAppDice::KEY_BACK);
    Frames(45);

    // The dice screen with a result whose fourth die came to rest leaning: the label and the
    // language's hint under it, the history row, the localised caption of the history switch.
    Tap(m_pApp->m_puiMain, Id("norm"));
    Frames(45);
    ASSERT_NE(m_pApp->m_puiDice, nullptr);
    m_pApp->m_puiDice->ShowResult(CFlag(6u | 6u << 8 | 3u << 16), "\xE5\x98\xB8", 1);
    Frames(45);
    ExpectScreen("dice");
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                             {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

} // namespace

namespace
{

// A thrown game whose fourth die ends leaning, as a player sees the result and the hint under
// it. A die of this world slides off the wall onto a face on its own (none of 4000 simulated
// throws ended leaning), so once the seeded throw is at rest the fourth die is put on a slant
// in view and laid to sleep there; the screen's result step then reads the table as it would
// after a throw.
class LeaningDieTest : public GameTestT<270, 480, true>
{
};

TEST_F(LeaningDieTest, TheResultOfALeaningDieAsksToThrowAgain)
{
    Tap(m_pApp->m_puiMain, Id("norm"));
    Frames(45);
    CUIDice* dice = m_pApp->m_puiDice;
    ASSERT_NE(dice, nullptr);
    g_pWorldDice->PrepareDice();
    g_pWorldDice->ThrowDice(Vector3(2.0f, 9.0f, 0.0f));
    ASSERT_TRUE(RollToRest());
    ASSERT_EQ(1, dice->GetTotalHistory());

    btRigidBody* die = g_pWorldDice->m_pBodyDice[3];
    ASSERT_NE(die, nullptr);
    const float floorZ = g_pWorldDice->m_pBodyDice[0]->getWorldTransform().getOrigin().z();
    // Where the player looks: under the lower middle of the screen.
    Vector3 spot(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(g_pWorldDice->m_camera.GetPositionFromScreenRayToPlane(spot, 150.0f, 330.0f,
                                                                      Vector4(0.0f, 0.0f, 1.0f, -floorZ * 1.3f)));
    btTransform pose;
    pose.setIdentity();
    pose.setRotation(btQuaternion(btVector3(1.0f, 1.0f, 0.0f).normalized(), 0.95f));
    pose.setOrigin(btVector3(spot.getX(), spot.getY(), floorZ * 1.3f));
    CBulletCommon::SetTransform(*die, pose, false);
    die->setLinearVelocity(btVector3(0, 0, 0));
    die->setAngularVelocity(btVector3(0, 0, 0));
    die->setActivationState(ISLAND_SLEEPING);
    g_pWorldDice->UpdateGraphicsFromPhysics();
    ASSERT_EQ(0, g_pWorldDice->ReadDie(3));

    g_pWorldDice->m_stateDice = CWorldDice::STATE_ROLLING;
    dice->Update(0.0);
    ASSERT_EQ(CWorldDice::STATE_REST, g_pWorldDice->m_stateDice);
    EXPECT_EQ(1, g_pWorldDice->m_numDiceCocked);
    EXPECT_TRUE(dice->FindWidget(Id("t_ht"))->IsShow());
    // The history row keeps the faces that were read, the leaning die's as none.
    EXPECT_EQ(0, dice->GetHistory(0)->m_faceData[3]);
    EXPECT_NE(0, dice->GetHistory(0)->m_faceData[0]);
    // The screens finish their slides; the table stays as it lies.
    for (int i = 0; i < 45; ++i)
    {
        CWinUI::AllUpdate(1.0 / 60.0);
    }
    m_pApp->Render();
    const SGoldenResult result = CompareWithGolden(OpaqueFrame(m_gl), "game/leaning_die.png", 10, 0.004);
    EXPECT_TRUE(result.m_bMatch) << result.m_strMessage;
}

} // namespace
