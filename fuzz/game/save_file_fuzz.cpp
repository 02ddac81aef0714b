// The save file's reader on arbitrary bytes, and the save after it: loading never reads a value
// outside its clamp, and whatever was there, a save leaves a file whose settings read back.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "fuzz_dice_" + std::to_string(getpid()) + ".sav";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    SDataApp record;
    SDataSetting setting;
    bool read = false;
    // Named accounts walk every record; the default one reads the settings block.
    record.LoadGame_sav("fuzzer", path, setting, read);
    if (read)
    {
        std::abort();
    }
    if (!record.LoadGame_sav(nullptr, path, setting, read))
    {
        std::abort();
    }
    if (read && (setting.m_numDice < 1 || setting.m_numDice > 4 || !(setting.m_fVolumeSound >= 0.0f) ||
                 setting.m_fVolumeSound > 1.0f))
    {
        std::abort();
    }
    SDataSetting saved;
    saved.m_fVolumeSound = 0.0f;
    if (!record.SaveGame_sav(path, saved, 2))
    {
        std::abort();
    }
    SDataSetting back;
    if (!record.LoadGame_sav(nullptr, path, back, read) || !read || back.m_numDice != 2 || back.m_fVolumeSound != 0.0f)
    {
        std::abort();
    }
    return 0;
}
