// The save file: its exact bytes, every load rule and clamp, the records of other accounts,
// broken files, folders that cannot be written, and saves killed at random moments.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/save_data.h"
#include "tests/support/test_resource.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// A missing file gives an empty vector, so the size checks in the tests also cover a file that was
// not written.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is closed on return, so a load right after it sees all the bytes. Older contents are
// dropped, even when the new ones are shorter.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// Does no range check: offset plus the size of T must lie within b. The copy makes unaligned
// offsets valid.
template <typename T> T At(const Bytes& b, size_t offset)
{
    T value;
    std::memcpy(&value, b.data() + offset, sizeof(T));
    return value;
}

template <typename T> void Put(Bytes& b, size_t offset, T value)
{
    std::memcpy(b.data() + offset, &value, sizeof(T));
}

// The bytes in memory are taken as the bytes in the file, so changing a field's size or order in
// SDataApp changes the save format and the offsets used throughout these tests.
Bytes RecordBytes(const SDataApp& record)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof(record));
}

// Starts from a default block, so the tag and the remaining fields are valid and just the dice
// count (byte 4) and sound volume (byte 12) vary. Nothing is clamped, which lets tests store
// values the game would not.
Bytes SettingBytes(int dice, float volume)
{
    SDataSetting s;
    s.m_numDice = dice;
    s.m_fVolumeSound = volume;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&s);
    return Bytes(p, p + sizeof(s));
}

// Parts are laid out in the order given, which is the order a load meets them in the file.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
    {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The order counts: the key and check value come last so that they cover the counter. Changing a
// counter after this call gives a record whose check no longer fits.
SDataApp NamedRecord(const char* name, int32_t counter2)
{
    SDataApp r;
    r.ResetData(name);
    r.m_count[1] = counter2;
    r.GenerateMagicKey();
    return r;
}

// Plays the running game's part: keeps the settings and counts what the load applied.
class CFakeOwner : public ISaveGameOwner
{
public:
    // Hands out a reference, so what a load reads shows up directly in m_setting.
    SDataSetting& GetSetting() override { return m_setting; }
    void ApplySetting() override { ++m_nApplied; }
    int GetNumDiceToSave() const override { return m_nWorldDice; }

    SDataSetting m_setting;
    int m_nApplied = 0;
    // Kept apart from m_setting.m_numDice on purpose: when the two differ, the file shows which of
    // them a save stores.
    int m_nWorldDice = 4;
};

// Gives each test an empty folder as the documents path and a fake owner in place of the running
// game.
class SaveDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dicesav-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_strDir = pattern;
        m_strPath = m_strDir + "/dice.sav";
        m_res->m_strDocumentsPath = m_strDir;
        // The owner is one static pointer shared by all records. A test that points it at a local
        // owner must set it again before that object is used after its lifetime; TearDown clears
        // it at the end.
        SDataApp::m_pOwner = &m_owner;
        // A fixed seed makes numbers drawn from the drand48 family repeat from run to run.
        srand48(1234);
    }
    void TearDown() override
    {
        SDataApp::m_pOwner = nullptr;
        std::system(("rm -rf '" + m_strDir + "'").c_str());
    }

    CScopedTestResource m_res;
    CFakeOwner m_owner;
    std::string m_strDir;
    std::string m_strPath;
};

TEST(SaveDataLayout, FreshStructuresHoldTheDefaults)
{
    SDataApp record;
    const Bytes r = RecordBytes(record);
    EXPECT_EQ(0, std::memcmp(r.data(), "DICE", 4));
    EXPECT_EQ(100, At<int32_t>(r, 4));
    // Everything after the first 8 bytes (key, check value, counters, account name and reserved
    // bytes) starts as zero.
    for (size_t i = 8; i < 160; ++i)
    {
        ASSERT_EQ(0, r[i]) << "byte " << i;
    }
    const Bytes s = SettingBytes(4, 1.0f);
    SDataSetting setting;
    // Compares all 32 bytes, so bytes that belong to no checked field must match as well.
    EXPECT_EQ(0, std::memcmp(&setting, s.data(), 32));
    EXPECT_EQ(0, std::memcmp(s.data(), "_set", 4));
    EXPECT_EQ(4, At<int32_t>(s, 4));
    EXPECT_EQ(1.0f, At<float>(s, 8));
    EXPECT_EQ(1.0f, At<float>(s, 12));

    // Names of 40 characters or more are cut to 39, with the terminator kept.
    const std::string longName(60, 'x');
    // 60 characters go in and 39 come back, which together with the terminator fill 40 bytes.
    record.ResetData(longName.c_str());
    EXPECT_EQ(std::string(39, 'x'), std::string(record.m_strAccount));
}

