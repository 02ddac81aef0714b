#include "app/save_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"

ISaveGameOwner* SDataApp::m_pOwner = nullptr;

namespace
{

const char TAG_RECORD[4] = {'D', 'I', 'C', 'E'};
const char TAG_SETTING[4] = {'_', 's', 'e', 't'};
const size_t RECORD_SIZE = sizeof(SDataApp);
const size_t SETTING_SIZE = sizeof(SDataSetting);

// Weights of the six counters and the eight key bytes (the first six serve both), and the two
// factors that fold the counters' sum into 16-bit halves. Changing any of them makes every
// stored named-account record fail its check.
const uint32_t WEIGHTS[8] = {7, 13, 17, 19, 23, 29, 31, 37};
const uint32_t FOLD_HIGH = 41;
const uint32_t FOLD_LOW = 3;

bool HasTag(const std::vector<uint8_t>& bytes, size_t pos, const char* tag)
{
    return pos + 4 <= bytes.size() && std::memcmp(bytes.data() + pos, tag, 4) == 0;
}

// A stored name may lack its terminator; it is compared within its 40 bytes only.
bool SameAccount(const char* stored, const char* name)
{
    const size_t len = strnlen(stored, SDataApp::ACCOUNT_SIZE);
    return len == std::strlen(name) && std::memcmp(stored, name, len) == 0;
}

// The whole file; false when it cannot be opened for reading.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out)
{
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        return false;
    }
    uint8_t chunk[4096];
    for (;;)
    {
        const size_t n = std::fread(chunk, 1, sizeof(chunk), f);
        out.insert(out.end(), chunk, chunk + n);
        if (n < sizeof(chunk))
        {
            break;
        }
    }
    std::fclose(f);
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// Replaces path by bytes so that a crash at any moment leaves either the old or the new file:
// a temporary file beside it, synced, then renamed over it, then the folder synced so the
// rename itself survives a power cut.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
    {
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        unlink(temp.c_str());
        return false;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace

SDataSetting::SDataSetting()
{
    std::memset(this, 0, sizeof(*this));
    std::memcpy(m_tag, TAG_SETTING, 4);
    m_numDice = 4;
    m_fVolumeMusic = 1.0f;
    m_fVolumeSound = 1.0f;
}

void SDataSetting::Clamp()
{
    if (m_numDice < 1)
    {
        m_numDice = 1;
    }
    else if (m_numDice > 4)
    {
        m_numDice = 4;
    }
    if (std::isnan(m_fVolumeSound))
    {
        m_fVolumeSound = 1.0f;
    }
    else if (m_fVolumeSound < 0.0f)
    {
        m_fVolumeSound = 0.0f;
    }
    else if (m_fVolumeSound > 1.0f)
    {
        m_fVolumeSound = 1.0f;
    }
}

void SDataApp::ResetData(const char* account)
{
    std::memset(this, 0, sizeof(*this));
    std::memcpy(m_tag, TAG_RECORD, 4);
    m_version = VERSION;
    if (account)
    {
        // Longer names are cut; the last byte stays the terminator.
        std::strncpy(m_strAccount, account, ACCOUNT_SIZE - 1);
    }
}

int32_t SDataApp::ComputeMagicSum() const
{
    // Unsigned arithmetic wraps where the int32 total of a large counter would overflow.
    uint32_t total = 0;
    for (int i = 0; i < NUM_COUNTERS; ++i)
    {
        const uint32_t word = (uint32_t)m_count[i];
        const int32_t halves = (int32_t)(int16_t)(word >> 16) + (int32_t)(uint16_t)word;
        total += (uint32_t)halves * WEIGHTS[i];
    }
    uint32_t sum = (uint32_t)(int32_t)(int16_t)(total >> 16) * FOLD_HIGH + (uint32_t)(uint16_t)total * FOLD_LOW;
    for (int i = 0; i < NUM_KEYS; ++i)
    {
        sum += (uint32_t)(int32_t)m_key[i] * WEIGHTS[i];
    }
    return (int32_t)sum;
}

int32_t SDataApp::GenerateMagicKey()
{
    for (int i = 0; i < NUM_KEYS; ++i)
    {
        m_key[i] = (int8_t)(lrand48() % 100);
    }
    m_check = ComputeMagicSum();
    return m_check;
}

std::string SDataApp::GetSavePath()
{
    const char* folder = Vantor3D::CAppEngine::m_pResource ? Vantor3D::CAppEngine::m_pResource->GetDocumentsPath() : nullptr;
    if (!folder || !folder[0])
    {
        // Without a writable folder the path would become "/dice.sav" at the filesystem root;
        // the game is played without saving instead.
        static bool s_bLogged = false;
        if (!s_bLogged)
        {
            s_bLogged = true;
            Vantor3D::HostLog("dice.sav: no writable folder (set XDG_DATA_HOME or HOME); playing without saving");
        }
        return std::string();
    }
    return std::string(folder) + "/dice.sav";
}

bool SDataApp::LoadGame_sav(const char* account)
{
    const std::string path = GetSavePath();
    if (path.empty())
    {
        return false;
    }
    SDataSetting fallback;
    SDataSetting& setting = m_pOwner ? m_pOwner->GetSetting() : fallback;
    bool settingRead = false;
    if (!LoadGame_sav(account, path, setting, settingRead))
    {
        return false;
    }
    if (settingRead && m_pOwner)
    {
        m_pOwner->ApplySetting();
    }
    return true;
}

bool SDataApp::SaveGame_sav()
{
    const std::string path = GetSavePath();
    if (path.empty())
    {
        return false;
    }
    SDataSetting fallback;
    SDataSetting& setting = m_pOwner ? m_pOwner->GetSetting() : fallback;
    const int numDice = m_pOwner ? m_pOwner->GetNumDiceToSave() : setting.m_numDice;
    return SaveGame_sav(path, setting, numDice);
}

bool SDataApp::LoadGame_sav(const char* account, const std::string& path, SDataSetting& setting, bool& settingRead)
{
    settingRead = false;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes))
    {
        return false;
    }
    size_t pos = 0;
    bool found = false;
    while (HasTag(bytes, pos, TAG_RECORD))
    {
        if (account && !found)
        {
            if (pos + RECORD_SIZE > bytes.size())
            {
                // A record cut short is no record of anyone.
                break;
            }
            const SDataApp* stored = reinterpret_cast<const SDataApp*>(bytes.data() + pos);
            if (SameAccount(stored->m_strAccount, account))
            {
                std::memcpy(this, stored, RECORD_SIZE);
                if (m_check != ComputeMagicSum())
                {
                    ResetData(account);
                }
                found = true;
            }
        }
        pos += RECORD_SIZE;
    }
    if (account)
    {
        if (!found)
        {
            ResetData(account);
        }
        return true;
    }
    if (HasTag(bytes, pos, TAG_SETTING))
    {
        // A short block leaves the fields it does not reach as they were.
        const size_t n = bytes.size() - pos < SETTING_SIZE ? bytes.size() - pos : SETTING_SIZE;
        std::memcpy(&setting, bytes.data() + pos, n);
        setting.Clamp();
        settingRead = true;
    }
    return true;
}

