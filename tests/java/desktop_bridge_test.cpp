// The bridge with no JVM: the desktop answers to the activity's static methods (country from
// the locale, xdg-open for web addresses, screen names to the log), the controller over them,
// and the bounded UTF-8 copy behind the version text.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/host/dice_controller.h"
#include "app/host/game_controller.h"
#include "app/host/jni_natives.h"
#include "engine/core/app_engine.h"
#include "platform/host/jni_helper.h"
#include "tests/support/test_resource.h"

namespace
{

// Sets (or, for null, unsets) an environment variable for one scope.
class CScopedEnv
{
public:
    // Replaces the variable for the whole process and keeps what is needed to undo it. A null
    // value removes the variable, which is not the same as setting it to an empty string.
    CScopedEnv(const char* name, const char* value) : m_strName(name)
    {
        // The pointer from getenv points into the environment and may stop being valid once setenv
        // or unsetenv runs, so the old text is copied into m_strOld before the change.
        const char* old = getenv(name);
        m_bHad = old != nullptr;
        m_strOld = old ? old : "";
        if (value)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    // Puts the earlier state back. Objects in one scope are destroyed in reverse order, so nested
    // changes to the same variable would also unwind correctly.
    ~CScopedEnv()
    {
        if (m_bHad)
        {
            setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        }
        else
        {
            unsetenv(m_strName.c_str());
        }
    }

private:
    std::string m_strName;
    std::string m_strOld;
    // Tells a variable that was absent from one that was set but empty. Both leave m_strOld empty,
    // and without this flag the destructor would turn an absent variable into an empty one.
    bool m_bHad = false;
};

// One environment and the country expected from it. A null field means the variable is unset for
// that row, while "" means it is set but empty.
struct LocaleCase
{
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* country;
};

TEST(DesktopBridgeTest, CountryComesFromTheFirstLocaleVariableSet)
{
    // The rows fix the parsing rules. Encoding and @modifier are cut off, lower case is raised
    // (pt_br gives BR), and a three-digit region passes (419). A single letter or trailing junk
    // gives an empty country. LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty
    // variable counts as unset, so {"", "fr_FR.UTF-8", ...} gives FR.
    const LocaleCase cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "CN"},
        {nullptr, nullptr, "zh_TW.Big5", "TW"},
        {nullptr, nullptr, "de_AT@euro", "AT"},
        {nullptr, nullptr, "pt_br", "BR"},
        {nullptr, nullptr, "es_419.UTF-8", "419"},
        {nullptr, nullptr, "C", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, "en", ""},
        {nullptr, nullptr, "en_", ""},
        {nullptr, nullptr, "en_U", ""},
        {nullptr, nullptr, "en_US;x", ""},
        {nullptr, nullptr, nullptr, ""},
        {"zh_HK.UTF-8", "fr_FR", "zh_CN.UTF-8", "HK"},
        {"", "fr_FR.UTF-8", "zh_CN.UTF-8", "FR"},
        {nullptr, "", "ja_JP.UTF-8", "JP"},
    };
    for (const LocaleCase& c : cases)
    {
        // Null fields are shown as "-", because building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") +
                     " " + (c.lang ? c.lang : "-"));
        // All three variables are set or cleared for the row, so the locale of the machine running
        // the test cannot leak into the result. They are restored at the end of the loop body.
        CScopedEnv all("LC_ALL", c.lcAll);
        CScopedEnv messages("LC_MESSAGES", c.lcMessages);
        CScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Host::JniHelper::DesktopLocaleCountry(), c.country);
    }
}

// One copy into a buffer of size bytes. The size includes the terminating zero, so at most size -
// 1 bytes of text fit.
struct CopyCase
{
    const char* name;
    const char* src;
    size_t size;
    const char* expected;
};