TEST(SaveDataCheck, EveryCounterAndKeyByteChangesTheCheckValue)
{
    // Mixed values, one of them negative, so the check is not tried on an all-zero record alone.
    SDataApp base;
    base.m_count[0] = 5;
    base.m_count[1] = 123456;
    base.m_count[4] = -7;
    for (int i = 0; i < 8; ++i)
    {
        base.m_key[i] = (int8_t)(i * 11);
    }
    const int32_t sum = base.ComputeMagicSum();
    for (int i = 0; i < 6; ++i)
    {
        // Each round starts from a fresh copy of base, so exactly one field differs and a sum that
        // stays equal points to that field.
        SDataApp changed = base;
        changed.m_count[i] += 1;
        EXPECT_NE(sum, changed.ComputeMagicSum()) << "counter " << i + 1;
    }
    for (int i = 0; i < 8; ++i)
    {
        SDataApp changed = base;
        changed.m_key[i] = (int8_t)(changed.m_key[i] + 1);
        EXPECT_NE(sum, changed.ComputeMagicSum()) << "key byte " << i;
    }
    // The account name and the reserved bytes are not covered.
    SDataApp renamed = base;
    std::strcpy(renamed.m_strAccount, "someone");
    EXPECT_EQ(sum, renamed.ComputeMagicSum());

    // Extreme counters wrap instead of overflowing (UBSan builds would stop here).
    SDataApp extreme;
    for (int i = 0; i < 6; ++i)
    {
        // Even indexes get the smallest value and odd ones the largest, so additions go to both
        // ends of the range.
        extreme.m_count[i] = i % 2 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    }
    const int32_t a = extreme.ComputeMagicSum();
    EXPECT_EQ(a, extreme.ComputeMagicSum());

    // The generated key stays in 0..99 and its check value is stored.
    srand48(99);
    for (int round = 0; round < 50; ++round)
    {
        // The returned value, the stored one and a new computation must agree, which holds just
        // when the key is final before the sum is taken. Fifty rounds try many keys against the
        // range.
        const int32_t check = extreme.GenerateMagicKey();
        EXPECT_EQ(check, extreme.m_check);
        EXPECT_EQ(check, extreme.ComputeMagicSum());
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_GE(extreme.m_key[i], 0);
            ASSERT_LT(extreme.m_key[i], 100);
        }
    }
}

TEST_F(SaveDataTest, FirstStartWritesTheDefaultFileByteByByte)
{
    SDataApp app;
    // With no file there is nothing to load: the result is false and the owner's settings are left
    // alone.
    EXPECT_FALSE(app.LoadGame_sav(nullptr));
    EXPECT_EQ(0, m_owner.m_nApplied);
    ASSERT_TRUE(app.SaveGame_sav());
    const Bytes f = ReadBytes(m_strPath);
    ASSERT_EQ(192u, f.size());
    EXPECT_EQ(0, std::memcmp(f.data(), "DICE", 4));
    EXPECT_EQ(100, At<int32_t>(f, 4));
    SDataApp stored;
    // The first 160 bytes are the record: tag 0 to 3, key 8 to 15, check value 16 to 19, counters
    // from 20. Copying them into a record lets the check value be computed again from what is on
    // disk.
    std::memcpy(&stored, f.data(), 160);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_GE(stored.m_key[i], 0);
        EXPECT_LT(stored.m_key[i], 100);
    }
    EXPECT_EQ(stored.ComputeMagicSum(), At<int32_t>(f, 16));
    for (size_t i = 20; i < 160; ++i)
    {
        ASSERT_EQ(0, f[i]) << "byte " << i;
    }
    EXPECT_EQ(0, std::memcmp(f.data() + 160, "_set", 4));
    // 160 plus 4. The count comes from the owner's GetNumDiceToSave, whose default here is 4.
    EXPECT_EQ(4, At<int32_t>(f, 164));
    EXPECT_EQ(1.0f, At<float>(f, 168));
    EXPECT_EQ(1.0f, At<float>(f, 172));
    for (size_t i = 176; i < 192; ++i)
    {
        ASSERT_EQ(0, f[i]) << "byte " << i;
    }
    // Nothing else is left in the folder.
    EXPECT_NE(0, access((m_strPath + ".tmp").c_str(), F_OK));
}

