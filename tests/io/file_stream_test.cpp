/*
 * Exercises CIOfile on real files and the path functions of CIOfile and CDirectory. Tests that
 * need files work in a scratch folder of their own, and where one stream writes and a later step
 * reads, an inner block ends the writer first. The directory tests share the static
 * CDirectory::m_strPathCurrent, so a fixture saves and restores it around them. The last test
 * sends the same scan calls to a file and to a memory stream and compares the outcomes, which ties
 * the C library's scanning to the engine's own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/io/directory.h"
#include "engine/io/stream.h"
#include "tests/io/io_test_util.h"

using Vantor3D::CDirectory;
using Vantor3D::CIOfile;

TEST(FileStream, WritesAndReadsBack)
{
    iotest::CScratchDir dir;
    std::string path = dir / "save.bin";
    {
        // The block destroys the writer, so its buffered bytes are in the file before the reader
        // opens it.
        CIOfile out;
        ASSERT_TRUE(out.FileOpen(path.c_str(), "wb"));
        EXPECT_TRUE(out.IsValid());
        EXPECT_EQ(out.FilePrintF("%s %d", "count", 3), 7);
        EXPECT_TRUE(out.WriteLengthString("name"));
        out.WriteUID("abcd", '\'');
    }
    CIOfile in;
    ASSERT_TRUE(in.FileOpen(path.c_str(), "rb"));
    // The terms follow the writing order: "count 3" is 7 bytes, the length prefix 2, "name" with
    // its terminating zero 5, and the UID 6, being four characters between two quotes.
    EXPECT_EQ(in.FileSize(), 7 + 2 + 5 + 6);
    EXPECT_EQ(in.FileTell(), 0) << "FileSize keeps the position";
    char token[256];
    int count = 0;
    EXPECT_EQ(in.FileScan_str(token), 1);
    EXPECT_STREQ(token, "count");
    // The scan must stop right behind the digit 3. Taking a byte of the binary length that follows
    // would make ReadLengthString start at the wrong place.
    EXPECT_EQ(in.FileScan_int(&count), 1);
    EXPECT_EQ(count, 3);
    char name[8];
    EXPECT_EQ(in.ReadLengthString(name, sizeof(name)), 5);
    EXPECT_STREQ(name, "name");
    // The first character lands in the lowest byte: 'a' is 0x61 and stands rightmost, 'd' is 0x64
    // and stands leftmost.
    EXPECT_EQ(in.ReadUID('\''), 0x64636261u);
    EXPECT_EQ(in.FileGetC(), -1);
    EXPECT_TRUE(in.FileEOF());
    EXPECT_EQ(in.FileClose(), 0);
    EXPECT_EQ(in.FileClose(), -1);
    EXPECT_FALSE(in.IsValid());
}

TEST(FileStream, ScannerSlotsUseTheLibraryFormats)
{
    iotest::CScratchDir dir;
    std::string path = dir / "numbers.txt";
    // The scans below consume this text strictly in order, so adding or dropping a number shifts
    // every later expectation.
    ASSERT_TRUE(iotest::WriteFile(path, "0x1F 017 -4 5 6 1 2 3 1.5 2 3 4 5 6 " + std::string(300, 't')));
    CIOfile in;
    ASSERT_TRUE(in.FileOpen(path.c_str(), "r"));
    int a = 0;
    int b = 0;
    int c = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    // FileScan_i takes the base from the prefix: 0x1F gives 31 and the octal 017 gives 15.
    // FileScan_int reads decimal only.
    EXPECT_EQ(in.FileScan_i(&a), 1);
    EXPECT_EQ(a, 31);
    EXPECT_EQ(in.FileScan_i(&a), 1);
    EXPECT_EQ(a, 15);
    EXPECT_EQ(in.FileScan_int(&a), 1);
    EXPECT_EQ(in.FileScan_int2(&a, &b), 2);
    EXPECT_EQ(in.FileScan_int3(&a, &b, &c), 3);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(in.FileScan_float(&x), 1);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_EQ(in.FileScan_float2(&x, &y), 2);
    EXPECT_EQ(in.FileScan_float3(&x, &y, &z), 3);
    EXPECT_FLOAT_EQ(z, 6.0f);
    char token[256 + 8];
    memset(token, '#', sizeof(token));
    // Of the 300 letters 255 are stored, plus the terminating zero in token[255]. The '#' in
    // token[256] shows that nothing is written beyond 256 bytes, so callers need a buffer of that
    // size.
    EXPECT_EQ(in.FileScan_str(token), 1);
    EXPECT_EQ(strlen(token), 255u);
    EXPECT_EQ(token[256], '#');
}

TEST(FileStream, ClosedStreamRefusesEverything)
{
    CIOfile none;
    char buf[8];
    int i = 0;
    float f = 0;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.FileSize(), 0);
    EXPECT_EQ(none.FileRead(buf, 1, 8), 0u);
    EXPECT_EQ(none.FileWrite(buf, 1, 8), 0u);
    EXPECT_EQ(none.FileGetC(), -1);
    EXPECT_EQ(none.FileGetS(buf, sizeof(buf)), nullptr);
    EXPECT_EQ(none.FileScan_str(buf), -1);
    EXPECT_EQ(none.FileScan_int(&i), -1);
    EXPECT_EQ(none.FileScan_float(&f), -1);
    EXPECT_EQ(none.FileSeek(0, 0), -1);
    // A closed stream reports its end, so a loop that reads until FileEOF stops at once.
    EXPECT_TRUE(none.FileEOF());
    EXPECT_FALSE(none.PrintLog("dropped %d", 1));
}

TEST(FileStream, OpeningForReadNeedsAnExistingRegularFile)
{
    iotest::CScratchDir dir;
    CIOfile in;
    EXPECT_FALSE(in.FileOpen((dir / "missing").c_str(), "rb"));
    // On Linux fopen can open a folder for reading, so a successful fopen alone would not give
    // this result.
    EXPECT_FALSE(in.FileOpen(dir.Path().c_str(), "rb"));
    EXPECT_FALSE(in.FileOpen("", "rb"));
    EXPECT_FALSE(in.FileOpen(nullptr, "rb"));
    EXPECT_FALSE(in.FileOpen((dir / "no-such-dir/x").c_str(), "wb"));
    // The folder exists and could take the file, yet the call reports false and the shared m_ioLog
    // stays closed.
    EXPECT_FALSE(CIOfile::CreateLogFile((dir / "log.txt").c_str(), "w"));
    EXPECT_FALSE(CIOfile::m_ioLog.IsValid());
}

TEST(FileStream, PrintLogCutsLongLines)
{
    iotest::CScratchDir dir;
    std::string path = dir / "log.txt";
    {
        CIOfile log;
        ASSERT_TRUE(log.FileOpen(path.c_str(), "w"));
        EXPECT_TRUE(log.PrintLog("%s", std::string(400, 'l').c_str()));
    }
    // Of the 400 characters passed in, only a cut line arrives, 259 bytes in the whole file.
    EXPECT_EQ(iotest::ReadWhole(path).size(), 259u);
}

TEST(FileStream, PathHelpers)
{
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "f.txt", "x"));
    EXPECT_TRUE(CIOfile::IsFileExisted((dir / "f.txt").c_str(), false));
    EXPECT_FALSE(CIOfile::IsFileExisted(dir.Path().c_str(), false));
    EXPECT_FALSE(CIOfile::IsFileExisted((dir / "none").c_str(), true));
    EXPECT_EQ(CIOfile::GetFileStatMode(nullptr, true), 0u);
    EXPECT_EQ(CIOfile::GetFileStatMode("", true), 0u);
    // A folder has a non-zero mode although IsFileExisted does not count it as a file; zero is the
    // answer for null and empty names.
    EXPECT_NE(CIOfile::GetFileStatMode(dir.Path().c_str(), false), 0u);

    const char* path = "tex/wood.png";
    // The result points into the argument at the dot itself, index 8 here, so it lives only as
    // long as the caller's string.
    EXPECT_EQ(CIOfile::GetExtension(path), path + 8);
    EXPECT_EQ(CIOfile::GetExtension("noext"), nullptr);
    EXPECT_EQ(CIOfile::GetExtension(nullptr), nullptr);

    struct SCase
    {
        const char* path;
        const char* ext;
        const char* result;
    };
    // Only the last extension is exchanged, and one is appended where none exists. A name that
    // starts with its only dot, such as ".pvr", counts as having none.
    const SCase cases[] = {
        {"tex/wood.png", ".pvr", "tex/wood.pvr"},
        {"wood", ".pvr", "wood.pvr"},
        {".pvr", ".ana", ".pvr.ana"},
        {"a.b.c", ".d", "a.b.d"},
        {nullptr, ".pvr", ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CIOfile::ReplaceExtension(c.path, c.ext), c.result) << (c.path ? c.path : "null");
    }

    std::string s = "a\\b\\c";
    EXPECT_EQ(CIOfile::StringReplace(s, '\\', '/'), 2);
    EXPECT_EQ(s, "a/b/c");
    // The result counts changed characters, so replacing one by itself gives 0.
    EXPECT_EQ(CIOfile::StringReplace(s, '/', '/'), 0);
    // Only ASCII letters change. The two bytes of the UTF-8 letter in the middle must survive, or
    // the text would no longer be valid UTF-8.
    std::string mixed = "AbC-\xC3\x84Z";
    CIOfile::StringToLower(mixed);
    EXPECT_EQ(mixed, "abc-\xC3\x84z");
}

class DirectoryTest : public ::testing::Test
{
protected:
    // TearDown also runs after a failed ASSERT, so a broken test cannot leave its folder behind
    // for later ones.
    void SetUp() override { m_strSaved = CDirectory::m_strPathCurrent; }
    void TearDown() override { CDirectory::m_strPathCurrent = m_strSaved; }
    std::string m_strSaved;
};

TEST_F(DirectoryTest, FullNames)
{
    CDirectory::m_strPathCurrent = ".";
    struct SCase
    {
        const char* name;
        bool forward;
        const char* full;
    };
    // Names starting with a slash of either kind, "./" or ".\" get no prefix; "../up" and
    // ".hidden" do, so a leading dot alone does not decide. The slash conversion covers the joined
    // path, as ".\x\y" shows.
    const SCase cases[] = {
        {"data/a.txt", true, "./data/a.txt"},
        {"/x\\y", true, "/x/y"},
        {"x/y", false, ".\\x\\y"},
        {"./a", true, "./a"},
        {".\\a\\b", true, "./a/b"},
        {"\\abs", true, "/abs"},
        {"../up", true, "./../up"},
        {".hidden", true, "./.hidden"},
        {"", true, ""},
        {nullptr, true, ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CDirectory::GetFullname(c.name, c.forward), c.full) << (c.name ? c.name : "null");
    }
    CDirectory::m_strPathCurrent = "res";
    EXPECT_EQ(CDirectory::GetFullname("a", true), "res/a");
    CDirectory::m_strPathCurrent = "";
    EXPECT_EQ(CDirectory::GetFullname("a", true), "a") << "no current folder must not mean the root";
}

TEST_F(DirectoryTest, DirectoryParts)
{
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "layout.ui2", "x"));
    std::string out;
    EXPECT_TRUE(CDirectory::GetDirectory(dir.Path().c_str(), out));
    EXPECT_EQ(out, dir.Path());
    EXPECT_TRUE(CDirectory::GetDirectory((dir / "layout.ui2").c_str(), out));
    EXPECT_EQ(out, dir.Path());
    // The result tells whether the path exists, but out receives the parent folder even on
    // failure.
    EXPECT_FALSE(CDirectory::GetDirectory((dir / "missing.ui2").c_str(), out));
    EXPECT_EQ(out, dir.Path());
    // The cut is at the last separator of either kind, and the separators that remain are not
    // converted.
    EXPECT_FALSE(CDirectory::GetDirectory("a\\b/c\\missing", out));
    EXPECT_EQ(out, "a\\b/c");
    // Cutting here would leave an empty string, so the name stays whole, as it does without a
    // separator.
    EXPECT_FALSE(CDirectory::GetDirectory("/missing-at-root", out));
    EXPECT_EQ(out, "/missing-at-root");
    EXPECT_FALSE(CDirectory::GetDirectory("plain", out));
    EXPECT_EQ(out, "plain");
    // Saving and restoring through the same string, as the loaders do.
    CDirectory::m_strPathCurrent = dir / "layout.ui2";
    // The input pointer refers to the buffer of the output string. GetDirectory must be done with
    // the path, or hold a copy, before it assigns the result.
    EXPECT_TRUE(CDirectory::GetDirectory(CDirectory::m_strPathCurrent.c_str(), CDirectory::m_strPathCurrent));
    EXPECT_EQ(CDirectory::m_strPathCurrent, dir.Path());
}

TEST_F(DirectoryTest, TrimHelpers)
{
    std::string s = "./data_dice/phy/dice.phy";
    // The slash behind the prefix goes too, so the rest is a relative name.
    EXPECT_TRUE(CDirectory::TrimPrefixDir(s, "./data_dice"));
    EXPECT_EQ(s, "phy/dice.phy");
    EXPECT_FALSE(CDirectory::TrimPrefixDir(s, "ui"));
    EXPECT_FALSE(CDirectory::TrimPrefixDir(s, nullptr));
    std::string shortText = "ab";
    EXPECT_FALSE(CDirectory::TrimPrefixDir(shortText, "abc"));
    std::string folder = "dir/";
    EXPECT_TRUE(CDirectory::TrimPostfixDirSlash(folder, '/'));
    EXPECT_EQ(folder, "dir");
    EXPECT_FALSE(CDirectory::TrimPostfixDirSlash(folder, '/'));
    std::string empty;
    EXPECT_FALSE(CDirectory::TrimPostfixDirSlash(empty, '/'));
}

TEST(FileStream, LibraryScanAgreesWithTheEngineScannerOnWellFormedText)
{
    // The texts stop the scanners at different places: "0x1F" read as decimal gives 0 and stops at
    // the x, "-.25" has no integer at all, and "1 2 x" fills two of three integers.
    const char* texts[] = {"  -12abc", "0x1F", "017", "+42", "1.5e+2", "-.25", "2.5e-3", "+7", "3 4 5", "1 2 x"};
    iotest::CScratchDir dir;
    for (const char* text : texts)
    {
        std::string path = dir / "t.txt";
        ASSERT_TRUE(iotest::WriteFile(path, text));
        for (int op = 0; op < 4; ++op)
        {
            // The C library also reads hexadecimal floats; the engine's float rule does not.
            if (op == 2 && strstr(text, "0x"))
            {
                continue;
            }
            CIOfile file;
            ASSERT_TRUE(file.FileOpen(path.c_str(), "r"));
            iotest::CTextStream memory(text);
            Vantor3D::CIObasic* streams[] = {&file, &memory};
            std::string results[2];
            for (int s = 0; s < 2; ++s)
            {
                // Zeroed for each stream, so values that a failed scan leaves alone compare equal.
                int i[3] = {};
                float f[3] = {};
                int r = 0;
                switch (op)
                {
                case 0:
                    r = streams[s]->FileScan_int(&i[0]);
                    break;
                case 1:
                    r = streams[s]->FileScan_i(&i[0]);
                    break;
                case 2:
                    r = streams[s]->FileScan_float(&f[0]);
                    break;
                default:
                    r = streams[s]->FileScan_int3(&i[0], &i[1], &i[2]);
                    break;
                }
                char line[128];
                // The return value is part of the line, so a scan that failed differs from one
                // that read a zero.
                snprintf(line, sizeof(line), "%d %d %d %d %g", r, i[0], i[1], i[2], f[0]);
                results[s] = line;
            }
            EXPECT_EQ(results[0], results[1]) << text << " op " << op;
        }
    }
}
