// Cost of a text label: a short and a long title, clamped to the box or shrunk to fit it (the
// shrink search lays the text out again per step), and the bare copy into the box. Read the
// shrink rows against the clamp rows of the same text: the ratio is what fitting costs.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/host/resource_host.h"
#include "engine/core/font.h"
#include "platform/host/text_renderer.h"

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
    Vantor3D::TextureDescription desc;
    desc.format = Vantor3D::PF_RGBA;
    desc.bitsPerComponent = 8;
    desc.bitsPerPixel = 32;
    desc.width = w;
    desc.height = h;
    desc.buffer = buffer.data();
    SFont font;
    font.m_nMode = mode;
    font.m_fSize = 32.0f;
    font.m_numLine = lines;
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

BENCHMARK(BM_LabelShortClamp);
BENCHMARK(BM_LabelShortShrink);
BENCHMARK(BM_LabelLongClamp);
BENCHMARK(BM_LabelLongShrink);
BENCHMARK(BM_LabelLongWrap);
BENCHMARK(BM_LabelLongShadow);

} // namespace

BENCHMARK_MAIN();