TEST_F(SaveDataTest, SavedSettingsComeBackAndTheWorldCountIsWhatIsStored)
{
    SDataApp app;
    // m_setting.m_numDice stays at 4, so the 2 found at byte 164 can only have come from the
    // world's count.
    m_owner.m_nWorldDice = 2;
    m_owner.m_setting.m_fVolumeSound = 0.0f;
    ASSERT_TRUE(app.SaveGame_sav());
    const Bytes f = ReadBytes(m_strPath);
    EXPECT_EQ(2, At<int32_t>(f, 164));
    EXPECT_EQ(0.0f, At<float>(f, 172));

    // A new owner holds the defaults of 4 dice and full volume. Reading back 2 and 0 therefore
    // proves that the values came from the file and not from memory.
    CFakeOwner next;
    SDataApp::m_pOwner = &next;
    SDataApp loaded;
    ASSERT_TRUE(loaded.LoadGame_sav(nullptr));
    EXPECT_EQ(1, next.m_nApplied);
    EXPECT_EQ(2, next.m_setting.m_numDice);
    EXPECT_EQ(0.0f, next.m_setting.m_fVolumeSound);
}

TEST_F(SaveDataTest, StoredValuesAreClampedOnLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Dice are held to 1 to 4 and the volume to 0 to 1, so 9 dice at 2.5 become 4 at 1.0.
    // Infinities go to the nearer end, while NaN, which has no nearer end, becomes 1.0. The
    // smallest int is written as a subtraction because its digits alone do not fit an int literal.
    struct Case
    {
        int dice;
        float volume;
        int wantDice;
        float wantVolume;
    } cases[] = {
        {9, 2.5f, 4, 1.0f},   {0, -1.0f, 1, 0.0f},  {-5, nan, 1, 1.0f},       {3, 0.25f, 3, 0.25f},
        {1, inf, 1, 1.0f},    {4, -inf, 4, 0.0f},   {2147483647, 0.0f, 4, 0.0f}, {-2147483647 - 1, 1.0f, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        WriteBytes(m_strPath, Concat({RecordBytes(SDataApp()), SettingBytes(c.dice, c.volume)}));
        CFakeOwner owner;
        // 77 lies outside the allowed range, so a load that left the count untouched would be
        // noticed in every case.
        owner.m_setting.m_numDice = 77;
        SDataApp::m_pOwner = &owner;
        SDataApp app;
        ASSERT_TRUE(app.LoadGame_sav(nullptr));
        EXPECT_EQ(1, owner.m_nApplied);
        EXPECT_EQ(c.wantDice, owner.m_setting.m_numDice) << c.dice;
        EXPECT_EQ(c.wantVolume, owner.m_setting.m_fVolumeSound) << c.volume;
    }
}

TEST_F(SaveDataTest, DefaultAccountIsNeverChecked)
{
    SDataApp edited;
    edited.GenerateMagicKey();
    // Flipping bits makes the stored check value wrong for certain, and the counter is changed
    // after the key was made. A checked account would be reset for this, yet here the load goes
    // through.
    edited.m_check ^= 0x5A5A;
    edited.m_count[1] = 40;
    WriteBytes(m_strPath, Concat({RecordBytes(edited), SettingBytes(2, 0.0f)}));
    SDataApp app;
    ASSERT_TRUE(app.LoadGame_sav(nullptr));
    EXPECT_EQ(2, m_owner.m_setting.m_numDice);
    EXPECT_EQ(0.0f, m_owner.m_setting.m_fVolumeSound);
    // The record is not read back: the counters start from zero in every run.
    EXPECT_EQ(0, app.m_count[1]);
}

TEST_F(SaveDataTest, TwoSavesDifferOnlyInKeyAndCheck)
{
    SDataApp app;
    app.m_count[1] = 17;
    // The first save creates the file with a fresh record; from then on the app's record is written.
    ASSERT_TRUE(app.SaveGame_sav());
    // Byte 24 is the second counter, 4 bytes past the start of the counters at 20. It is 0 after
    // the first save although the app holds 17, and becomes 17 with the next one.
    EXPECT_EQ(0, At<int32_t>(ReadBytes(m_strPath), 24));
    ASSERT_TRUE(app.SaveGame_sav());
    const Bytes first = ReadBytes(m_strPath);
    ASSERT_TRUE(app.SaveGame_sav());
    const Bytes second = ReadBytes(m_strPath);
    ASSERT_EQ(192u, first.size());
    ASSERT_EQ(first.size(), second.size());
    // The 12 bytes from 8 on are the key (8) and the check value (4). Each save draws a new key,
    // so this range must change while the 8 bytes before it and the 172 after it stay the same.
    EXPECT_NE(0, std::memcmp(first.data() + 8, second.data() + 8, 12));
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), 8));
    EXPECT_EQ(0, std::memcmp(first.data() + 20, second.data() + 20, 172));
    EXPECT_EQ(17, At<int32_t>(second, 24));
}

