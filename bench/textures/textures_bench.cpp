// PVRTC decoding of a 1024 x 1024 texture, the work the loader does for every PVRTC level on a
// GL without PVRTC, beside the loader's plainest conversion (RGB565 to RGBA) of the same
// image for scale. Rates are megapixels per second; the summary prints the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/powervr/pvr_format.h"
#include "platform/powervr/pvrtc.h"
#include "tools/powervr_write/pvr_writer.h"

namespace
{

// Every image here is a square of this edge, so one iteration covers 1024 * 1024 = 1048576 pixels
// and an RGBA buffer takes 4194304 bytes.
constexpr uint32_t kEdge = 1024;

// The pixels come from arithmetic alone, so every run encodes the same image. The casts keep the
// low eight bits: x = 100, y = 50 gives 86, then 350 - 256 = 94, then 5000 >> 6 = 78, with alpha
// 255.
std::vector<uint8_t> Picture()
{
    std::vector<uint8_t> rgba(size_t(kEdge) * kEdge * 4);
    for (uint32_t y = 0; y < kEdge; ++y)
    {
        for (uint32_t x = 0; x < kEdge; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * kEdge + x) * 4];
            p[0] = uint8_t(x ^ y);
            p[1] = uint8_t(x * 3 + y);
            p[2] = uint8_t((x * y) >> 6);
            p[3] = 255;
        }
    }
    return rgba;
}

// Encodes the picture on the first request for a kind and hands back the kept bytes after that.
// The benchmarks call it ahead of their timing loops, so encoding stays out of their figures. The
// kind indexes the array directly and must not exceed PVRK_A8.
const std::vector<uint8_t>& Encoded(EPVRPixelKind kind)
{
    static std::vector<uint8_t> cache[PVRK_A8 + 1];
    std::vector<uint8_t>& data = cache[kind];
    if (data.empty())
    {
        PVRConvertRGBA(Picture().data(), kEdge, kEdge, kind, data);
    }
    return data;
}

// Call it after the timing loop, when state.iterations() holds the full count. With kIsRate the
// library divides by the elapsed time: 100 iterations are 104.8576 megapixels, which over 0.5 s
// gives about 209.7.
void SetRate(benchmark::State& state)
{
    state.counters["MPix/s"] = benchmark::Counter(double(state.iterations()) * kEdge * kEdge / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_DecodePVRTC4(benchmark::State& state)
{
    const std::vector<uint8_t>& data = Encoded(PVRK_PVRTC4_RGB);
    std::vector<uint8_t> rgba(size_t(kEdge) * kEdge * 4);
    for (auto _ : state)
    {
        PVRTDecompressPVRTC(data.data(), data.size(), false, kEdge, kEdge, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    SetRate(state);
}

void BM_DecodePVRTC2(benchmark::State& state)
{
    const std::vector<uint8_t>& data = Encoded(PVRK_PVRTC2_RGB);
    std::vector<uint8_t> rgba(size_t(kEdge) * kEdge * 4);
    for (auto _ : state)
    {
        PVRTDecompressPVRTC(data.data(), data.size(), true, kEdge, kEdge, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    SetRate(state);
}

void BM_ConvertRGB565(benchmark::State& state)
{
    // The pixels are wrapped in a texture file and parsed back because the decoder takes a parsed
    // SPVRTextureInfo. All of that happens once, before the loop, so only the conversion is timed.
    SPVRWriteImage image;
    image.kind = PVRK_RGB565;
    image.width = kEdge;
    image.height = kEdge;
    image.data = {Encoded(PVRK_RGB565)};
    std::vector<uint8_t> file;
    PVRWriteV3(image, file);
    SPVRTextureInfo info;
    std::string error;
    PVRTTextureParse(file.data(), file.size(), info, error);
    std::vector<uint8_t> rgba;
    for (auto _ : state)
    {
        PVRTTextureDecodeRGBA(info, 0, 0, rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
    SetRate(state);
}

void BM_EncodePVRTC4(benchmark::State& state)
{
    const std::vector<uint8_t> picture = Picture();
    std::vector<uint8_t> out;
    // Converts directly instead of going through Encoded, whose cache would leave nothing to time
    // after the first call.
    for (auto _ : state)
    {
        PVRConvertRGBA(picture.data(), kEdge, kEdge, PVRK_PVRTC4_RGB, out);
        benchmark::DoNotOptimize(out.data());
    }
    SetRate(state);
}

// Prints each rate and its ratio to the RGB565 conversion, measured in this run.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            auto it = run.counters.find("MPix/s");
            if (it != run.counters.end())
            {
                m_rates.emplace_back(run.benchmark_name(), double(it->second));
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double base = 0;
        // The base is looked up only now, so the order of the benchmarks does not matter. If a
        // filter left the RGB565 run out, base stays 0 and the ratio column shows 0.00x; otherwise
        // 400 against 1600 MPix/s shows 0.25x.
        for (const auto& r : m_rates)
        {
            if (r.first.find("ConvertRGB565") != std::string::npos)
            {
                base = r.second;
            }
        }
        printf("\n%-24s %12s %10s\n", "1024 x 1024", "MPix/s", "vs 565");
        for (const auto& r : m_rates)
        {
            printf("%-24s %12.1f %9.2fx\n", r.first.c_str(), r.second, base > 0 ? r.second / base : 0.0);
        }
    }

private:
    std::vector<std::pair<std::string, double>> m_rates;
};

} // namespace

BENCHMARK(BM_ConvertRGB565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePVRTC4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePVRTC2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePVRTC4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
