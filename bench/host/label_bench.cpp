// Cost of a text label: a short and a long title, clamped to the box or shrunk to fit it (the
// shrink search lays the text out again per step), wrapped and shadowed, and the bare copy of
// an already rendered label into the box (the least any label costs: the pixels still have to
// reach the texture's buffer). The summary prints, on CPU time with wall beside, what fitting
// costs (shrink / clamp of the same text) and what laying out and rendering cost over the
// bare copy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/host/resource_host.h"
#include "engine/core/font.h"
#include "platform/host/text_renderer.h"
#include "bench/support/ratio_reporter.h"
#include "tests/support/label_box.h"

namespace
{

ResourceHost& Host()
{
    static ResourceHost* host = new ResourceHost();
    return *host;
}

void Label(benchmark::State& state, const char* text, uint32_t mode, int lines)
{
    const int w = 160;
    const int h = 40;
    std::vector<uint8_t> buffer((size_t)w * h * 4);
    Vantor3D::TextureDescription desc = LabelBox(buffer.data(), w, h);
    const SFont font = LabelFont(mode, 32.0f, lines);
    for (auto _ : state)
    {
        Host().OutputTextLabel(text, desc, font);
        benchmark::DoNotOptimize(buffer.data());
    }
}

const char* const SHORT_TEXT = "Total 12";
const char* const LONG_TEXT = "Four of a kind with a pair of sixes";

void BM_LabelShortClamp(benchmark::State& s)
{
    Label(s, SHORT_TEXT, SModeText::MODE_CENTER, 1);
}
void BM_LabelShortShrink(benchmark::State& s)
{
    Label(s, SHORT_TEXT, SModeText::MODE_CENTER | SModeText::MODE_SHRINK, 1);
}
void BM_LabelLongClamp(benchmark::State& s)
{
    Label(s, LONG_TEXT, SModeText::MODE_CENTER, 1);
}
void BM_LabelLongShrink(benchmark::State& s)
{
    Label(s, LONG_TEXT, SModeText::MODE_CENTER | SModeText::MODE_SHRINK, 1);
}
void BM_LabelLongWrap(benchmark::State& s)
{
    Label(s, LONG_TEXT, SModeText::MODE_CENTER, 3);
}
void BM_LabelLongShadow(benchmark::State& s)
{
    Label(s, LONG_TEXT, SModeText::MODE_CENTER | SModeText::MODE_SHADOW, 1);
}

// The same box filled from a label rendered once before the loop.
void BM_LabelBareCopy(benchmark::State& state)
{
    const int w = 160;
    const int h = 40;
    std::vector<uint8_t> rendered((size_t)w * h * 4);
    Vantor3D::TextureDescription desc = LabelBox(rendered.data(), w, h);
    Host().OutputTextLabel(SHORT_TEXT, desc, LabelFont(SModeText::MODE_CENTER, 32.0f, 1));
    std::vector<uint8_t> buffer(rendered.size());
    for (auto _ : state)
    {
        memcpy(buffer.data(), rendered.data(), rendered.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_LabelBareCopy);
BENCHMARK(BM_LabelShortClamp);
BENCHMARK(BM_LabelShortShrink);
BENCHMARK(BM_LabelLongClamp);
BENCHMARK(BM_LabelLongShrink);
BENCHMARK(BM_LabelLongWrap);
BENCHMARK(BM_LabelLongShadow);

} // namespace

int main(int argc, char** argv)
{
    InitBenchmarks(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n");
    reporter.PrintRatio("short title, shrink / clamp", "BM_LabelShortShrink", "BM_LabelShortClamp");
    reporter.PrintRatio("long title, shrink / clamp", "BM_LabelLongShrink", "BM_LabelLongClamp");
    reporter.PrintRatio("short title clamped / bare copy", "BM_LabelShortClamp", "BM_LabelBareCopy");
    reporter.PrintRatio("long title clamped / bare copy", "BM_LabelLongClamp", "BM_LabelBareCopy");
    benchmark::Shutdown();
    return 0;
}