TEST_F(SaveDataTest, NamedAccountsAreFoundCheckedOrReset)
{
    const SDataApp alice = NamedRecord("alice", 11);
    SDataApp bob = NamedRecord("bob", 22);
    SDataApp forged = NamedRecord("carol", 33);
    // Changed after the check value was made, so the record no longer fits it. Loading carol has
    // to give a reset record and not 999.
    forged.m_count[1] = 999;
    WriteBytes(m_strPath, Concat({RecordBytes(alice), RecordBytes(bob), RecordBytes(forged), SettingBytes(3, 0.5f)}));

    // Two names are found intact, one fails its check and one is not in the file. The last two
    // both end with a fresh record under the requested name, and the load still returns true.
    struct Case
    {
        const char* name;
        int32_t wantCounter2;
    } cases[] = {{"alice", 11}, {"bob", 22}, {"carol", 0}, {"dave", 0}};
    for (const Case& c : cases)
    {
        SDataApp app;
        // A value that is in no record, so a 0 afterwards shows that the counters were really
        // reset.
        app.m_count[1] = 555;
        ASSERT_TRUE(app.LoadGame_sav(c.name));
        EXPECT_STREQ(c.name, app.m_strAccount);
        EXPECT_EQ(c.wantCounter2, app.m_count[1]) << c.name;
        EXPECT_EQ(0, std::memcmp(app.m_tag, "DICE", 4));
    }
    // A named load never touches the settings.
    EXPECT_EQ(0, m_owner.m_nApplied);
    // The file stores 3 dice, so the 4 still in memory shows that it was not read.
    EXPECT_EQ(4, m_owner.m_setting.m_numDice);
}

TEST_F(SaveDataTest, SavingARecordInFrontKeepsTheRecordsBehindAndTheSettings)
{
    const SDataApp alice = NamedRecord("alice", 11);
    const SDataApp bob = NamedRecord("bob", 22);
    // Four blocks: alice at 0, the default account at 160, bob at 320 and the settings at 480, 512
    // bytes in all.
    WriteBytes(m_strPath, Concat({RecordBytes(alice), RecordBytes(SDataApp()), RecordBytes(bob), SettingBytes(3, 0.5f)}));
    const Bytes before = ReadBytes(m_strPath);

    // An app without a name belongs to the default account, so the save must find the second
    // record and replace it in place.
    SDataApp app;
    app.m_count[2] = 9;
    m_owner.m_nWorldDice = 1;
    ASSERT_TRUE(app.SaveGame_sav());
    const Bytes after = ReadBytes(m_strPath);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(0, std::memcmp(before.data(), after.data(), 160)) << "alice";
    // The third counter lies 28 bytes into its record: 20 for the first, plus two counters of 4
    // bytes.
    EXPECT_EQ(9, At<int32_t>(after, 160 + 28));
    EXPECT_EQ(0, std::memcmp(before.data() + 320, after.data() + 320, 160)) << "bob";
    EXPECT_EQ(0, std::memcmp(after.data() + 480, "_set", 4));
    // The settings block is rewritten too: the stored 3 becomes the world's count of 1.
    EXPECT_EQ(1, At<int32_t>(after, 484));

    // The next load still finds every record and the settings.
    SDataApp reread;
    ASSERT_TRUE(reread.LoadGame_sav("bob"));
    EXPECT_EQ(22, reread.m_count[1]);
    ASSERT_TRUE(reread.LoadGame_sav(nullptr));
    // The load by name left the settings alone; it is the load without a name that brings in the
    // 1.
    EXPECT_EQ(1, m_owner.m_setting.m_numDice);
}

