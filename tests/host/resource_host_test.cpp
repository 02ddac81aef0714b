// Host services on the desktop: folders, language codes, localised text, the log.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/host/resource_host.h"
#include "engine/core/app_engine.h"
#include "engine/core/controller.h"
#include "engine/io/directory.h"
#include "engine/io/localize.h"
#include "engine/io/stream.h"
#include "platform/host/host_options.h"
#include "platform/host/language.h"

namespace
{

// Supplies a fixed country in place of a real controller. The tests reach it through the engine's
// static controller pointer, so an instance must stay alive for as long as that pointer refers to
// it.
class CCountryController : public IController
{
public:
    explicit CCountryController(const char* country) : m_strCountry(country) {}
    std::string GetLocaleCountry() const override
    {
        return m_strCountry;
    }
    std::string m_strCountry;
};

// Saves the process-wide settings before a test and puts them back afterwards, so a language,
// controller or verbose flag set by one test can't change the outcome of the next.
class ResourceHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strPathCurrent = Vantor3D::CDirectory::m_strPathCurrent;
        m_strLanguage = Host::GetHostOptions().language;
    }
    void TearDown() override
    {
        // Tests point this at controllers on their own stack, so it has to be null before another
        // test asks for a language code.
        Vantor3D::CAppEngine::m_pController = nullptr;
        Host::GetHostOptions().language = m_strLanguage;
        Vantor3D::CDirectory::m_strPathCurrent = m_strPathCurrent;
        // The flag is static and outlives m_host, so the log test would otherwise leave later
        // tests printing to stderr.
        ResourceHost::m_bVerbose = false;
    }

    ResourceHost m_host;
    std::string m_strPathCurrent;
    std::string m_strLanguage;
};

