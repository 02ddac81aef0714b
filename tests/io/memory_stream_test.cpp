/*
 * Pins down the rules of CIOmemory, a stream over a buffer of fixed size: positions stay within
 * it, transfers are complete or do not happen, and closing empties it. Data comes from bytes, from
 * another stream or from a file, and files are fetched through a replaceable host reader. That
 * reader, its root and CDirectory::m_strPathCurrent are global, so the tests that change them put
 * the old values back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/stream.h"
#include "tests/io/io_test_util.h"

using Vantor3D::CIOmemory;
using iotest::CTextStream;

TEST(MemoryStream, TenByteStreamNeverLeavesItsBuffer)
{
    CTextStream in("0123456789");
    char buf[16] = {};
    // Twelve bytes are wanted and ten are there. Unlike fread, which would deliver two whole
    // items, the call delivers none and does not move.
    EXPECT_EQ(in.FileRead(buf, 4, 3), 0u);
    EXPECT_EQ(in.FileTell(), 0);
    // A seek beyond the end reports failure but still moves, to the nearest valid position.
    EXPECT_EQ(in.FileSeek(20, 0), -1);
    EXPECT_EQ(in.FileTell(), 10);
    EXPECT_TRUE(in.FileEOF());
    EXPECT_EQ(in.FileGetC(), -1);
    EXPECT_EQ(in.FileRead(buf, 1, 1), 0u);
    EXPECT_EQ(in.FileWrite("x", 1, 1), 0u);
}

TEST(MemoryStream, SeeksClampAndReport)
{
    struct SCase
    {
        long start;
        long offset;
        int whence;
        int result;
        long position;
    };
    // From 4, an offset of 6 reaches the end at 10 and succeeds, while 7 fails and stops there.
    // LONG_MAX must not wrap when the position is added. An unknown whence such as 7 leaves the
    // position alone.
    const SCase cases[] = {
        {0, 4, 0, 0, 4},
        {4, 3, 1, 0, 7},
        {4, -5, 1, -1, 0},
        {4, 6, 1, 0, 10},
        {4, 7, 1, -1, 10},
        {4, -3, 2, 0, 7},
        {4, 1, 2, -1, 10},
        {4, -11, 2, -1, 0},
        {4, LONG_MAX, 1, -1, 10},
        {4, LONG_MIN, 1, -1, 0},
        {4, LONG_MAX, 0, -1, 10},
        {4, 1, 7, -1, 4},
    };
    for (const SCase& c : cases)
    {
        CTextStream in("0123456789");
        in.FileSeek(c.start, 0);
        EXPECT_EQ(in.FileSeek(c.offset, c.whence), c.result) << c.offset << " whence " << c.whence;
        EXPECT_EQ(in.FileTell(), c.position) << c.offset << " whence " << c.whence;
    }
}

TEST(MemoryStream, ReadsAndWritesAreAllOrNothing)
{
    CIOmemory block(8);
    EXPECT_TRUE(block.IsValid());
    EXPECT_EQ(block.FileSize(), 8);
    // Three items of two bytes leave two bytes free, so the three-byte write is refused whole and
    // the two-byte write fits exactly.
    EXPECT_EQ(block.FileWrite("abcdef", 2, 3), 3u);
    EXPECT_EQ(block.FileWrite("xyz", 1, 3), 0u) << "the buffer never grows";
    EXPECT_EQ(block.FileWrite("xy", 1, 2), 2u);
    EXPECT_EQ(block.FileTell(), 8);
    block.FileRewind();
    char text[9] = {};
    EXPECT_EQ(block.FileRead(text, 8, 1), 1u);
    EXPECT_STREQ(text, "abcdefxy");
    // A product that would overflow 32 bits must not pass as small.
    block.FileRewind();
    // Both products are 2^32, which becomes 0 in 32 bits and would look like a transfer that fits.
    EXPECT_EQ(block.FileRead(text, 0x10000u, 0x10000u), 0u);
    EXPECT_EQ(block.FileWrite(text, 0x80000000u, 2u), 0u);
    EXPECT_EQ(block.FileTell(), 0);
    EXPECT_EQ(block.FileRead(nullptr, 1, 1), 0u);
}

TEST(MemoryStream, GetSStopsAfterLineFeedOrLimit)
{
    CTextStream in("ab\ncdefgh\n");
    char line[5];
    ASSERT_NE(in.FileGetS(line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "ab\n");
    ASSERT_NE(in.FileGetS(line, sizeof(line)), nullptr);
    // The limit includes the terminating zero, so four characters fit into five bytes. The rest of
    // the line comes with the next call.
    EXPECT_STREQ(line, "cdef");
    ASSERT_NE(in.FileGetS(line, sizeof(line)), nullptr);
    EXPECT_STREQ(line, "gh\n");
    EXPECT_EQ(in.FileGetS(line, sizeof(line)), nullptr);
    in.FileRewind();
    EXPECT_EQ(in.FileGetS(line, 0), nullptr);
}

TEST(MemoryStream, UngetStepsBackWithoutReplacing)
{
    CTextStream in("ab");
    EXPECT_EQ(in.FileUngetC('z'), -1);
    EXPECT_EQ(in.FileGetC(), 'a');
    // The argument is only returned and the buffer stays unchanged, so the next read gives 'a'
    // again. At the start there is nothing to step back over.
    EXPECT_EQ(in.FileUngetC('z'), 'z');
    EXPECT_EQ(in.FileGetC(), 'a');
}

TEST(MemoryStream, CloseEmptiesTheStream)
{
    CTextStream in("abc");
    EXPECT_EQ(in.FileClose(), 0);
    EXPECT_FALSE(in.IsValid());
    EXPECT_EQ(in.FileSize(), 0);
    EXPECT_EQ(in.FileClose(), -1);
    EXPECT_EQ(in.FileGetC(), -1);
    CIOmemory empty(0);
    // A size of zero or less gives a closed stream.
    EXPECT_FALSE(empty.IsValid());
    CIOmemory negative(-5);
    EXPECT_FALSE(negative.IsValid());
}

TEST(MemoryStream, LoadDataFromAnotherStreamWithReserve)
{
    CTextStream source("header:payload");
    source.FileSeek(7, 0);
    CIOmemory target(0);
    // The reserve is room in front of the data: 4 + 7 = 11 bytes in all, while the result counts
    // only the 7 that were read.
    EXPECT_EQ(target.LoadData(source, 7, 4), 7u);
    EXPECT_EQ(target.FileSize(), 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.GetData()) + 4, 7), "payload");

    // Size 0 is the whole source, read from its current position: a short read stores nothing.
    source.FileSeek(7, 0);
    // The size comes from the whole source, 14 bytes, but only 7 remain behind the position. The
    // failed load also drops the earlier contents.
    EXPECT_EQ(target.LoadData(source, 0, 0), 0u);
    EXPECT_EQ(target.FileSize(), 0);
    source.FileRewind();
    EXPECT_EQ(target.LoadData(source, 0, 2), 14u);
    EXPECT_EQ(target.FileSize(), 16);

    CIOmemory empty(0);
    EXPECT_EQ(target.LoadData(empty, 0, 0), 0u);
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.LoadData(target, 0, 0), 0u);
    // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, so a wrapped sum would allocate 16 bytes for a far
    // larger read.
    EXPECT_EQ(target.LoadData(source, 0xFFFFFFF0u, 0x20u), 0u) << "size and reserve must not wrap";
}

TEST(MemoryStream, LoadDataCopiesBytes)
{
    CIOmemory stream(0);
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_EQ(stream.LoadData(bytes, 3), 3u);
    EXPECT_EQ(stream.FileGetC(), 1);
    // A null source still creates a block of the given size, with the position at its start.
    EXPECT_EQ(stream.LoadData(nullptr, 4), 4u);
    EXPECT_EQ(stream.FileSize(), 4);
    EXPECT_EQ(stream.FileTell(), 0);
    EXPECT_EQ(stream.GetData()[3], 0);
    EXPECT_EQ(stream.LoadData(bytes, 0), 0u);
    EXPECT_FALSE(stream.IsValid());
}

TEST(MemoryStream, CheckSumWeightsBytesByPosition)
{
    CTextStream in(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\xFF\x01", 10));
    int sum = in.GenerateCheckSum(1, 2, 3, 4, 5, 6, 7, 8);
    // The eight weights repeat, so the ninth byte, 255, takes weight 1 again and the tenth takes
    // 2. The total is 204 + 255 + 2 = 461.
    EXPECT_EQ(sum, 1 * 1 + 2 * 2 + 3 * 3 + 4 * 4 + 5 * 5 + 6 * 6 + 7 * 7 + 8 * 8 + 255 * 1 + 1 * 2);
    // Bytes count unsigned and the sum wraps at 32 bits.
    CTextStream big(std::string(16, '\xFF'));
    int wrapped = big.GenerateCheckSum(INT_MAX, 0, 0, 0, 0, 0, 0, 0);
    // Bytes 0 and 8 meet the weight INT_MAX, hence the factor 2. The product is computed unsigned
    // because signed overflow is undefined; as an int it is -510.
    unsigned expected = 2u * 255u * static_cast<unsigned>(INT_MAX);
    EXPECT_EQ(wrapped, static_cast<int>(expected));
    CIOmemory none(0);
    EXPECT_EQ(none.GenerateCheckSum(1, 1, 1, 1, 1, 1, 1, 1), 0);
}

TEST(MemoryStream, OpensFilesThroughTheHostReader)
{
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "a.txt", "contents"));
    ASSERT_TRUE(iotest::WriteFile(dir / "empty.txt", ""));
    CIOmemory stream(0);
    EXPECT_TRUE(stream.FileOpen((dir / "a.txt").c_str(), "rb"));
    EXPECT_EQ(iotest::Str(stream), "contents");
    // An existing file without bytes opens successfully, unlike a missing one.
    EXPECT_TRUE(stream.FileOpen((dir / "empty.txt").c_str(), "rb"));
    EXPECT_EQ(stream.FileSize(), 0);
    EXPECT_FALSE(stream.FileOpen((dir / "missing.txt").c_str(), "rb"));
    EXPECT_FALSE(stream.FileOpen(dir.Path().c_str(), "rb")) << "a folder has no bytes";
    EXPECT_FALSE(stream.FileOpen("", "rb"));
    EXPECT_FALSE(stream.FileOpen(nullptr, "rb"));
}

namespace
{

// The reader is a plain function without an object of its own, so the names it is asked for are
// collected here.
std::vector<std::string> g_vAsked;

bool RecordingReader(const char* path, std::vector<unsigned char>& out)
{
    g_vAsked.emplace_back(path);
    const char text[] = "from host";
    // The bytes are stored even for "none", where the result is false. This lets the test show
    // that a failed open ignores what the reader left behind.
    out.assign(text, text + sizeof(text) - 1);
    return std::string(path) != "none";
}

} // namespace

TEST(MemoryStream, HostReaderSeesNamesWithoutLeadingDotSlash)
{
    g_vAsked.clear();
    Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileReader(RecordingReader);
    CIOmemory stream(0);
    EXPECT_TRUE(stream.FileOpen("./data_dice/a.txt", "rb"));
    EXPECT_TRUE(stream.FileOpen(".\\b.txt", "rb"));
    EXPECT_TRUE(stream.FileOpen("../c.txt", "rb"));
    EXPECT_FALSE(stream.FileOpen("none", "rb"));
    EXPECT_EQ(iotest::Str(stream), "") << "a failed open leaves the stream closed";
    // LoadFile puts the current folder in front, and the "./" this gives is removed again, so the
    // recorded name is the bare one. The 9 is the length of "from host".
    EXPECT_EQ(stream.LoadFile("data_dice/ui/main.ui2"), 9u);
    Vantor3D::SetHostFileReader(previous);
    const std::vector<std::string> expected = {"data_dice/a.txt", "b.txt", "../c.txt", "none",
                                               "data_dice/ui/main.ui2"};
    EXPECT_EQ(g_vAsked, expected);
}

TEST(MemoryStream, LoadFileResolvesAgainstTheCurrentDirectory)
{
    iotest::CScratchDir dir;
    ASSERT_TRUE(iotest::WriteFile(dir / "note.txt", "12345"));
    // No ASSERT may stand between here and the restoring line, since it would return early and
    // leave the scratch folder set for later tests.
    std::string saved = Vantor3D::CDirectory::m_strPathCurrent;
    Vantor3D::CDirectory::m_strPathCurrent = dir.Path();
    CIOmemory stream(0);
    EXPECT_EQ(stream.LoadFile("note.txt"), 5u);
    EXPECT_EQ(stream.LoadFile("absent.txt"), 0u);
    EXPECT_EQ(stream.LoadFile(nullptr), 0u);
    Vantor3D::CDirectory::m_strPathCurrent = saved;
}

TEST(MemoryStream, ReaderBelowAResourceRoot)
{
    iotest::CScratchDir dir;
    ASSERT_EQ(system(("mkdir -p '" + (dir / "shader") + "'").c_str()), 0);
    ASSERT_TRUE(iotest::WriteFile(dir / "shader/simple.es2.vert", "void main() {}"));
    // Setting a root also installs a reader and returns the one before it, so the end of the test
    // has to restore that reader as well as clear the root.
    Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileRoot(dir.Path().c_str());
    CIOmemory stream(0);
    EXPECT_TRUE(stream.FileOpen("./shader/simple.es2.vert", "rb"));
    EXPECT_EQ(iotest::Str(stream), "void main() {}");
    EXPECT_TRUE(stream.FileOpen((dir / "shader/simple.es2.vert").c_str(), "rb")) << "absolute paths stay";
    EXPECT_FALSE(stream.FileOpen("shader/none.frag", "rb"));
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(Vantor3D::HostReadFile(nullptr, bytes));
    EXPECT_FALSE(Vantor3D::HostReadFile("", bytes));
    // With no root, relative names count from the working folder again.
    Vantor3D::SetHostFileRoot(nullptr);
    EXPECT_FALSE(stream.FileOpen("shader/simple.es2.vert", "rb")) << "the build folder has no such file";
    Vantor3D::SetHostFileReader(previous);
}