TEST_F(SaveDataTest, BrokenFilesLoadWhatTheyCanAndSaveSoundly)
{
    Bytes junk(1 << 20);
    // The standard fixes the output of mt19937 for a given seed, so the junk is the same
    // everywhere.
    std::mt19937 rng(5);
    for (uint8_t& b : junk)
    {
        b = (uint8_t)rng();
    }
    // Makes sure the junk does not begin with a valid tag by chance.
    junk[0] = 'X';
    Bytes wrongTag = Concat({RecordBytes(SDataApp()), SettingBytes(2, 0.0f)});
    std::memcpy(wrongTag.data(), "DICF", 4);
    // Cut after the dice count: the volume keeps its value in memory.
    const Bytes cutSettings = Concat({RecordBytes(SDataApp()), SettingBytes(2, 0.0f)});
    // 168 bytes: the whole record, the settings tag and the dice count. The sound volume at 172 is
    // gone.
    const Bytes cut(cutSettings.begin(), cutSettings.begin() + 160 + 8);
    const Bytes cutRecord(cutSettings.begin(), cutSettings.begin() + 100);
    const Bytes settingsOnly = SettingBytes(3, 0.0f);

    // settingsRead says whether the load must apply settings. Where it is false, 4 dice and volume
    // 0.75 are simply what the owner held before. A wrong record tag also hides the intact
    // settings behind it, while settings with no record in front are still found.
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool settingsRead;
        int wantDice;
        float wantVolume;
    } cases[] = {
        {"empty", {}, false, 4, 0.75f},
        {"1 MB of junk", junk, false, 4, 0.75f},
        {"wrong tag", wrongTag, false, 4, 0.75f},
        {"cut in the settings", cut, true, 2, 0.75f},
        {"cut in the record", cutRecord, false, 4, 0.75f},
        {"settings without a record", settingsOnly, true, 3, 0.0f},
    };
    for (const Case& c : cases)
    {
        WriteBytes(m_strPath, c.bytes);
        CFakeOwner owner;
        // Neither the default 1.0 nor the stored 0.0, so the result tells whether the volume was
        // read, reset or kept.
        owner.m_setting.m_fVolumeSound = 0.75f;
        SDataApp::m_pOwner = &owner;
        SDataApp app;
        // True even for an empty file, unlike the missing file in the first-start test. Whether
        // settings were found has to be seen from the owner.
        ASSERT_TRUE(app.LoadGame_sav(nullptr)) << c.what;
        EXPECT_EQ(c.settingsRead ? 1 : 0, owner.m_nApplied) << c.what;
        EXPECT_EQ(c.wantDice, owner.m_setting.m_numDice) << c.what;
        EXPECT_EQ(c.wantVolume, owner.m_setting.m_fVolumeSound) << c.what;

        // Whatever was there, a save leaves a file the next start reads its settings from.
        owner.m_nWorldDice = 3;
        ASSERT_TRUE(app.SaveGame_sav()) << c.what;
        CFakeOwner next;
        SDataApp::m_pOwner = &next;
        SDataApp again;
        ASSERT_TRUE(again.LoadGame_sav(nullptr)) << c.what;
        EXPECT_EQ(1, next.m_nApplied) << c.what;
        EXPECT_EQ(3, next.m_setting.m_numDice) << c.what;
    }
}

TEST_F(SaveDataTest, AFolderThatCannotBeWrittenLosesNothingAndSaysNo)
{
    // A regular file where the folder should be: no process, not even root, can create below it.
    const std::string notFolder = m_strDir + "/plain";
    WriteBytes(notFolder, {1, 2, 3});
    m_res->m_strDocumentsPath = notFolder;
    SDataApp app;
    EXPECT_FALSE(app.LoadGame_sav(nullptr));
    EXPECT_FALSE(app.SaveGame_sav());
    // The file in the way must keep its three bytes: a failed save may not write into it either.
    EXPECT_EQ(3u, ReadBytes(notFolder).size());
}

