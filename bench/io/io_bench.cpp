// Package lookups against a plain linear scan of the same entries, and the text scanner's
// throughput on a layout-like text. Ratios of the pairs are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "engine/io/stream.h"
#include "bench/support/ratio_reporter.h"

using Vantor3D::CDirectory;
using Vantor3D::CIOmemory;
using Vantor3D::CPackFile;
using Vantor3D::SPackEntry;

namespace
{

const int kEntries = 10000;

// Archive and requests both take their names from here, so they agree. Entry 100 becomes
// data/models/group3/item_100.POD, as 100 % 97 is 3.
std::string EntryName(int i)
{
    return "data/models/group" + std::to_string(i % 97) + "/item_" + std::to_string(i) + ".POD";
}

// Lays out a tar archive in memory: for each entry a 512-byte header, the body, then zeros up to
// the next 512-byte boundary.
std::vector<unsigned char> MakeTar()
{
    std::vector<unsigned char> tar;
    for (int i = 0; i < kEntries; ++i)
    {
        std::string name = EntryName(i);
        std::string body = "entry " + std::to_string(i);
        unsigned char header[512] = {};
        // The longest name has 33 characters and fits the 100-byte name field; the zeroed header
        // supplies its terminator.
        memcpy(header, name.data(), name.size());
        // Tar keeps the size at offset 124 as octal text, here eleven digits and a terminator. The
        // ten bytes of "entry 9999" are written as 00000000012.
        snprintf(reinterpret_cast<char*>(header) + 124, 12, "%011o", static_cast<unsigned>(body.size()));
        header[156] = '0';
        tar.insert(tar.end(), header, header + 512);
        tar.insert(tar.end(), body.begin(), body.end());
        // Rounds up to whole blocks: a first header with its 7-byte body makes 519 bytes, which
        // becomes 1024.
        tar.resize((tar.size() + 511) / 512 * 512, 0);
    }
    // Two zero blocks mark the end of a tar archive.
    tar.resize(tar.size() + 1024, 0);
    return tar;
}

std::vector<unsigned char> g_vTar;

// Serves the archive from memory whatever the path, so g_vTar has to be filled before the package
// is constructed.
bool ReadBenchTar(const char* path, std::vector<unsigned char>& out)
{
    out = g_vTar;
    return true;
}

// Built on the first call and shared by both lookup benchmarks, which ask for it before their
// loops, so neither times the construction.
CPackFile& Package()
{
    static std::unique_ptr<CPackFile> package;
    if (!package)
    {
        g_vTar = MakeTar();
        // The reader is swapped just for the constructor, then the previous one is put back.
        Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileReader(ReadBenchTar);
        package.reset(new CPackFile("bench.tar"));
        Vantor3D::SetHostFileReader(previous);
        package->InitBaseDir("data_dice");
    }
    return *package;
}

// The requests the loaders make: names below the base folder, spread over the whole package.
std::vector<std::string> Requests()
{
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i)
    {
        // 7919 shares no factor with 10000, so the 1024 requests are all different and jump about
        // the archive: i = 1 asks for entry 7919, i = 2 for entry 5838. The largest product, 1023
        // * 7919, still fits an int.
        names.push_back("data_dice/" + EntryName((i * 7919) % kEntries));
    }
    return names;
}

// The same lookup done the plain way: the same name preparation, then every entry in order.
const SPackEntry* LinearSeek(const CPackFile& package, const char* name)
{
    std::string key = CDirectory::GetFullname(name, true);
    CDirectory::TrimPrefixDir(key, package.GetBaseDir().c_str());
    // The cost grows with the position of the entry: one near the end takes close to 10000 string
    // compares, and a miss takes them all and returns null.
    for (int i = 0; i < package.GetNumEntries(); ++i)
    {
        const SPackEntry* entry = package.GetEntry(i);
        if (key == entry->m_strName)
        {
            return entry;
        }
    }
    return nullptr;
}

