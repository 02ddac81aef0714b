// Every screen in every language the game ships, drawn with the desktop host's text renderer
// and compared with its reference in tests/golden/game/lang: the main screen, the help screen
// with that language's help picture, and the dice screen after a throw.

#include "tests/game/game_fixture.h"
#include "engine/io/localize.h"
#include "tests/render/golden_image.h"

using namespace Vantor3D;

namespace
{

constexpr uint32_t Id(const char (&s)[5])
{
    return MakeFourCC(s[0], s[1], s[2], s[3]);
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
        SImageRGBA image;
        image.m_nWidth = m_gl.width();
        image.m_nHeight = m_gl.height();
        image.m_vPixel = m_gl.ReadPixels();
        for (size_t i = 3; i < image.m_vPixel.size(); i += 4)
        {
            image.m_vPixel[i] = 255;
        }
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

    Tap(m_pApp->m_puiMain, Id("norm"));
    Frames(45);
    float sx = 0.0f;
    float sy = 0.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    TableToScreen(0.0f, -2.0f, sx, sy);
    TableToScreen(0.0f, -1.2f, tx, ty);
    m_pApp->OnTouchDown(sx, sy, 1);
    AdvanceClock(0.1);
    m_pApp->OnTouchMove(sx, sy - 1.0f, sx, sy);
    AdvanceClock(0.05);
    m_pApp->OnTouchMove(tx, ty, sx, sy - 1.0f);
    AdvanceClock(0.01);
    m_pApp->OnTouchUp(tx, ty, tx, ty);
    ASSERT_TRUE(RollToRest());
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