TEST_F(SaveDataTest, WithoutAWritableFolderThePathIsNotTheRoot)
{
    m_res->m_strDocumentsPath.clear();
    // An empty folder gives an empty path. Joining it with the file name anyway would point at the
    // filesystem root, which the access call below rules out.
    EXPECT_EQ("", SDataApp::GetSavePath());
    SDataApp app;
    EXPECT_FALSE(app.LoadGame_sav(nullptr));
    EXPECT_FALSE(app.SaveGame_sav());
    EXPECT_NE(0, access("/dice.sav", F_OK));
    int lines = 0;
    for (const std::string& line : m_res->m_vLog)
    {
        lines += line.find("playing without saving") != std::string::npos;
    }
    // An upper limit: a run without any message passes too, but a message for each failed call
    // does not.
    EXPECT_LE(lines, 1);
}

// A child saves in a loop, alternating two settings; it is killed at a random moment. Every
// time the file must load, whole, with one of the two.
TEST_F(SaveDataTest, KilledSavesLeaveTheOldOrTheNewFile)
{
    SDataApp app;
    m_owner.m_nWorldDice = 1;
    m_owner.m_setting.m_fVolumeSound = 0.0f;
    // Kill moments are spread over the time 200 saves take on this machine.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(app.SaveGame_sav());
    }
    const int loopMicros =
        (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    // The file is whole and holds 1 die at volume 0 before the first child starts, so even a child
    // killed at once leaves something valid to load.
    ASSERT_TRUE(app.SaveGame_sav());
    // The seed fixes the chosen delays, but the save step a child has reached by then still
    // depends on the machine.
    std::mt19937 rng(20261224);
    const int rounds = 20;
    for (int round = 0; round < rounds; ++round)
    {
        // The child works on its own copy of m_owner and app. Its changes do not reach the parent;
        // the file is all they share.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (int i = 0; i < 200; ++i)
            {
                // Even rounds store 3 dice at full volume, odd ones 1 die at 0. Both fields change
                // together, so a mix of two saves can be recognised.
                m_owner.m_nWorldDice = i % 2 ? 1 : 3;
                m_owner.m_setting.m_fVolumeSound = i % 2 ? 0.0f : 1.0f;
                app.SaveGame_sav();
            }
            // Leaves at once, without TearDown or destructors. A child that returned into the test
            // framework would go on with the test and delete the folder the parent is still using.
            _exit(0);
        }
        usleep(std::uniform_int_distribution<int>(0, loopMicros)(rng));
        // SIGKILL cannot be caught, so the child has no chance to finish or tidy up a save. If it
        // has already ended, it stays a zombie until waitpid and the signal does nothing.
        kill(child, SIGKILL);
        int status = 0;
        // Besides collecting the child, this makes sure it is gone before the file is read.
        waitpid(child, &status, 0);

        const Bytes f = ReadBytes(m_strPath);
        ASSERT_EQ(192u, f.size()) << "round " << round;
        CFakeOwner owner;
        SDataApp::m_pOwner = &owner;
        SDataApp loaded;
        ASSERT_TRUE(loaded.LoadGame_sav(nullptr));
        // Set back before the next fork, since owner ends with this round and the next child saves
        // through this pointer.
        SDataApp::m_pOwner = &m_owner;
        ASSERT_EQ(1, owner.m_nApplied) << "round " << round;
        // Both fields must come from the same save: 3 dice at volume 0 match neither pair.
        // Comparing floats exactly works here because 0 and 1 are stored without rounding.
        const bool oldOne = owner.m_setting.m_numDice == 1 && owner.m_setting.m_fVolumeSound == 0.0f;
        const bool newOne = owner.m_setting.m_numDice == 3 && owner.m_setting.m_fVolumeSound == 1.0f;
        EXPECT_TRUE(oldOne || newOne) << "round " << round << ": " << owner.m_setting.m_numDice << " dice, volume "
                                      << owner.m_setting.m_fVolumeSound;
        SDataApp record;
        std::memcpy(&record, f.data(), 160);
        // Shows that the record is whole as well: a key from one save with a check value from
        // another would be expected to disagree.
        EXPECT_EQ(record.ComputeMagicSum(), record.m_check) << "round " << round;
    }
}

} // namespace