void BM_PackageLookup_Indexed(benchmark::State& state)
{
    CPackFile& package = Package();
    std::vector<std::string> names = Requests();
    size_t i = 0;
    for (auto _ : state)
    {
        // The mask wraps the index over the request list and works because its length, 1024, is a
        // power of two; change both together.
        const SPackEntry* entry = package.SeekFile(names[i++ & 1023].c_str());
        if (!entry)
        {
            // A miss would time something else than a successful lookup, so it ends the benchmark
            // with an error. SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("entry not found");
            break;
        }
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_PackageLookup_Indexed);

void BM_PackageLookup_LinearScan(benchmark::State& state)
{
    CPackFile& package = Package();
    // The same names in the same order as the indexed benchmark, so the ratio compares equal
    // requests.
    std::vector<std::string> names = Requests();
    size_t i = 0;
    for (auto _ : state)
    {
        const SPackEntry* entry = LinearSeek(package, names[i++ & 1023].c_str());
        if (!entry)
        {
            state.SkipWithError("entry not found");
            break;
        }
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_PackageLookup_LinearScan);

// About 10 MB of text in the shape of the layout files: keywords, ids, numbers, names, comments.
const std::string& LayoutText()
{
    static std::string text;
    if (text.empty())
    {
        // The loop stops once 10 MB is reached, so the last block overshoots by less than its 512
        // bytes and the reserve spares any reallocation.
        text.reserve(10 * 1024 * 1024 + 4096);
        int n = 0;
        while (text.size() < 10u * 1024u * 1024u)
        {
            char block[512];
            snprintf(block, sizeof(block),
                     "*WIDGET 'b%03d' {\n"
                     "    *RECT %d %d 120 48   // position and size\n"
                     "    *COLOR 0.25 0.5 1.0 0.75\n"
                     "    *FLAGS 0x%X\n"
                     "    /* the label shown on the button */\n"
                     "    *TEXT \"Button number %d\"\n"
                     "}\n",
                     n % 1000, n % 800, n % 600, n & 0xFFFF, n);
            // The counter varies the values: n = 1234 gives id b234, position 434 34 and flags
            // 0x4D2.
            text += block;
            ++n;
        }
    }
    return text;
}

// A loader's loop over the text: keywords decide what is read next.
long ParseLayout(CIOmemory& in)
{
    // The total is returned so that the caller can use it and the parsing cannot be optimised
    // away.
    long items = 0;
    char token[256];
    char name[256];
    while (in.FileScan_str(token) == 1)
    {
        if (strcmp(token, "*WIDGET") == 0)
        {
            items += in.ReadUID('\'') != 0;
        }
        else if (strcmp(token, "*RECT") == 0)
        {
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            items += in.FileScan_int2(&x, &y) + in.FileScan_int2(&w, &h);
        }
        else if (strcmp(token, "*COLOR") == 0)
        {
            float r = 0;
            float g = 0;
            float b = 0;
            float a = 0;
            items += in.FileScan_float3(&r, &g, &b) + in.FileScan_float(&a);
        }
        else if (strcmp(token, "*FLAGS") == 0)
        {
            int flags = 0;
            items += in.FileScan_i(&flags);
        }
        else if (strcmp(token, "*TEXT") == 0)
        {
            in.ReadName(name, '"');
            ++items;
        }
        else
        {
            // Tokens other than the five keywords end up here, the braces and comment openers
            // among them.
            in.CheckRemark(token);
        }
    }
    return items;
}

void BM_ScanLayoutText(benchmark::State& state)
{
    const std::string& text = LayoutText();
    CIOmemory in(0);
    in.LoadData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    for (auto _ : state)
    {
        // The text is loaded once, outside the timing; each pass leaves the stream at its end, so
        // the next has to start with a rewind.
        in.FileRewind();
        benchmark::DoNotOptimize(ParseLayout(in));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ScanLayoutText)->Unit(benchmark::kMillisecond);

// The floor: every byte fetched once through the stream, nothing decided.
void BM_ReadEveryByte(benchmark::State& state)
{
    const std::string& text = LayoutText();
    CIOmemory in(0);
    in.LoadData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    for (auto _ : state)
    {
        in.FileRewind();
        long sum = 0;
        // A negative value ends the loop, so a zero byte would still count as data. Summing gives
        // each byte a use.
        for (int c = in.FileGetC(); c >= 0; c = in.FileGetC())
        {
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadEveryByte)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so that the pairs can be set side by side.
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    // The strings have to match the registered function names, with the numerator first.
    reporter.PrintRatio("lookup, linear scan / indexed (10000 entries)", "BM_PackageLookup_LinearScan",
                        "BM_PackageLookup_Indexed");
    reporter.PrintRatio("layout scan / bare byte reads (10 MB)", "BM_ScanLayoutText", "BM_ReadEveryByte");
    // If a filter left out both text benchmarks, this call is what builds the text.
    const double megabytes = static_cast<double>(LayoutText().size()) / (1024.0 * 1024.0);
    printf("layout text: %.1f MB\n", megabytes);
    benchmark::Shutdown();
    return 0;
}