TEST(DesktopBridgeTest, BoundedCopyNeverSplitsACharacter)
{
    // With size 8 there is room for 7 bytes: two three-byte characters take 6 and the third is
    // left out whole. The four-byte character after "ab" needs 2 + 4 + 1 = 7 bytes, so it is
    // dropped at size 6 and kept at 7. Malformed sequences vanish, and valid text after them is
    // still copied.
    const CopyCase cases[] = {
        {"short", "2.1.0", 32, "2.1.0"},
        {"exactly 31", "0123456789012345678901234567890", 32, "0123456789012345678901234567890"},
        {"cut at 31", "01234567890123456789012345678901234", 32, "0123456789012345678901234567890"},
        {"three-byte run", "\xE7\x89\x88\xE6\x9C\xAC\xE7\x89\x88\xE6\x9C\xAC", 8, "\xE7\x89\x88\xE6\x9C\xAC"},
        {"four-byte char does not fit", "ab\xF0\x9F\x8E\xB2", 6, "ab"},
        {"four-byte char fits", "ab\xF0\x9F\x8E\xB2", 7, "ab\xF0\x9F\x8E\xB2"},
        {"truncated sequence dropped", "ok\xE7\x89", 32, "ok"},
        {"stray continuation dropped", "a\x80" "b", 32, "ab"},
        {"overlong dropped", "a\xC0\xAF" "b", 32, "ab"},
        {"surrogate dropped", "a\xED\xA0\x80" "b", 32, "ab"},
        {"beyond U+10FFFF dropped", "a\xF4\x90\x80\x80" "b", 32, "ab"},
        {"room for nothing", "abc", 1, ""},
        {"null source", nullptr, 32, ""},
    };
    for (const CopyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Four guard bytes follow the size the function is told about, so an overrun by up to four
        // bytes shows up as a changed '#' instead of corrupting the heap.
        std::vector<char> buffer(c.size + 4, '#');
        size_t stored = Host::CopyUtf8Bounded(buffer.data(), c.size, c.src);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        // The return value counts the bytes stored without the terminator.
        EXPECT_EQ(stored, strlen(c.expected));
        // Nothing written past the buffer.
        for (size_t i = c.size; i < buffer.size(); ++i)
        {
            EXPECT_EQ(buffer[i], '#');
        }
    }
    // With size 0 there is no room even for the terminator, so the destination byte must stay as
    // it was.
    char untouched = 'x';
    EXPECT_EQ(Host::CopyUtf8Bounded(&untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched, 'x');
}

TEST(DesktopBridgeTest, Utf16AndUtf8ConvertWithoutTrustingEitherSide)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> units;
        const char* utf8;
    };
    // A surrogate pair becomes one code point: 0x10000 + (0x3C << 10) + 0x3B2 = 0x1F3B2, four
    // bytes in UTF-8. A surrogate without its partner becomes U+FFFD (EF BF BD), and in a reversed
    // pair both halves are replaced separately.
    const Case cases[] = {
        {"ascii", {'a', 'b'}, "ab"},
        {"two and three bytes", {0xE9, 0x7248}, "\xC3\xA9\xE7\x89\x88"},
        {"surrogate pair", {0xD83C, 0xDFB2}, "\xF0\x9F\x8E\xB2"},
        {"lone high surrogate", {'x', 0xD800, 'y'}, "x\xEF\xBF\xBDy"},
        {"lone low surrogate", {0xDC00}, "\xEF\xBF\xBD"},
        {"high surrogate at the end", {'x', 0xDBFF}, "x\xEF\xBF\xBD"},
        {"reversed pair", {0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Host::Utf16ToUtf8(c.units.data(), c.units.size()), c.utf8);
    }
    struct Back
    {
        const char* name;
        std::string utf8;
        std::vector<uint16_t> units;
    };
    // Here malformed input is replaced, not dropped as in the bounded copy. Each bad byte gives
    // its own U+FFFD, so the three bytes of an encoded surrogate give three. The explicit lengths
    // matter: a plain literal would end the string at the embedded zero.
    const Back backs[] = {
        {"valid", "a\xC3\xA9\xF0\x9F\x8E\xB2", {'a', 0xE9, 0xD83C, 0xDFB2}},
        {"stray continuation", "a\x80", {'a', 0xFFFD}},
        {"truncated sequence", "\xE7\x89", {0xFFFD, 0xFFFD}},
        {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"modified UTF-8 zero", std::string("\xC0\x80", 2), {0xFFFD, 0xFFFD}},
        {"embedded zero byte", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Back& c : backs)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Host::Utf8ToUtf16(c.utf8.data(), c.utf8.size()), c.units);
    }
    // A null pointer gives an empty result even when the length passed with it is not zero, so the
    // length must not be trusted first.
    EXPECT_TRUE(Host::Utf8ToUtf16(nullptr, 5).empty());
    EXPECT_EQ(Host::Utf16ToUtf8(nullptr, 5), "");
}

