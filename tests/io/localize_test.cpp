/*
 * Tests the string table that CLocalizeFile builds from .strings text, and the URI helpers. Parser
 * tests feed a stream straight to LoadFile_string, while the package tests go through
 * LoadLanguage, which finds the text in a tar file or as loose files below
 * CDirectory::m_strPathCurrent. Most checks pair the number of entries loaded with a lookup, and a
 * lookup that finds nothing returns the key itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/directory.h"
#include "engine/io/localize.h"
#include "engine/io/stream.h"
#include "tests/io/io_test_util.h"

using Vantor3D::CDirectory;
using Vantor3D::CLocalizeFile;
using iotest::CTextStream;

namespace
{

std::string FixturePath(const char* name)
{
    // The fixtures stay in the source tree, so the path does not depend on the folder the test is
    // started in.
    return std::string(V3D_SOURCE_DIR) + "/tests/fixtures/io/" + name;
}

} // namespace

TEST(Localize, AppleStyleStringsFileLoads)
{
    Vantor3D::CIOmemory data(0);
    ASSERT_TRUE(data.FileOpen(FixturePath("Localizable.strings").c_str(), "rb"));
    CLocalizeFile table("none.tar", ".lproj/Localizable.strings");
    // Ten different keys plus a second PLAY make 11. The table keeps both, and the lookup below
    // returns the first.
    EXPECT_EQ(table.LoadFile_string(data), 11);
    struct SCase
    {
        const char* key;
        const char* value;
    };
    // EMPTY has an entry and yields its empty value, while NOT_THERE and the lower-case "play"
    // have none and yield the key. Lookups are case-sensitive.
    const SCase cases[] = {
        {"MAIN_TITLE", "Dice Bowl"},
        {"PLAY", "Play"},
        {"HELP", "Help"},
        {"SOUND_ON", "Sound: on"},
        {"HELP_TEXT", "Touch the table to \"pick up\" the dice.\nFling them!\tGood luck."},
        {"PATH", "C:\\dice\\bowl"},
        {"URL", "http://example.com/dice"},
        {"ODD_ESCAPE", "ab"},
        {"UNICODE", "骰子 – Würfel"},
        {"EMPTY", ""},
        {"NOT_THERE", "NOT_THERE"},
        {"play", "play"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(table.LocalizedString(c.key), c.value) << c.key;
    }
    EXPECT_EQ(table.GetDictionary().back().m_strValue, "Second play") << "duplicates are kept";
}

TEST(Localize, ParserStates)
{
    struct SCase
    {
        const char* text;
        int pairs;
        const char* key;
        const char* value;
    };
    // A pair needs a key, an equals sign and a value. A string before the equals sign does not
    // replace the key, so "a" "b" = "c" stores a. A slash that opens no comment swallows the next
    // character: "/=" loses the equals sign, "/x=" keeps it. The end of the text closes an open
    // value, and an unknown escape such as \q vanishes with its letter.
    const SCase cases[] = {
        {"\"a\"=\"1\";\"b\"=\"2\";", 2, "b", "2"},
        {"\"a\" = \"1\"", 1, "a", "1"},
        {"\"a\" \"b\" = \"c\";", 1, "a", "c"},
        {"\"a\" ; \"b\";", 0, "a", "a"},
        {"\"a\" = ", 0, "a", "a"},
        {"\"a\" = \"unterminated", 1, "a", "unterminated"},
        {"\"k\" /= \"v\"", 0, "k", "k"},
        {"\"k\" /x= \"v\"", 1, "k", "v"},
        {"\"k\" = /* \"no\" */ \"v\"", 1, "k", "v"},
        {"\"k\" // = \"no\"\n = \"v\"", 1, "k", "v"},
        {"\"k\" = \"v//not a comment\"", 1, "k", "v//not a comment"},
        {"\"k\" = \"a\\\\b\\\"c\\n\\td\\qe\"", 1, "k", "a\\b\"c\n\tde"},
        {"\"k\" = \"ends in backslash\\", 1, "k", "ends in backslash"},
        {"\xEF\xBB\xBF\"k\" = \"bom\"", 1, "k", "bom"},
        {"/* unclosed \"k\" = \"v\"", 0, "k", "k"},
        {"", 0, "k", "k"},
    };
    for (const SCase& c : cases)
    {
        CTextStream in(c.text);
        CLocalizeFile table("none.tar", ".strings");
        EXPECT_EQ(table.LoadFile_string(in), c.pairs) << c.text;
        EXPECT_EQ(table.LocalizedString(c.key), c.value) << c.text;
    }
}

TEST(Localize, ReadFormatStringStopsAfterTheClosingQuote)
{
    CTextStream in("tab\\there\" rest");
    // The stream has to stand behind the opening quote already. The closing quote is consumed, and
    // the blank after it is left for the caller.
    EXPECT_EQ(CLocalizeFile::ReadFormatString(in), "tab\there");
    EXPECT_EQ(in.Rest(), " rest");
}

class LocalizePackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strSaved = CDirectory::m_strPathCurrent;
        CDirectory::m_strPathCurrent = ".";
        std::string src = m_dir / "src";
        ASSERT_EQ(system(("mkdir -p '" + src + "/en.lproj' '" + src + "/zh-Hant.lproj'").c_str()), 0);
        // English has two entries and zh-Hant one, so the count returned by a load tells which
        // language was read.
        ASSERT_TRUE(iotest::WriteFile(src + "/en.lproj/Localizable.strings",
                                      "\"PLAY\" = \"Play\"; \"HELP\" = \"Help\";"));
        ASSERT_TRUE(iotest::WriteFile(src + "/zh-Hant.lproj/Localizable.strings", "\"PLAY\" = \"開始\";"));
        m_strTar = m_dir / "dice_local.tar";
        // tar runs inside src, so the entries are named en.lproj/... without a leading folder.
        ASSERT_TRUE(iotest::Run(src, "tar -cf '" + m_strTar + "' en.lproj zh-Hant.lproj"));
    }
    void TearDown() override { CDirectory::m_strPathCurrent = m_strSaved; }

    iotest::CScratchDir m_dir;
    std::string m_strTar;
    std::string m_strSaved;
};

TEST_F(LocalizePackageTest, LanguagesAndTheEnglishFallback)
{
    CLocalizeFile table(m_strTar.c_str(), ".lproj/Localizable.strings");
    struct SCase
    {
        const char* code;
        int pairs;
        const char* play;
    };
    // Codes must match exactly: "zh-hant" finds nothing and falls back to English, as "fr" and
    // null do.
    const SCase cases[] = {
        {"zh-Hant", 1, "開始"},
        {"fr", 2, "Play"},
        {nullptr, 2, "Play"},
        {"en", 2, "Play"},
        {"zh-hant", 2, "Play"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(table.LoadLanguage(c.code), c.pairs) << (c.code ? c.code : "null");
        EXPECT_EQ(table.LocalizedString("PLAY"), c.play) << (c.code ? c.code : "null");
    }
    // Each load replaces the whole table.
    table.LoadLanguage("zh-Hant");
    // English does have HELP, but the fallback works for a whole language and not for a single
    // key.
    EXPECT_EQ(table.LocalizedString("HELP"), "HELP");
}

TEST_F(LocalizePackageTest, LooseFilesAnswerWithoutAPackage)
{
    // Loose files are looked up below the current folder, so src takes the place of the package.
    CDirectory::m_strPathCurrent = m_dir / "src";
    CLocalizeFile table((m_dir / "missing.tar").c_str(), ".lproj/Localizable.strings");
    EXPECT_EQ(table.LoadLanguage("zh-Hant"), 1);
    EXPECT_EQ(table.LocalizedString("PLAY"), "開始");
    EXPECT_EQ(table.LoadLanguage("de"), 2);

    CDirectory::m_strPathCurrent = m_dir.Path();
    // One level higher there is no en.lproj either. A load that finds nothing still empties the
    // table.
    EXPECT_EQ(table.LoadLanguage("de"), 0);
    EXPECT_TRUE(table.GetDictionary().empty());
    EXPECT_EQ(table.LocalizedString("PLAY"), "PLAY");
}

TEST(Uri, EncodeAndDecode)
{
    // The second argument is written for a blank; with 0 the blank becomes %20.
    EXPECT_EQ(Vantor3D::UriEncode("a b-c", '+'), "a+b%2Dc");
    EXPECT_EQ(Vantor3D::UriDecode("a+b%2Dc"), "a b-c");
    struct SCase
    {
        const char* in;
        const char* out;
    };
    // An escape without two hex digits stays as text, and decoding goes on with the next
    // character: in "%%41" the first sign is kept and %41 becomes A.
    const SCase decode[] = {
        {"%41%4a%4A", "AJJ"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz%", "%zz%"},
        {"%%41", "%A"},
        {"+%20+", "   "},
        {"", ""},
    };
    for (const SCase& c : decode)
    {
        EXPECT_EQ(Vantor3D::UriDecode(c.in), c.out) << c.in;
    }
    EXPECT_EQ(Vantor3D::UriEncode("a b", 0), "a%20b");
    // Only ASCII letters and digits stay as they are, so even characters that URIs allow are
    // escaped.
    EXPECT_EQ(Vantor3D::UriEncode("Az09_.~/", '+'), "Az09%5F%2E%7E%2F");
    EXPECT_EQ(Vantor3D::UriEncode("\xE9\x00", '+'), "%E9");
    std::string bytes;
    for (int i = 0; i < 256; ++i)
    {
        bytes += static_cast<char>(i);
    }
    // All byte values must survive, including zero, '%' and '+'. An unescaped '+' would come back
    // as a blank.
    EXPECT_EQ(Vantor3D::UriDecode(Vantor3D::UriEncode(bytes, 0)), bytes);
}
