/*
 * Checks CIOgz against the real gzip tool in both directions, and its handling of plain, cut, tiny
 * and empty files. Tests write a file into a scratch folder, let a shell command pack or unpack
 * it, and compare sizes, positions and bytles with the known text. IsDirect separates a file that
 * is read as it stands from one that is decompressed. The last test runs one parsing loop over
 * compressed text and over a memory stream and expects identical results.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/io/gzip.h"
#include "engine/io/stream.h"
#include "tests/io/io_test_util.h"

using Vantor3D::CIOgz;

namespace
{

// Without a line feed at the end, the text also covers a last line that is closed only by the end
// of the data.
const char kText[] = "*SOUND 'roll' \"roll.wav\" 0.5\n*SOUND 'knok' \"knock.wav\" 1\nlast line without end";

} // namespace

TEST(Gzip, ReadsAFileWrittenByGzip)
{
    iotest::CScratchDir dir;
    // The pattern makes the body much longer than a few reads, and its letters depend on their
    // position, so a wrong offset shows.
    std::string body = std::string(kText) + "\n" + iotest::Pattern(100000, 3);
    ASSERT_TRUE(iotest::WriteFile(dir / "effect.txt", body));
    ASSERT_TRUE(iotest::Run(dir.Path(), "gzip -9 -k effect.txt"));

    CIOgz gz;
    ASSERT_TRUE(gz.FileOpen((dir / "effect.txt.gz").c_str(), "rb"));
    EXPECT_TRUE(gz.IsValid());
    EXPECT_FALSE(gz.IsDirect());
    // The last four bytes of a gzip file hold the unpacked size modulo 2^32. Asking for it must
    // not move the position, since the next read expects the first line.
    EXPECT_EQ(gz.FileSize(), static_cast<long>(body.size())) << "the trailer's size";
    char line[64];
    ASSERT_NE(gz.FileGetS(line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "*SOUND 'roll' \"roll.wav\" 0.5\n");
    // Positions count unpacked bytes: the first line is 28 characters and a line feed.
    EXPECT_EQ(gz.FileTell(), 29);
    EXPECT_EQ(gz.FileGetC(), '*');
    EXPECT_EQ(gz.FileUngetC('*'), '*');
    EXPECT_EQ(gz.FileGetC(), '*');
    gz.FileRewind();
    char head[6] = {};
    EXPECT_EQ(gz.FileRead(head, 1, 5), 5u);
    EXPECT_STREQ(head, "*SOUN");
    EXPECT_EQ(gz.FileSeek(100, 0), 0);
    EXPECT_EQ(gz.FileTell(), 100);
    // Relative seeks start at the current unpacked position: 100 - 10 = 90. zlib goes backwards by
    // unpacking again from the start.
    EXPECT_EQ(gz.FileSeek(-10, 1), 0);
    EXPECT_EQ(gz.FileTell(), 90);
    EXPECT_NE(gz.FileSeek(0, 2), 0) << "no seeking from the end of compressed data";

    // The usual way in: the whole file into a memory stream.
    gz.FileRewind();
    Vantor3D::CIOmemory memory(0);
    // Size 0 asks for the whole source from its current position, and a short read stores nothing,
    // hence the rewind before it.
    EXPECT_EQ(memory.LoadData(gz, 0, 0), body.size());
    EXPECT_EQ(iotest::Str(memory), body);
    // The read past the end has to come first, because zlib reports the end only after a read has
    // tried to pass it.
    EXPECT_EQ(gz.FileGetC(), -1);
    EXPECT_TRUE(gz.FileEOF());
    EXPECT_EQ(gz.FileClose(), 0);
    EXPECT_FALSE(gz.IsValid());
}

TEST(Gzip, ScansCompressedText)
{
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "t.txt", kText));
    ASSERT_TRUE(iotest::Run(dir.Path(), "gzip t.txt"));
    CIOgz gz;
    ASSERT_TRUE(gz.FileOpen((dir / "t.txt.gz").c_str(), "rb"));
    char token[256];
    ASSERT_EQ(gz.FileScan_str(token), 1);
    EXPECT_STREQ(token, "*SOUND");
    // ReadUID skips the blank and takes the text between the quotes, first character lowest: 'r'
    // is 0x72, 'o' 0x6F, 'l' 0x6C.
    EXPECT_EQ(gz.ReadUID('\''), 0x6C6C6F72u);
    char name[256];
    gz.ReadName(name, '"');
    EXPECT_STREQ(name, "roll.wav");
    float volume = 0;
    EXPECT_EQ(gz.FileScan_float(&volume), 1);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    ASSERT_EQ(gz.FileScan_str(token), 1);
    EXPECT_EQ(gz.ReadUID('\''), 0x6B6F6E6Bu);
    gz.ReadName(name, '"');
    int one = 0;
    EXPECT_EQ(gz.FileScan_int(&one), 1);
    EXPECT_EQ(one, 1);
}

TEST(Gzip, PlainFileIsReadThroughTheCLibrary)
{
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "plain.txt", kText));
    CIOgz gz;
    ASSERT_TRUE(gz.FileOpen((dir / "plain.txt").c_str(), "rb"));
    // The file does not start with a gzip header, so its bytes are passed through unchanged.
    EXPECT_TRUE(gz.IsDirect());
    EXPECT_TRUE(gz.IsValid());
    EXPECT_EQ(gz.FileSize(), static_cast<long>(sizeof(kText) - 1));
    EXPECT_EQ(gz.FileTell(), 0);
    char token[256];
    ASSERT_EQ(gz.FileScan_str(token), 1);
    EXPECT_STREQ(token, "*SOUND");
    gz.FileRewind();
    Vantor3D::CIOmemory memory(0);
    // LoadData works on a direct stream just as on a packed one, so callers need not know which
    // kind they opened.
    EXPECT_EQ(memory.LoadData(gz, 0, 0), sizeof(kText) - 1);
    EXPECT_EQ(iotest::Str(memory), kText);
    EXPECT_EQ(gz.FileClose(), 0);
    EXPECT_FALSE(gz.IsValid());
}

TEST(Gzip, WritesWhatGzipReads)
{
    iotest::CScratchDir dir;
    std::string path = dir / "out.gz";
    {
        // The stream must end before gzip runs, because the last packed bytes and the trailer are
        // written on closing.
        CIOgz gz;
        ASSERT_TRUE(gz.FileOpen(path.c_str(), "wb"));
        EXPECT_FALSE(gz.IsDirect());
        EXPECT_EQ(gz.FileWrite(kText, 1, sizeof(kText) - 1), sizeof(kText) - 1);
    }
    // gzip verifies checksum and length and exits with an error on a mismatch, so Run also tests
    // the trailer.
    ASSERT_TRUE(iotest::Run(dir.Path(), "gzip -dc out.gz > back.txt"));
    EXPECT_EQ(iotest::ReadWhole(dir / "back.txt"), kText);
    CIOgz again;
    ASSERT_TRUE(again.FileOpen(path.c_str(), "rb"));
    EXPECT_EQ(again.FileSize(), static_cast<long>(sizeof(kText) - 1));
}

TEST(Gzip, MissingAndDamagedFiles)
{
    iotest::CScratchDir dir;
    CIOgz gz;
    EXPECT_FALSE(gz.FileOpen((dir / "missing.gz").c_str(), "rb"));
    EXPECT_FALSE(gz.IsValid());
    EXPECT_FALSE(gz.FileOpen("", "rb"));

    std::string body = iotest::Noise(50000, 9);
    ASSERT_TRUE(iotest::WriteFile(dir / "cut", body));
    // The noise hardly shrinks, so 2000 bytes hold only a small part of the 50000. The header
    // survives the cut, but the trailer is lost.
    ASSERT_TRUE(iotest::Run(dir.Path(), "gzip cut && head -c 2000 cut.gz > cut2.gz"));
    ASSERT_TRUE(gz.FileOpen((dir / "cut2.gz").c_str(), "rb"));
    EXPECT_FALSE(gz.IsDirect());
    std::string got;
    char chunk[4096];
    // Thirteen reads of 4096 bytes would cover the whole body; the limit ends the test if FileRead
    // never returns 0.
    for (int i = 0; i < 100; ++i)
    {
        unsigned n = gz.FileRead(chunk, 1, sizeof(chunk));
        if (n == 0)
        {
            break;
        }
        // An error code of -1 turned into unsigned would be huge, and append would then read far
        // beyond chunk.
        ASSERT_LE(n, sizeof(chunk));
        got.append(chunk, n);
    }
    EXPECT_LT(got.size(), body.size());
    EXPECT_EQ(got, body.substr(0, got.size())) << "what zlib could decode is the file's start";

    ASSERT_TRUE(iotest::WriteFile(dir / "tiny", "ab"));
    // The same object is opened again without FileClose, so FileOpen has to replace the earlier
    // stream.
    ASSERT_TRUE(gz.FileOpen((dir / "tiny").c_str(), "rb"));
    EXPECT_TRUE(gz.IsDirect());
    EXPECT_EQ(gz.FileSize(), 2);
    ASSERT_TRUE(iotest::WriteFile(dir / "empty", ""));
    ASSERT_TRUE(gz.FileOpen((dir / "empty").c_str(), "rb"));
    EXPECT_EQ(gz.FileSize(), 0);
    EXPECT_EQ(gz.FileGetC(), -1);
}

TEST(Gzip, CompressedScanMatchesTheMemoryScan)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
    {
        // For i = 200 the line starts with *KEY4 'id0' 100 0x2F 200.25e-1, which reads back as
        // 100, 47 and 20.025.
        text += "*KEY" + std::to_string(i % 7) + " 'id" + std::to_string(i % 10) + "' " + std::to_string(i * 3 - 500) +
                " 0x" + std::to_string(i % 9) + "F " + std::to_string(i) + ".25e-1 \"a name " + std::to_string(i) +
                "\" // note\n";
    }
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "scan.txt", text));
    ASSERT_TRUE(iotest::Run(dir.Path(), "gzip scan.txt"));
    CIOgz gz;
    ASSERT_TRUE(gz.FileOpen((dir / "scan.txt.gz").c_str(), "rb"));
    ASSERT_FALSE(gz.IsDirect());
    iotest::CTextStream memory(text);
    Vantor3D::CIObasic* streams[] = {&gz, &memory};
    std::vector<std::string> seen[2];
    for (int s = 0; s < 2; ++s)
    {
        Vantor3D::CIObasic& in = *streams[s];
        char token[256];
        char name[256];
        while (in.FileScan_str(token) == 1)
        {
            int number = 0;
            int flags = 0;
            float real = 0;
            unsigned id = in.ReadUID('\'');
            int n = in.FileScan_int(&number);
            int f = in.FileScan_i(&flags);
            int r = in.FileScan_float(&real);
            in.ReadName(name, '"');
            char comment[256];
            in.FileScan_str(comment);
            // The token just read is the "//", and CheckRemark drops the rest of the line.
            // Otherwise "note" would be taken as the next key, and one left over at the end would
            // add a 401st round.
            in.CheckRemark(comment);
            char line[640];
            snprintf(line, sizeof(line), "%s %08x %d:%d %d:%d %d:%g %s", token, id, n, number, f, flags, r, real, name);
            seen[s].push_back(line);
        }
    }
    // Without the count, two empty lists would compare equal and the test would pass without
    // scanning anything.
    EXPECT_EQ(seen[0].size(), 400u);
    EXPECT_EQ(seen[0], seen[1]);
}