TEST(DesktopBridgeTest, VersionTextIsCutToFitAndNullKeepsIt)
{
    // The version text is a static shared by the whole process. It is saved here and copied back
    // at the end so that other tests find the text they expect.
    char saved[sizeof(Vantor3D::CAppEngine::m_strVersion)];
    memcpy(saved, Vantor3D::CAppEngine::m_strVersion, sizeof(saved));
    // Depends on the initial text still being in place, so a test that changes it has to restore
    // it as this one does.
    EXPECT_STREQ(Vantor3D::CAppEngine::m_strVersion, "Version");
    SetAppVersionText(std::string(200, 'v').c_str());
    // Of the 200 characters 31 remain, followed by the terminator.
    EXPECT_EQ(std::string(Vantor3D::CAppEngine::m_strVersion), std::string(31, 'v'));
    SetAppVersionText(nullptr);
    // Null means no new text, so the previous version stays instead of being cleared.
    EXPECT_EQ(std::string(Vantor3D::CAppEngine::m_strVersion), std::string(31, 'v'));
    SetAppVersionText("2.1.0");
    EXPECT_STREQ(Vantor3D::CAppEngine::m_strVersion, "2.1.0");
    // The checks above are EXPECTs, which do not leave the function on failure, so this restore is
    // reached even when one of them fails.
    memcpy(Vantor3D::CAppEngine::m_strVersion, saved, sizeof(saved));
}

// Gives a test its own directory with a fake xdg-open in bin and an empty directory beside it.
// Tests choose between them through PATH, and the fake records how it was called.
class OpenUrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests of this fixture do not see each other's
        // records.
        m_dir = std::string(V3D_BINARY_DIR) + "/test-bridge/" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A record left by an earlier run would satisfy WaitForRecord at once, or break the checks
        // that nothing was opened.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir + "/bin");
        std::filesystem::create_directories(m_dir + "/empty");
        m_record = m_dir + "/opened.txt";
        // A stand-in opener that writes its argument count and arguments, one a line.
        std::string opener = m_dir + "/bin/xdg-open";
        std::ofstream script(opener);
        // printf reuses its format for every argument, so the count and then the arguments land on
        // separate lines. The text goes to a .part file that is renamed when complete, so a
        // waiting test never reads half a record. mv has an absolute path because the tests reduce
        // PATH to one directory.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << m_record << ".part\"\n"
               << "/bin/mv \"" << m_record << ".part\" \"" << m_record << "\"\n";
        // Closing flushes the script and releases it for writing. Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        chmod(opener.c_str(), 0755);
    }

    // The opener's record, once it has been written (empty if it never is).
    std::vector<std::string> WaitForRecord() const
    {
        // The opener is a separate process and may write its record after the call has returned.
        // Polling lasts at most 500 x 10 ms, about 5 seconds, and then the missing file reads as
        // no lines.
        for (int i = 0; i < 500 && !std::filesystem::exists(m_record); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::ifstream in(m_record);
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }

    CScopedTestResource m_res;
    std::string m_dir;
    std::string m_record;
};

TEST_F(OpenUrlTest, PassesTheAddressAsOneArgumentWithNoShell)
{
    // PATH is replaced, not extended, so a real xdg-open on the machine cannot be started by the
    // test.
    CScopedEnv path("PATH", (m_dir + "/bin").c_str());
    // The address holds a space, a semicolon, both forms of command substitution and both quotes.
    // A shell anywhere on the way would split it or run the touch commands.
    const std::string address = "https://example.com/a b;touch pwned$(touch pwned2)`touch pwned3`'\"";
    ASSERT_TRUE(Host::JniHelper::DesktopOpenUrl(address.c_str()));
    std::vector<std::string> lines = WaitForRecord();
    // One argument gives two lines, the count and the address. Splitting at the space would give
    // more lines and a count above 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], address);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
    EXPECT_FALSE(std::filesystem::exists("pwned3"));
    EXPECT_TRUE(m_res->HasLog("opened"));
}

