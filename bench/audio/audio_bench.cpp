// Sound effects, measured side by side: the effect lookup by id (a linear walk of the table, as
// the game does it) against a hash map; the knock rule's "is it still playing and not paused"
// question through the engine, the seam and the mixer against the same question asked of the
// mixer directly; and reading the game's effect table with the engine's scanner against a
// plain sscanf loop. CPU-time ratios (wall beside) follow the runs.

#include <benchmark/benchmark.h>

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/host/host_audio.h"
#include "engine/audio/audio.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/stream.h"
#include "platform/host/audio_engine.h"
#include "bench/support/ratio_reporter.h"

using namespace Vantor3D;

namespace
{

std::string GameTable()
{
    std::ifstream in(std::string(V3D_SOURCE_DIR) + "/data/sound/effect.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int IdOf(const char* name)
{
    unsigned id = 0;
    for (int i = 0; i < 4 && name[i]; ++i)
    {
        id |= static_cast<unsigned>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    return static_cast<int>(id);
}

void LoadGameTable()
{
    if (!CMaudio::m_vSound.empty())
    {
        return;
    }
    std::string text = GameTable();
    CIOmemory table;
    table.LoadData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    CDirectory::m_strPathCurrent = "./data_dice/sound";
    CMaudio::ReadEffectTable(table);
    CDirectory::m_strPathCurrent = ".";
}

std::vector<int> GameIds()
{
    LoadGameTable();
    std::vector<int> ids;
    for (const CMsound* sound : CMaudio::m_vSound)
    {
        ids.push_back(sound->m_idEffect);
    }
    return ids;
}

void BM_FindSound_Table(benchmark::State& state)
{
    std::vector<int> ids = GameIds();
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CMaudio::FindSound(ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FindSound_Table);

void BM_FindSound_HashMap(benchmark::State& state)
{
    std::vector<int> ids = GameIds();
    std::unordered_map<int, CMsound*> map;
    for (CMsound* sound : CMaudio::m_vSound)
    {
        map.emplace(sound->m_idEffect, sound);
    }
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FindSound_HashMap);

// Three knock sounds of one die playing (looped, so they stay playing), as the knock rule
// sees them on a busy frame.
struct SKnockScene
{
    SKnockScene()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string root = std::string(V3D_BINARY_DIR) + "/bench-audio";
        std::error_code error;
        std::filesystem::create_directories(root, error);
        WriteWav(root + "/knock.wav");
        CHostAudio::Install(root.c_str());
        for (int i = 0; i < 3; ++i)
        {
            m_vId.push_back(Host::AudioEngine::GetInstance()->PlayEffect("knock.wav", true));
        }
    }

    static void WriteWav(const std::string& path)
    {
        const int frames = 4410;
        std::vector<unsigned char> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                          0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,
                                          'd', 'a', 't', 'a', 0, 0, 0, 0};
        unsigned data = frames * 2;
        unsigned riff = 36 + data;
        memcpy(&wav[4], &riff, 4);
        memcpy(&wav[40], &data, 4);
        wav.resize(wav.size() + data, 0x10);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                    static_cast<std::streamsize>(wav.size()));
    }

    std::vector<int> m_vId;
};

SKnockScene& KnockScene()
{
    static SKnockScene scene;
    return scene;
}

void BM_KnockQuery_Engine(benchmark::State& state)
{
    SKnockScene& scene = KnockScene();
    CMsound sound;
    size_t next = 0;
    for (auto _ : state)
    {
        sound.m_idPlaying = scene.m_vId[next];
        benchmark::DoNotOptimize(sound.IsPlaying());
        next = next == 2 ? 0 : next + 1;
    }
}
BENCHMARK(BM_KnockQuery_Engine);

// The same question the engine asks ("sounding, and not paused"), straight to the mixer.
void BM_KnockQuery_BareMixer(benchmark::State& state)
{
    KnockScene();
    int channel = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0);
        channel = channel == 2 ? 0 : channel + 1;
    }
}
BENCHMARK(BM_KnockQuery_BareMixer);

void BM_ReadTable_Scanner(benchmark::State& state)
{
    std::string text = GameTable();
    CDirectory::m_strPathCurrent = "./data_dice/sound";
    for (auto _ : state)
    {
        CIOmemory table;
        table.LoadData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
        std::vector<CMsound*> saved;
        saved.swap(CMaudio::m_vSound);
        benchmark::DoNotOptimize(CMaudio::ReadEffectTable(table));
        CMaudio::UnloadEffectSounds();
        saved.swap(CMaudio::m_vSound);
    }
    CDirectory::m_strPathCurrent = ".";
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadTable_Scanner);

// The same table read line by line with sscanf; no comments across lines, no ignored
// keywords' arguments, so it does less than the scanner does.
void BM_ReadTable_Sscanf(benchmark::State& state)
{
    std::string text = GameTable();
    for (auto _ : state)
    {
        std::vector<std::pair<int, std::string>> effects;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            char id[16] = {};
            char name[256] = {};
            if (sscanf(line.c_str(), " *SOUND '%15[^']' \"%255[^\"]\"", id, name) == 2 ||
                sscanf(line.c_str(), " *SOUND '' \"%255[^\"]\"", name) == 1)
            {
                effects.emplace_back(IdOf(id), std::string("data_dice/sound/") + name);
            }
        }
        benchmark::DoNotOptimize(effects.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadTable_Sscanf);

} // namespace

int main(int argc, char** argv)
{
    InitBenchmarks(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    reporter.PrintRatio("find by id, table walk / hash map (game table)", "BM_FindSound_Table",
                        "BM_FindSound_HashMap");
    reporter.PrintRatio("is-playing, engine + seam + mixer / bare mixer", "BM_KnockQuery_Engine",
                        "BM_KnockQuery_BareMixer");
    reporter.PrintRatio("read the table, scanner / sscanf lines", "BM_ReadTable_Scanner", "BM_ReadTable_Sscanf");
    printf("effects in the game table: %zu\n", CMaudio::m_vSound.size());
    CMaudio::UnloadEffectSounds();
    CHostAudio::Uninstall();
    benchmark::Shutdown();
    return 0;
}
