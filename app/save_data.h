#pragma once
// The save file "dice.sav" in the host's writable folder: one 160-byte record per account
// followed by one 32-byte settings block, raw little-endian bytes exactly as the structures
// below lay them out in memory.
//
// A save never leaves a torn file behind: the new bytes go to "dice.sav.tmp" in the same
// folder, are flushed and synced, and the temporary file is then renamed over "dice.sav".

#include <cstddef>
#include <cstdint>
#include <string>

// The settings block: dice count and volumes.
struct SDataSetting
{
    SDataSetting();

    // Limits the count to 1..4 and the sound volume to 0..1 (a volume that is not a number
    // becomes 1.0), as a loaded file's values are applied.
    void Clamp();

    char m_tag[4];
    int32_t m_numDice;
    // Kept as it was read; the program never uses it.
    float m_fVolumeMusic;
    // Greater than 0 means sound on.
    float m_fVolumeSound;
    uint8_t m_reserved[16];
};

// What the save file needs from the running game: its settings to fill on load, and the
// world's live dice count on save. The dice app implements it.
class ISaveGameOwner
{
public:
    virtual ~ISaveGameOwner() = default;
    virtual SDataSetting& GetSetting() = 0;
    // Called after a load read a settings block into GetSetting() and clamped it.
    virtual void ApplySetting() = 0;
    // The dice count to store (the world's current count).
    virtual int GetNumDiceToSave() const = 0;
};

// One account's record.
struct SDataApp
{
    enum
    {
        VERSION = 100,
        NUM_KEYS = 8,
        NUM_COUNTERS = 6,
        ACCOUNT_SIZE = 40,
    };

    SDataApp() { ResetData(nullptr); }

    // Zeroes the record, writes the tag and version and, when given, the account name (cut
    // to 39 characters).
    void ResetData(const char* account);
    int32_t ComputeMagicSum() const;
    // Draws a new key (lrand48() % 100 each) and stores the check value; returns it.
    int32_t GenerateMagicKey();

    // Reads "dice.sav" in the documents folder. With a null account only the settings block
    // is read (into the owner's settings, then applied); with a name only that account's
    // record. False when the file cannot be opened (nothing changes then).
    bool LoadGame_sav(const char* account);
    // Writes this record and the settings block; false when nothing could be written.
    bool SaveGame_sav();

    // The same on an explicit file, for the app's callers and for tests. settingRead tells
    // whether a settings block was found (its bytes are then in setting, clamped).
    bool LoadGame_sav(const char* account, const std::string& path, SDataSetting& setting, bool& settingRead);
    bool SaveGame_sav(const std::string& path, SDataSetting& setting, int numDice);

    // "<documents>/dice.sav", or empty when the host has no writable folder (logged once).
    static std::string GetSavePath();
    static ISaveGameOwner* m_pOwner;

    char m_tag[4];
    int32_t m_version;
    int8_t m_key[NUM_KEYS];
    int32_t m_check;
    // Counter k (1..6) is m_count[k - 1].
    int32_t m_count[NUM_COUNTERS];
    uint8_t m_reserved[76];
    char m_strAccount[ACCOUNT_SIZE];
};

static_assert(sizeof(SDataApp) == 160, "the account record is 160 bytes on disk");
static_assert(sizeof(SDataSetting) == 32, "the settings block is 32 bytes on disk");
static_assert(offsetof(SDataApp, m_key) == 8 && offsetof(SDataApp, m_check) == 16 &&
                  offsetof(SDataApp, m_count) == 20 && offsetof(SDataApp, m_reserved) == 44 &&
                  offsetof(SDataApp, m_strAccount) == 120,
              "account record layout");
static_assert(offsetof(SDataSetting, m_numDice) == 4 && offsetof(SDataSetting, m_fVolumeMusic) == 8 &&
                  offsetof(SDataSetting, m_fVolumeSound) == 12 && offsetof(SDataSetting, m_reserved) == 16,
              "settings block layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the save file is written as the memory holds it");