TEST_F(ResourceHostTest, FoldersComeFromTheWritablePath)
{
    EXPECT_STREQ(m_host.GetHomePath(), ".");
    EXPECT_STREQ(m_host.GetResourcePath(), ".");
    // The copy keeps the text whatever the later path calls do with the returned pointer.
    const std::string cache = m_host.GetCachePath();
    ASSERT_FALSE(cache.empty());
    EXPECT_EQ(cache.back(), '/');
    EXPECT_NE(cache.find("/dicebowl/"), std::string::npos);
    // Documents, temporary files and the cache share one folder; only the cache path carries the
    // trailing slash, hence the slash added here before comparing.
    EXPECT_EQ(std::string(m_host.GetDocumentsPath()) + "/", cache);
    EXPECT_EQ(std::string(m_host.GetTemporaryPath()) + "/", cache);
    struct stat st;
    // The folder must already exist on disk once its path has been handed out, not merely be
    // named.
    EXPECT_EQ(stat(m_host.GetDocumentsPath(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(ResourceHostTest, ClockIsTheWallClockInSeconds)
{
    const double a = m_host.GetCurrentTime();
    const double b = m_host.GetAbsoluteTime();
    // 1.6e9 seconds after the Unix epoch falls in September 2020, so a clock counting from process
    // or system start would fail. The five seconds only leave room for a slow machine.
    EXPECT_GT(a, 1.6e9);
    EXPECT_GE(b, a);
    EXPECT_LT(b - a, 5.0);
}

TEST_F(ResourceHostTest, LanguageCodesFromTheLocaleAndTheControllersCountry)
{
    // The locale selects the language and the controller's country selects the Chinese script. A
    // null country means no controller at all, which yields Traditional. Hungarian, Swedish and
    // the "C" locale all end as "en".
    struct
    {
        const char* locale;
        const char* country;
        const char* code;
    } cases[] = {
        {"zh_HK.UTF-8", "HK", "zh-Hant"}, {"zh_CN.UTF-8", "CN", "zh-Hans"}, {"zh_TW", "TW", "zh-Hant"},
        {"zh", nullptr, "zh-Hant"},       {"hu_HU.UTF-8", "HU", "en"},      {"fr_FR.UTF-8", "FR", "fr"},
        {"it", "IT", "it"},               {"de_DE", "DE", "de"},            {"es_ES", "ES", "es"},
        {"nl_NL", "NL", "nl"},            {"ru_RU", "RU", "ru"},            {"ko_KR", "KR", "ko"},
        {"ja_JP", "JP", "ja"},            {"pt_BR", "BR", "pt"},            {"pl_PL", "PL", "pl"},
        {"en_US", "US", "en"},            {"C", "US", "en"},                {"sv_SE", "SE", "en"},
    };
    for (const auto& c : cases)
    {
        // The option takes priority over the environment, so the results don't depend on the
        // locale of the machine running the test.
        Host::GetHostOptions().language = c.locale;
        // The empty string stands in for null because a std::string can't be built from a null
        // pointer; in that case the controller isn't installed anyway.
        CCountryController controller(c.country ? c.country : "");
        Vantor3D::CAppEngine::m_pController = c.country ? &controller : nullptr;
        EXPECT_EQ(m_host.GetLanguageCode(), c.code) << c.locale << " / " << (c.country ? c.country : "no controller");
        // The controller is destroyed at the end of this iteration, so the engine must let go of
        // it first.
        Vantor3D::CAppEngine::m_pController = nullptr;
    }
}

TEST_F(ResourceHostTest, ChineseIsSimplifiedOnlyForExactlyCN)
{
    // With no country in the locale, the script can only come from the controller. The match is
    // case-sensitive and covers the whole string, so "cn" and "CNX" both give Traditional.
    Host::GetHostOptions().language = "zh";
    CCountryController lower("cn");
    Vantor3D::CAppEngine::m_pController = &lower;
    EXPECT_EQ(m_host.GetLanguageCode(), "zh-Hant");
    CCountryController longer("CNX");
    Vantor3D::CAppEngine::m_pController = &longer;
    EXPECT_EQ(m_host.GetLanguageCode(), "zh-Hant");
}

TEST(LanguageTest, LocaleTextsMapToLanguagesAndCountries)
{
    EXPECT_EQ(Host::LanguageFromLocale("fr_CA.UTF-8@euro"), Host::LanguageType::FRENCH);
    EXPECT_EQ(Host::LanguageFromLocale("zh-Hant"), Host::LanguageType::CHINESE);
    EXPECT_EQ(Host::LanguageFromLocale("POSIX"), Host::LanguageType::ENGLISH);
    EXPECT_EQ(Host::LanguageFromLocale(""), Host::LanguageType::ENGLISH);
    // Upper case is accepted, and Hungarian is recognised here although the host's language code
    // for it is "en".
    EXPECT_EQ(Host::LanguageFromLocale("HU"), Host::LanguageType::HUNGARIAN);
    EXPECT_EQ(Host::LanguageFromLocale("xx_YY"), Host::LanguageType::OTHER);
    EXPECT_EQ(Host::CountryFromLocale("zh_CN.UTF-8"), "CN");
    // A script tag stands in for a country: Hans gives CN and Hant gives TW.
    EXPECT_EQ(Host::CountryFromLocale("zh-Hans"), "CN");
    EXPECT_EQ(Host::CountryFromLocale("zh-Hant"), "TW");
    // Lower-case countries come back in upper case, while a part that isn't two letters, such as
    // "USA", gives an empty result.
    EXPECT_EQ(Host::CountryFromLocale("pt_br"), "BR");
    EXPECT_EQ(Host::CountryFromLocale("de"), "");
    EXPECT_EQ(Host::CountryFromLocale("en_USA"), "");
}

TEST(LanguageTest, OptionOverridesTheEnvironmentWhichFollowsPosixPriority)
{
    // No fixture restores anything for this test, so it saves and puts back the option and the
    // variables itself.
    const std::string saved = Host::GetHostOptions().language;
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string old[3];
    bool had[3];
    for (int i = 0; i < 3; ++i)
    {
        const char* v = std::getenv(names[i]);
        // Kept apart from the text because a variable set to an empty string must be restored as
        // set, not removed.
        had[i] = v != nullptr;
        old[i] = v ? v : "";
    }
    // The environment is consulted only while the option is empty.
    Host::GetHostOptions().language.clear();
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    unsetenv("LC_ALL");
    // LC_MESSAGES wins over LANG, so Japanese is chosen over German. Setting LC_ALL then beats
    // both, and the option beats all three.
    EXPECT_EQ(Host::GetCurrentLanguage(), Host::LanguageType::JAPANESE);
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(Host::GetCurrentLanguage(), Host::LanguageType::KOREAN);
    Host::GetHostOptions().language = "it";
    EXPECT_EQ(Host::GetCurrentLanguage(), Host::LanguageType::ITALIAN);
    Host::GetHostOptions().language = saved;
    for (int i = 0; i < 3; ++i)
    {
        if (had[i])
        {
            setenv(names[i], old[i].c_str(), 1);
        }
        else
        {
            unsetenv(names[i]);
        }
    }
}

TEST_F(ResourceHostTest, WithoutATableTheTextIsTheKey)
{
    // A table left installed would answer the lookups below, so the test stops here if there is
    // one.
    ASSERT_EQ(Vantor3D::CLocalizeFile::m_pLocalizable, nullptr);
    EXPECT_STREQ(m_host.GetLocalizable("History"), "History");
    EXPECT_STREQ(m_host.GetLocalizable(""), "");
    // A null key gives an empty string, so callers can use the result without a null check.
    EXPECT_STREQ(m_host.GetLocalizable(nullptr), "");
}

TEST_F(ResourceHostTest, TwoCallsShareOneBuffer)
{
    const char* first = m_host.GetLocalizable("History");
    // The text must be copied before the next lookup overwrites it. A pointer from GetLocalizable
    // is good only until the following call.
    const std::string firstCopy = first;
    const char* second = m_host.GetLocalizable("Help");
    EXPECT_EQ(firstCopy, "History");
    // Compares the two addresses, not the texts.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "Help");
}

TEST_F(ResourceHostTest, ALoadedTableAnswersAndUnknownKeysAreWhatTheTableSays)
{
    Vantor3D::CLocalizeFile table("unused.tar", "Localizable.strings");
    const std::string text = "\"History\" = \"Historique\";\n\"Back\" = \"Retour\";\n";
    Vantor3D::CIOmemory data((int)text.size());
    ASSERT_EQ(data.FileWrite(text.data(), 1, (unsigned)text.size()), (unsigned)text.size());
    // Loading reads from the current position, so the stream goes back to the first byte after the
    // write.
    data.FileRewind();
    // The result is the number of entries read, one for each key and value pair.
    ASSERT_EQ(table.LoadFile_string(data), 2);
    Vantor3D::CLocalizeFile::m_pLocalizable = &table;
    EXPECT_STREQ(m_host.GetLocalizable("History"), "Historique");
    // The host passes on whatever the table answers for a missing key, so the expectation is taken
    // from the table itself.
    EXPECT_STREQ(m_host.GetLocalizable("Nothing"), table.LocalizedString("Nothing").c_str());
    // The fixture doesn't reset this pointer, and the table is a local, so it must be cleared
    // before the test returns.
    Vantor3D::CLocalizeFile::m_pLocalizable = nullptr;
}

TEST_F(ResourceHostTest, LogLinesAreCutTo259CharactersAndPrintedOnlyWhenVerbose)
{
    const std::string longText(400, 'x');
    testing::internal::CaptureStderr();
    m_host.Log("quiet %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ResourceHost::m_bVerbose = true;
    testing::internal::CaptureStderr();
    m_host.Log("%s", longText.c_str());
    m_host.Log("size (%dx%d)\n", 3, 4);
    const std::string out = testing::internal::GetCapturedStderr();
    // The 400 characters are cut to 259 and then given a newline. The second message already ends
    // in one and gets no other.
    EXPECT_EQ(out, std::string(259, 'x') + "\n" + "size (3x4)\n");
}

TEST_F(ResourceHostTest, TheUnusedOperationsGiveTheirEmptyResults)
{
    Vantor3D::TextureDescription desc;
    EXPECT_EQ(m_host.LoadImageFile("x.png").width, 0);
    EXPECT_EQ(m_host.LoadImage_pvr("x.pvr").buffer, nullptr);
    EXPECT_EQ(m_host.TextOut(0, 0, "x", desc), 0);
    EXPECT_EQ(m_host.OutputView(desc), 0);
    EXPECT_EQ(m_host.LoadImage_png("x.png", desc), 0);
    EXPECT_EQ(m_host.GenerateImage(desc), 0);
    EXPECT_EQ(m_host.ResizeImage(nullptr, 1, 1), 0);
    EXPECT_EQ(m_host.GetImageData(), nullptr);
    // These calls return nothing to compare; the test only requires that they come back.
    m_host.SaveToAlbum(&desc);
    m_host.ScreenshotToAlbum();
    m_host.UnloadImage();
}

} // namespace