bool SDataApp::SaveGame_sav(const std::string& path, SDataSetting& setting, int numDice)
{
    std::vector<uint8_t> bytes;
    const bool exists = access(path.c_str(), F_OK) == 0;
    // A file that may not be written stays as it is, as opening it for update would fail.
    if (exists && access(path.c_str(), W_OK) != 0)
    {
        return false;
    }
    SDataApp fresh;
    SDataApp* record = this;
    size_t recordAt = 0;
    size_t settingAt = RECORD_SIZE;
    if (exists && ReadFile(path, bytes))
    {
        size_t pos = 0;
        bool found = false;
        while (HasTag(bytes, pos, TAG_RECORD) && pos + RECORD_SIZE <= bytes.size())
        {
            const SDataApp* stored = reinterpret_cast<const SDataApp*>(bytes.data() + pos);
            if (SameAccount(stored->m_strAccount, m_strAccount))
            {
                found = true;
                break;
            }
            pos += RECORD_SIZE;
        }
        recordAt = pos;
        settingAt = pos + RECORD_SIZE;
        if (found)
        {
            // The records behind this one are kept; the settings block goes after the last.
            while (HasTag(bytes, settingAt, TAG_RECORD) && settingAt + RECORD_SIZE <= bytes.size())
            {
                settingAt += RECORD_SIZE;
            }
        }
    }
    else
    {
        bytes.clear();
        record = &fresh;
    }
    record->GenerateMagicKey();
    setting.m_numDice = numDice;
    if (bytes.size() < settingAt + SETTING_SIZE)
    {
        bytes.resize(settingAt + SETTING_SIZE, 0);
    }
    std::memcpy(bytes.data() + recordAt, record, RECORD_SIZE);
    std::memcpy(bytes.data() + settingAt, &setting, SETTING_SIZE);
    return ReplaceFile(path, bytes);
}