TEST_F(OpenUrlTest, TheControllerOpensThroughTheSameAnswer)
{
    CScopedEnv path("PATH", (m_dir + "/bin").c_str());
    // The scheme is matched without regard to case, and the address reaches the opener unchanged,
    // not lowered. A null extra does not prevent opening.
    EXPECT_TRUE(CGameController::OpenURL("HTTPS://EXAMPLE.COM/", nullptr));
    std::vector<std::string> lines = WaitForRecord();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "HTTPS://EXAMPLE.COM/");
}

TEST_F(OpenUrlTest, RefusesWhatIsNotAWebOrMailAddress)
{
    CScopedEnv path("PATH", (m_dir + "/bin").c_str());
    // Refused are other schemes, local paths, text that xdg-open would read as an option, a scheme
    // with nothing after it, and leading spaces before a valid address.
    const char* refused[] = {"file:///etc/passwd", "--help", "-h", "", "javascript:alert(1)",
                             "http://", "/usr/bin/xterm", "ftp://example.com", "  https://x"};
    for (const char* url : refused)
    {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Host::JniHelper::DesktopOpenUrl(url));
    }
    EXPECT_FALSE(Host::JniHelper::DesktopOpenUrl(nullptr));
    EXPECT_FALSE(CGameController::OpenURL(nullptr, "extra"));
    EXPECT_FALSE(std::filesystem::exists(m_record));
    EXPECT_TRUE(m_res->HasLog("refused"));
}

TEST_F(OpenUrlTest, NoOpenerInstalledIsAFalse)
{
    // The search path holds no xdg-open, so the launch itself fails. The caller must learn this
    // through the return value and not get true for a process that never started.
    CScopedEnv path("PATH", (m_dir + "/empty").c_str());
    EXPECT_FALSE(Host::JniHelper::DesktopOpenUrl("https://example.com/"));
    EXPECT_TRUE(m_res->HasLog("failed"));
}

TEST(DesktopControllerTest, AnswersTheActivityMethodsWithoutAJvm)
{
    CScopedTestResource res;
    // Inside a JVM the same calls would go to the Java activity, and the desktop answers checked
    // below would not be reached, so the test stops here.
    ASSERT_FALSE(Host::JniHelper::IsInJvm());
    CScopedEnv all("LC_ALL", nullptr);
    CScopedEnv messages("LC_MESSAGES", nullptr);
    CScopedEnv lang("LANG", "zh_CN.UTF-8");
    IController* controller = CreateDiceController();
    EXPECT_EQ(controller->GetLocaleCountry(), "CN");
    controller->PostInitApp();
    EXPECT_TRUE(res->HasLog("postInitAppJNI"));
    EXPECT_TRUE(res->HasLog("doMethodJNI: postInitAppJNI"));
    CGameController::SetSendGAI("Main");
    CGameController::SetSendGAI("Dice-Normal");
    std::vector<std::string> screens;
    for (const std::string& line : res->m_vLog)
    {
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // prefix is 18 characters long, hence substr(18).
        if (line.rfind("analytics screen: ", 0) == 0)
        {
            screens.push_back(line.substr(18));
        }
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"Main", "Dice-Normal"}));
    // Methods the activity does not have.
    EXPECT_EQ(getStringJNI("noSuchMethodJNI"), "");
    EXPECT_FALSE(isParamStrJNI("noSuchMethodJNI", "a", "b"));
    // An unknown method name is logged like a known one and nothing else is expected of it, while
    // the string and bool helpers answer "" and false.
    doMethodJNI("noSuchMethodJNI");
    EXPECT_TRUE(res->HasLog("doMethodJNI: noSuchMethodJNI"));
    // The unused slots keep the interface's answers.
    EXPECT_EQ(controller->GetDeviceName(), "device-name");
    EXPECT_EQ(controller->SetOrientation(DEVICE_ORIENTATION_PORTRAIT), 0);
    delete controller;
}

TEST(DesktopControllerTest, TheInterfaceDefaultsAreThoseOfAPhoneInTaiwan)
{
    // The base class can be created on its own. Its "TW" differs from the "CN" the dice controller
    // gave above, which shows that the controller really overrides the country.
    IController plain;
    EXPECT_EQ(plain.GetLocaleCountry(), "TW");
    EXPECT_EQ(plain.GetDeviceName(), "device-name");
    EXPECT_EQ(plain.SetOrientation(DEVICE_ORIENTATION_LANDSCAPE_LEFT), 0);
}

} // namespace
