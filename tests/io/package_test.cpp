/*
 * Checks how CPackFile indexes a tar archive, finds entries by path and loads their bytes through
 * CIOmemory. The fixture packs a small tree with the system's tar in a chosen format, while
 * Header, Member and EndBlocks assemble archives byte by byte for sizes and names that need exact
 * control. Both kinds land in the fixture's scratch directory, are opened by path and are mostly
 * read back with Load. Base directories depend on the global CDirectory::m_strPathCurrent, so the
 * fixture sets it before each test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/directory.h"
#include "engine/io/package.h"
#include "engine/io/stream.h"
#include "tests/io/io_test_util.h"
#include "tests/support/test_resource.h"

using Vantor3D::CDirectory;
using Vantor3D::CIOmemory;
using Vantor3D::CPackFile;
using Vantor3D::SPackEntry;

namespace
{

const std::string kDeepDir = "deep/" + std::string(60, 'a');
const std::string kDeepName = std::string(60, 'b') + ".txt";
// The path is 65 + 1 + 64 = 130 characters, more than the 100-byte name field of a tar header, so
// each format has to store it in its own way. It is built from the two constants above and must
// stay below them, because globals in one file are initialized in order of definition.
const std::string kLongPath = kDeepDir + "/" + kDeepName;

struct SFormat
{
    // Passed to tar's --format option and reused as the name of the source directory and of the
    // archive.
    const char* name;
    // Extended headers GNU tar writes before each member in this format (header and data).
    int extraBlocksPerFile;
    // The name the long path is indexed under.
    std::string longEntryName;
};

std::vector<SFormat> Formats()
{
    // Cutting the path at 100 keeps the 65-character directory, the slash and 34 of the b's, so
    // the .txt ending is missing from the indexed name.
    return {
        // ustar keeps the directory part in the prefix field, which the index does not read.
        {"ustar", 0, kDeepName},
        // gnu writes a ././@LongLink member first and the first 100 bytes in the name field.
        {"gnu", 0, kLongPath.substr(0, 100)},
        // pax puts the path in an extended header and the first 100 bytes in the name field.
        {"pax", 2, kLongPath.substr(0, 100)},
    };
}

class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current path is a global shared with other tests. With "." in place, a package
        // opened on "data_dice" gets the base "./data_dice/", which the tests compare literally.
        m_strSaved = CDirectory::m_strPathCurrent;
        CDirectory::m_strPathCurrent = ".";
    }
    void TearDown() override { CDirectory::m_strPathCurrent = m_strSaved; }

    // A tree of the cases that matter, packed by the system's GNU tar in the given format.
    std::string MakeTar(const SFormat& format)
    {
        // Each format gets its own tree, so one test can pack several formats without mixing their
        // files.
        std::string src = m_dir / format.name;
        std::string mk = "mkdir -p '" + src + "/phy' '" + src + "/" + kDeepDir + "'";
        // EXPECT is used throughout because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a string.
        EXPECT_EQ(system(mk.c_str()), 0);
        EXPECT_TRUE(iotest::WriteFile(src + "/phy/table.phy", iotest::Pattern(512, 1)));
        EXPECT_TRUE(iotest::WriteFile(src + "/b513.bin", iotest::Pattern(513, 2)));
        EXPECT_TRUE(iotest::WriteFile(src + "/empty.txt", ""));
        EXPECT_TRUE(iotest::WriteFile(src + "/after.txt", "after"));
        EXPECT_TRUE(iotest::WriteFile(src + "/" + kLongPath, "long"));
        EXPECT_TRUE(iotest::WriteFile(src + "/dup.txt", "first"));
        std::string tar = m_dir / (std::string(format.name) + ".tar");
        // Without --no-recursion, naming phy would also pack the file inside it, and the explicit
        // phy/table.phy would then add it a second time. Naming the directory by itself puts one
        // directory header in the archive, which the index must skip.
        std::string flags = std::string("--format=") + format.name + " --no-recursion";
        EXPECT_TRUE(iotest::Run(src, "tar " + flags + " -cf '" + tar + "' phy phy/table.phy b513.bin empty.txt after.txt '" +
                                         kLongPath + "' dup.txt"));
        // The file is rewritten before -r appends it again, so the archive holds two dup.txt
        // members with different contents and a test can tell which one was loaded. That makes
        // seven file members: six from -cf and one from -rf.
        EXPECT_TRUE(iotest::WriteFile(src + "/dup.txt", "second"));
        EXPECT_TRUE(iotest::Run(src, "tar " + flags + " -rf '" + tar + "' dup.txt"));
        return tar;
    }

    iotest::CScratchDir m_dir;
    std::string m_strSaved;
};

// Loads one entry into an empty memory stream and returns its bytes. The reported count must match
// the stream length. A name that is not found yields 0 bytes, so the result is an empty string,
// the same as for an empty entry.
std::string Load(const CPackFile& package, const char* name)
{
    CIOmemory data(0);
    unsigned loaded = data.LoadPackage(package, name);
    EXPECT_EQ(loaded, static_cast<unsigned>(data.GetLength())) << name;
    return iotest::Str(data);
}

} // namespace

TEST_F(PackageTest, GnuTarFormatsAreIndexedAlike)
{
    for (const SFormat& format : Formats())
    {
        SCOPED_TRACE(format.name);
        std::string tar = MakeTar(format);
        std::unique_ptr<CPackFile> package(CPackFile::OpenPackage(tar.c_str(), "data_dice"));
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(package->GetBaseDir(), "./data_dice/");
        // The directory entry and every extended header are skipped.
        ASSERT_EQ(package->GetNumEntries(), 7);
        // Entries keep archive order. Slot 4 is null because the long path's indexed name differs
        // per format; it is compared separately after the loop.
        const char* order[] = {"phy/table.phy", "b513.bin", "empty.txt", "after.txt", nullptr, "dup.txt", "dup.txt"};
        for (int i = 0; i < 7; ++i)
        {
            if (order[i])
            {
                EXPECT_STREQ(package->GetEntry(i)->m_strName, order[i]) << i;
            }
        }
        EXPECT_EQ(package->GetEntry(4)->m_strName, format.longEntryName);

        EXPECT_EQ(Load(*package, "data_dice/phy/table.phy"), iotest::Pattern(512, 1));
        EXPECT_EQ(Load(*package, "data_dice/b513.bin"), iotest::Pattern(513, 2));
        EXPECT_EQ(Load(*package, "data_dice/after.txt"), "after");
        EXPECT_EQ(Load(*package, "data_dice/dup.txt"), "first") << "the earlier of two entries wins";
        EXPECT_EQ(Load(*package, "data_dice/empty.txt"), "");
        EXPECT_EQ(Load(*package, ("data_dice/" + format.longEntryName).c_str()), "long");
        // The full path is found in none of the formats, because the index holds either the bare
        // file name or the first 100 bytes.
        EXPECT_EQ(package->SeekFile(("data_dice/" + kLongPath).c_str()), nullptr);

        // A 512-byte member is followed directly by the next header, a 513-byte one after a
        // gap of 511 bytes.
        const int extra = format.extraBlocksPerFile * 512;
        const SPackEntry* table = package->SeekFile("data_dice/phy/table.phy");
        const SPackEntry* b513 = package->SeekFile("data_dice/b513.bin");
        const SPackEntry* empty = package->SeekFile("data_dice/empty.txt");
        ASSERT_TRUE(table && b513 && empty);
        // Going from one data block to the next crosses the data, the extended headers and one
        // 512-byte header. That is 512 + 0 + 512 = 1024 bytes for ustar and gnu, and 512 + 1024 +
        // 512 = 2048 for pax.
        EXPECT_EQ(b513->m_nOffset, table->m_nOffset + 512 + extra + 512);
        EXPECT_EQ(empty->m_nOffset, b513->m_nOffset + 513 + 511 + extra + 512);
        EXPECT_EQ(table->m_nSize, 512);
        EXPECT_EQ(empty->m_nSize, 0);
    }
}

TEST_F(PackageTest, LookupRules)
{
    std::string tar = MakeTar(Formats()[0]);
    std::unique_ptr<CPackFile> package(CPackFile::OpenPackage(tar.c_str(), "data_dice"));
    ASSERT_NE(package, nullptr);
    struct SCase
    {
        const char* name;
        const char* entry;
    };
    // A name must start with the base directory. A leading "./", backslashes and doubled slashes
    // are evened out before the comparison, while letter case still counts. Directories are not
    // entries, so they are not found with or without a trailing slash. A null entry means the
    // lookup must fail.
    const SCase cases[] = {
        {"data_dice/phy/table.phy", "phy/table.phy"},
        {"./data_dice/phy/table.phy", "phy/table.phy"},
        {"data_dice\\phy\\table.phy", "phy/table.phy"},
        {"data_dice//phy/table.phy", "phy/table.phy"},
        {"data_dice/PHY/table.phy", nullptr},
        {"data_dice/phy/Table.phy", nullptr},
        {"phy/table.phy", nullptr},
        {"data_dice/phy", nullptr},
        {"data_dice/phy/", nullptr},
        {"data_dice/", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const SCase& c : cases)
    {
        const SPackEntry* found = package->SeekFile(c.name);
        if (c.entry)
        {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_STREQ(found->m_strName, c.entry) << c.name;
        }
        else
        {
            EXPECT_EQ(found, nullptr) << (c.name ? c.name : "null");
        }
    }
}

TEST_F(PackageTest, PackageWithoutBaseIsRelativeToTheCurrentDirectory)
{
    std::string tar = MakeTar(Formats()[1]);
    // A constructor cannot report failure by returning null as OpenPackage does, so the stream
    // pointer is checked instead.
    CPackFile package(tar.c_str());
    ASSERT_NE(package.GetStream(), nullptr);
    EXPECT_EQ(package.GetBaseDir(), "./");
    EXPECT_NE(package.SeekFile("phy/table.phy"), nullptr);
    EXPECT_NE(package.SeekFile("./b513.bin"), nullptr);
    // The count stays at 7 rather than growing to 14, so a second pass replaces the index instead
    // of adding to it.
    EXPECT_EQ(package.CreateCacheByTar(), 7) << "indexing again gives the same entries";
    EXPECT_NE(package.SeekFile("dup.txt"), nullptr);
}

TEST_F(PackageTest, LoadFileAsksThePackageFirst)
{
    std::string tar = MakeTar(Formats()[0]);
    std::unique_ptr<CPackFile> package(CPackFile::OpenPackage(tar.c_str(), "data_dice"));
    ASSERT_NE(package, nullptr);
    // A loose file of the same name beside the package, and one that only exists loose.
    std::string loose = m_dir / "data_dice";
    ASSERT_EQ(system(("mkdir -p '" + loose + "'").c_str()), 0);
    ASSERT_TRUE(iotest::WriteFile(loose + "/after.txt", "loose after"));
    ASSERT_TRUE(iotest::WriteFile(loose + "/empty.txt", "loose empty"));
    ASSERT_TRUE(iotest::WriteFile(loose + "/only.txt", "only loose"));
    // The package was opened while the current path was ".", so its base is recomputed after the
    // change. Lookups in the package and in the file system then start from the same directory,
    // where the loose files are.
    CDirectory::m_strPathCurrent = m_dir.Path();
    package->InitBaseDir("data_dice");

    CIOmemory data(0);
    // The lengths tell the sources apart: "after" in the package has 5 bytes, while the loose
    // "loose after" has 11.
    EXPECT_EQ(data.LoadFile("data_dice/after.txt", package.get()), 5u);
    EXPECT_EQ(iotest::Str(data), "after");
    // An empty entry counts as missing and the file system answers.
    EXPECT_EQ(data.LoadFile("data_dice/empty.txt", package.get()), 11u);
    EXPECT_EQ(iotest::Str(data), "loose empty");
    EXPECT_EQ(data.LoadFile("data_dice/only.txt", package.get()), 10u);
    // With no package given, the same name is answered by the loose file.
    EXPECT_EQ(data.LoadFile("data_dice/after.txt", nullptr), 11u);
    EXPECT_EQ(data.LoadFile("data_dice/nowhere.txt", package.get()), 0u);
}

TEST_F(PackageTest, MissingTarGivesNoPackage)
{
    EXPECT_EQ(CPackFile::OpenPackage((m_dir / "none.tar").c_str(), "data_dice"), nullptr);
    EXPECT_EQ(CPackFile::OpenPackage(nullptr, nullptr), nullptr);
    // Constructing on a missing file still gives a usable object: its stream is null, indexing
    // reports -1, and lookups and loads simply find nothing.
    CPackFile broken((m_dir / "none.tar").c_str());
    EXPECT_EQ(broken.GetStream(), nullptr);
    EXPECT_EQ(broken.CreateCacheByTar(), -1);
    EXPECT_EQ(broken.SeekFile("a"), nullptr);
    CIOmemory data(0);
    EXPECT_EQ(data.LoadPackage(broken, "a"), 0u);
}

namespace
{

// A tar member written by hand, for headers no real tool writes.
std::string Header(const std::string& name, const std::string& sizeField, char type)
{
    std::string block(512, '\0');
    memcpy(&block[0], name.data(), name.size() < 100 ? name.size() : 100);
    memcpy(&block[124], sizeField.data(), sizeField.size() < 12 ? sizeField.size() : 12);
    block[156] = type;
    memcpy(&block[257], "ustar", 5);
    return block;
}

std::string Member(const std::string& name, const std::string& data, char type = '0')
{
    char size[16];
    // Eleven octal digits fill the size field up to its last byte, which stays zero from the
    // block's initial fill. Four bytes of data give "00000000004".
    snprintf(size, sizeof(size), "%011o", static_cast<unsigned>(data.size()));
    std::string member = Header(name, size, type) + data;
    // Pads the data to a whole block. For 4 bytes this adds 508; the outer modulo turns 512 into
    // 0, so data that already ends on a block boundary, or is empty, gets no extra block.
    member.append((512 - data.size() % 512) % 512, '\0');
    return member;
}

std::string EndBlocks()
{
    // A tar archive ends with two zero blocks of 512 bytes.
    return std::string(1024, '\0');
}

// Every call writes the same hand.tar, so a test works with one such package at a time. No base
// directory is given, so names are looked up relative to the current one.
std::unique_ptr<CPackFile> PackageOf(const iotest::CScratchDir& dir, const std::string& bytes)
{
    std::string path = dir / "hand.tar";
    EXPECT_TRUE(iotest::WriteFile(path, bytes));
    return std::unique_ptr<CPackFile>(new CPackFile(path.c_str()));
}

} // namespace

TEST_F(PackageTest, DamagedHeadersLoadNothingAndSpareEarlierEntries)
{
    struct SCase
    {
        const char* what;
        std::string tail;
        int entries;
        // The entry the log names as the first one dropped; null when nothing is dropped.
        const char* dropped;
    };
    // This intact member comes first in every case, so each entry count includes it, and it must
    // still load whatever follows.
    const std::string good = Member("good.txt", "good");
    // Sizes are octal: "00000002000" announces 1024 bytes where only 600 follow, and "00000100000"
    // announces 32768 for a directory with nothing behind it. Several undamaged cases stop without
    // end blocks and must still log nothing, so a missing end marker alone does not count as
    // damage.
    const SCase cases[] = {
        {"size beyond the archive", Header("huge.bin", "77777777777", '0') + "data", 1, "\"huge.bin\""},
        {"size beyond 32 bits", Header("huge.bin", "777777777777", '0') + EndBlocks(), 1, "\"huge.bin\""},
        {"negative size", Header("neg.bin", "-1000", '0') + EndBlocks(), 1, "\"neg.bin\""},
        {"data cut short", Header("cut.bin", "00000002000", '0') + std::string(600, 'c'), 1, "\"cut.bin\""},
        {"header cut short", std::string(300, 'h'), 1, "\"hhhh"},
        {"header cut inside its name", std::string("part"), 1, "\"part\""},
        {"directory with size past the end", Header("dir/", "00000100000", '5'), 1, "\"dir/\""},
        {"no octal digits means size 0", Header("zero.txt", "xyz", '0') + Member("next.txt", "next"), 3, nullptr},
        {"leading spaces", Header("sp.txt", "     3", '0') + std::string("abc") + std::string(509, '\0'), 2, nullptr},
        {"old-style regular files are not entries", Member("old.txt", "old", '\0'), 1, nullptr},
        {"links are not entries", Member("link.txt", "", '2') + Member("after.txt", "a"), 2, nullptr},
        {"end marker cut short", std::string(700, '\0'), 1, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Created before the package, because indexing happens during construction and this case's
        // log lines have to reach this host.
        CScopedTestResource host;
        std::unique_ptr<CPackFile> package = PackageOf(m_dir, good + c.tail);
        if (c.dropped)
        {
            EXPECT_TRUE(host->HasLog("hand.tar: cut short or damaged at " + std::string(c.dropped))) << c.what;
        }
        else
        {
            EXPECT_FALSE(host->HasLog("cut short")) << c.what;
        }
        ASSERT_NE(package->GetStream(), nullptr) << c.what;
        EXPECT_EQ(package->GetNumEntries(), c.entries) << c.what;
        EXPECT_EQ(Load(*package, "good.txt"), "good") << c.what;
        for (int i = 0; i < package->GetNumEntries(); ++i)
        {
            const SPackEntry* entry = package->GetEntry(i);
            EXPECT_GE(entry->m_nSize, 0) << c.what;
            // Every entry that survives must lie wholly inside the archive, otherwise a later load
            // would run past its end.
            EXPECT_LE(static_cast<long>(entry->m_nOffset) + entry->m_nSize, package->GetStream()->FileSize()) << c.what;
        }
        CIOmemory data(0);
        EXPECT_EQ(data.LoadPackage(*package, "huge.bin"), 0u) << c.what;
        EXPECT_EQ(data.LoadPackage(*package, "cut.bin"), 0u) << c.what;
    }
    // The loop only counts entries, so this repeats the leading-spaces case to check that the size
    // was read as 3 and the data is exact.
    std::unique_ptr<CPackFile> spaced = PackageOf(m_dir, good + Header("sp.txt", "     3", '0') + "abc" + std::string(509, '\0'));
    EXPECT_EQ(Load(*spaced, "sp.txt"), "abc");
}

TEST_F(PackageTest, NameFieldWithoutTerminatorIsTakenWhole)
{
    std::string full(100, 'n');
    // Replacing four characters with four keeps the length at exactly 100, which leaves no room
    // for a terminator in the name field.
    full.replace(0, 4, "dir/");
    std::unique_ptr<CPackFile> package = PackageOf(m_dir, Member(full, "hundred") + EndBlocks());
    ASSERT_EQ(package->GetNumEntries(), 1);
    EXPECT_EQ(strlen(package->GetEntry(0)->m_strName), 100u);
    EXPECT_EQ(Load(*package, full.c_str()), "hundred");
    // A 101-character name must not match by being cut to the field width.
    EXPECT_EQ(package->SeekFile((full + "x").c_str()), nullptr);
}

TEST_F(PackageTest, ManyEntriesKeepTheFirstOfEachName)
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
    {
        // Names repeat every 1000 members while the data is the running number. "f/517.txt"
        // therefore holds "517", "1517" and "2517" in turn, and the load below must return "517".
        bytes += Member("f/" + std::to_string(i % 1000) + ".txt", std::to_string(i));
    }
    std::unique_ptr<CPackFile> package = PackageOf(m_dir, bytes + EndBlocks());
    ASSERT_EQ(package->GetNumEntries(), 3000);
    for (int i : {0, 1, 517, 999})
    {
        EXPECT_EQ(Load(*package, ("f/" + std::to_string(i) + ".txt").c_str()), std::to_string(i));
    }
    EXPECT_EQ(package->SeekFile("f/1000.txt"), nullptr);
}

TEST_F(PackageTest, LoadsMoveTheSharedStreamButNotEachOther)
{
    // Both loads read through the package's one stream. The contents are compared only after the
    // second load, which shows that the first result is not disturbed when that stream moves.
    std::unique_ptr<CPackFile> package = PackageOf(m_dir, Member("a", "AAAA") + Member("b", "BB") + EndBlocks());
    CIOmemory first(0);
    CIOmemory second(0);
    EXPECT_EQ(first.LoadPackage(*package, "a"), 4u);
    EXPECT_EQ(second.LoadPackage(*package, "b"), 2u);
    EXPECT_EQ(iotest::Str(first), "AAAA");
    EXPECT_EQ(iotest::Str(second), "BB");
    EXPECT_EQ(first.LoadPackage(*package, "missing"), 0u);
    EXPECT_EQ(iotest::Str(first), "AAAA") << "a miss leaves the stream as it was";
}
