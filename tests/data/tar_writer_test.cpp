// The package writer of the generator: what it writes, the engine's reader and GNU tar read
// back; what the reader could not find by name it refuses to write.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "tests/data/data_test_util.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/tar_writer.h"

namespace
{

// Creates the directory on each call, so no test depends on another having run first. The result
// of mkdir is ignored; a failure shows up when the file is opened.
std::string ScratchPath(const std::string& name)
{
    const std::string dir = std::string(V3D_BINARY_DIR) + "/test-data-tar";
    (void)system(("mkdir -p '" + dir + "'").c_str());
    return dir + "/" + name;
}

// True only when every byte reached the file. fclose stands first in the return so that the file
// is closed even after a short write, and a failed flush at closing counts as failure too.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
    {
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// Bytes(3, 2) gives 2, 9, 16; values wrap at 256. A different seed per entry makes swapped
// contents show up.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
    {
        v[i] = uint8_t(seed + i * 7);
    }
    return v;
}

TEST(TarWriter, EntriesOfEveryBlockBoundaryReadBack)
{
    CScopedTestResource res;
    // 96 + 4 characters fill the 100-byte name field to its end, leaving no room for a terminating
    // zero.
    const std::string longName = std::string(96, 'n') + ".txt";
    ASSERT_EQ(longName.size(), 100u);
    // Sizes around the 512-byte block: 0 and 512 need no padding, 511 needs one byte, 513 needs
    // 511. Wrong padding would shift the entries after it.
    const std::vector<DiceGen::STarEntry> entries = {
        {"empty.txt", {}},
        {"model/one.POD", Bytes(1, 1)},
        {"model/texture/full.pvr", Bytes(512, 2)},
        {"phy/over.phy", Bytes(513, 3)},
        {"ui/under.ui2", Bytes(511, 4)},
        {longName, Bytes(1000, 5)},
    };
    std::vector<uint8_t> tar;
    std::string error;
    ASSERT_TRUE(DiceGen::WriteTar(entries, tar, &error)) << error;
    const std::string path = ScratchPath("blocks.tar");
    ASSERT_TRUE(WriteBytes(path, tar));

    Vantor3D::CPackFile package(path.c_str());
    ASSERT_EQ(package.GetNumEntries(), int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Vantor3D::SPackEntry* e = package.GetEntry(int(i));
        EXPECT_EQ(entries[i].name, e->m_strName);
        ASSERT_EQ(size_t(e->m_nSize), entries[i].data.size()) << entries[i].name;
        EXPECT_EQ(e->m_nOffset % 512, 0) << entries[i].name;
        // Offsets count from the start of the archive, so they index the bytes in memory as well.
        // The size check above must come first, as std::equal takes its length from the expected
        // data.
        EXPECT_TRUE(std::equal(entries[i].data.begin(), entries[i].data.end(), tar.begin() + e->m_nOffset))
            << entries[i].name;
    }

    // GNU tar agrees on names and sizes, and finds the archive intact.
    const std::string list = ScratchPath("blocks.list");
    ASSERT_EQ(system(("tar -tvf '" + path + "' > '" + list + "' 2>&1").c_str()), 0);
    FILE* f = fopen(list.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    char line[512];
    while (fgets(line, sizeof(line), f))
    {
        text += line;
    }
    fclose(f);
    for (const DiceGen::STarEntry& e : entries)
    {
        // The leading space keeps size 1 from matching the end of 511, and the newline makes the
        // name match to its last character.
        EXPECT_NE(text.find(" " + std::to_string(e.data.size()) + " 1970-01-01 00:00 " + e.name + "\n"), std::string::npos)
            << e.name << " in:\n" << text;
    }
}

TEST(TarWriter, RefusesNamesTheReaderCouldNotFind)
{
    // The explicit length keeps all 11 characters; without it the string would end at "phy/a".
    const std::string zero("phy/a\0b.phy", 11);
    const struct
    {
        std::string name;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {std::string(101, 'x'), "longer than the name field"},
        {zero, "a zero byte cuts the name"},
    };
    for (const auto& c : cases)
    {
        // Filled beforehand so that a partial write shows: the valid first entry must not reach
        // the output either.
        std::vector<uint8_t> tar = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(DiceGen::WriteTar({{"fine.txt", {1}}, {c.name, {2}}}, tar, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        EXPECT_EQ(tar, (std::vector<uint8_t>{1, 2, 3})) << c.why << ": output touched";
    }
}

TEST(TarWriter, FuzzFoundNameWithAZeroByteIsRefused)
{
    // The input the round-trip fuzzer stopped on: entries given as [name length][name]
    // [size, two bytes][data]; its first name runs into a zero byte.
    std::vector<uint8_t> input;
    FILE* f = fopen((std::string(V3D_SOURCE_DIR) + "/tests/fixtures/data/tar_name_with_zero_byte.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int c;
    // An int holds EOF apart from the byte 255.
    while ((c = fgetc(f)) != EOF)
    {
        input.push_back(uint8_t(c));
    }
    fclose(f);
    ASSERT_GT(input.size(), 1u);
    const size_t nameLength = input[0];
    ASSERT_LE(1 + nameLength, input.size());
    DiceGen::STarEntry e;
    e.name.assign(reinterpret_cast<const char*>(input.data() + 1), nameLength);
    // Makes sure the fixture still carries the zero byte; otherwise a refusal would prove
    // something else.
    ASSERT_NE(e.name.find('\0'), std::string::npos);
    std::vector<uint8_t> tar;
    EXPECT_FALSE(DiceGen::WriteTar({e}, tar, nullptr));
}

} // namespace
