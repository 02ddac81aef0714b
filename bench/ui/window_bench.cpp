// Windows: 10 000 touch events (downs, moves and ups of taps and drags) routed through the app
// engine's slots and a stack of 5 modeless windows of 50 widgets each, and a 200-widget layout
// read from memory, against scanning the same file's tokens alone: what the reader costs on top
// of the scanner (widget objects, keywords, text textures). No GL context: the widgets' GL calls
// go nowhere, so the figures are the CPU work of routing and reading.

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/ratio_reporter.h"
#include "engine/core/app_engine.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/touch.h"
#include "engine/ui/widget.h"
#include "engine/ui/window.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;

namespace
{

const int kWindows = 5;
const int kWidgetsEach = 50;
const int kEvents = 10000;
const int kLayoutWidgets = 200;

class CBenchApp : public CAppEngine
{
public:
    bool Init() override { return true; }
};

// Counts the commands so the routing cannot be optimised away.
class CCountingWindow : public CWinUI
{
public:
    void DoCommand(CWidget*) override { ++m_numCommand; }
    void DoCommandOutside() override { ++m_numOutside; }
    long m_numCommand = 0;
    long m_numOutside = 0;
};

// A running engine with a clock that the benchmark moves, and a stack of five windows: each a
// 10 x 5 grid of 50 touchable widgets over its own part of an 800 x 600 screen, so a finger
// reaches the windows below through the top ones' empty space.
struct SStack
{
    SStack()
    {
        m_pRes = new CTestResource();
        CAppEngine::m_pResource = m_pRes;
        m_pApp = new CBenchApp();
        g_pApp = m_pApp;
        CAppEngine::m_nCurrWidth = 800;
        CAppEngine::m_nCurrHeight = 600;
        for (int w = 0; w < kWindows; ++w)
        {
            CCountingWindow* window = new CCountingWindow();
            for (int i = 0; i < kWidgetsEach; ++i)
            {
                CWidget* widget = new CWidget(window);
                widget->m_id = (uint32_t)(w * 100 + i + 1);
                widget->m_fX = (float)(w * 160 + (i % 5) * 32);
                widget->m_fY = (float)((i / 5) * 60);
                widget->m_nW = 28;
                widget->m_nH = 56;
                widget->SetFlag(CWidget::FLAG_TOUCHABLE, true);
                window->m_vWidget.push_back(widget);
            }
            window->PopupUI(false, true, true);
            m_vWindow.push_back(window);
        }
    }
    ~SStack()
    {
        CWinUI::ResetTopmostUI();
        for (CCountingWindow* window : m_vWindow)
        {
            delete window;
        }
        delete m_pApp;
        g_pApp = nullptr;
        CAppEngine::m_pResource = nullptr;
    }
    long Commands() const
    {
        long n = 0;
        for (const CCountingWindow* window : m_vWindow)
        {
            n += window->m_numCommand + window->m_numOutside;
        }
        return n;
    }

    CTestResource* m_pRes = nullptr;
    CBenchApp* m_pApp = nullptr;
    std::vector<CCountingWindow*> m_vWindow;
};

// 10 000 events: strokes of a down, eight moves (short ones for taps, long ones for drags)
// and an up, at places spread over every window.
void RouteEvents(SStack& stack)
{
    int events = 0;
    int stroke = 0;
    while (events < kEvents)
    {
        const float x = (float)((stroke * 37) % 800);
        const float y = (float)((stroke * 53) % 600);
        const float step = (stroke % 3 == 0) ? 9.0f : 0.5f;
        stack.m_pApp->OnTouchDown(x, y, 0);
        ++events;
        float px = x;
        float py = y;
        for (int m = 1; m <= 8 && events < kEvents - 1; ++m)
        {
            stack.m_pRes->m_fNow += 1.0 / 120.0;
            const float nx = x + step * (float)m;
            const float ny = y + step * 0.5f * (float)m;
            stack.m_pApp->OnTouchMove(nx, ny, px, py);
            px = nx;
            py = ny;
            ++events;
        }
        stack.m_pRes->m_fNow += 1.0 / 120.0;
        stack.m_pApp->OnTouchUp(px, py, px, py);
        ++events;
        ++stroke;
        stack.m_pRes->m_fNow += 0.7;
    }
}

void BM_RouteTouches(benchmark::State& state)
{
    SStack stack;
    for (auto _ : state)
    {
        RouteEvents(stack);
    }
    benchmark::DoNotOptimize(stack.Commands());
    state.counters["events"] = kEvents;
    state.counters["commands"] = (double)stack.Commands() / (double)state.iterations();
}

// A layout of 200 widgets of the kinds screens use, with images, text, fonts and comments.
std::string MakeLayout(const std::string& image)
{
    std::string text = "*UI2_FORMAT 1\n// a screen of 200 widgets\n*WIN_UI \"bench\" {\n *FULLSCREEN_WH 540 960\n}\n";
    char line[512];
    for (int i = 0; i < kLayoutWidgets; ++i)
    {
        const int x = (i % 10) * 52;
        const int y = (i / 10) * 46;
        switch (i % 5)
        {
        case 0:
        case 1:
            snprintf(line, sizeof(line),
                     "*WIDGET_BUTTON 'b%03d' {\n *TM_XY %d %d\n *TM_WH 48 40\n *ID_SOUND 'clik'\n"
                     " *IMG_STANDARD \"%s\" { *TM_XY 0 0 *KEY { *SCALE 1 1 *ALPHA 1 } }\n}\n",
                     i, x, y, image.c_str());
            break;
        case 2:
            snprintf(line, sizeof(line),
                     "*WIDGET_PICTURE 'p%03d' {\n *TM_XY %d %d\n *TM_WH 48 40\n /* backdrop */\n"
                     " *IMG_STANDARD \"%s\" { *PIVOT 8 8 }\n *NODE_PARENT 'b000'\n}\n",
                     i, x, y, image.c_str());
            break;
        case 3:
            snprintf(line, sizeof(line),
                     "*WIDGET_ASCII 'a%03d' {\n *TM_XY %d %d\n *TM_WH 8 12\n *COMMENT \"SCORE %d\"\n"
                     " *ASCII_ORIGIN ' '\n *TXT_ALIGN_CENTER\n *TXT_SHADOW 1 ( 1 1 )\n}\n",
                     i, x, y, i);
            break;
        default:
            snprintf(line, sizeof(line),
                     "*WIDGET_TEXT_DC 't%03d' {\n *TM_XY %d %d\n *TM_WH 48 20\n *TXT_FONT \"Sans\" 14\n"
                     " *TXT_ALIGN_CENTER\n *TXT_COLOR 1 1 0.5\n *TXT_PRINT \"Label %d\"\n}\n",
                     i, x, y, i);
            break;
        }
        text += line;
    }
    return text;
}

struct SLayoutBench
{
    SLayoutBench()
    {
        m_pRes = new CTestResource();
        CAppEngine::m_pResource = m_pRes;
        const std::string image = std::string(V3D_SOURCE_DIR) + "/tests/fixtures/ui_windows/img/button.png";
        // Held here, so every load finds it in the cache as a screen's images normally are.
        m_pTexture = CCache::LoadTexture(image.c_str(), false, true);
        if (m_pTexture)
        {
            m_pTexture->AttachCache();
        }
        m_strLayout = MakeLayout(image);
    }
    ~SLayoutBench()
    {
        if (m_pTexture)
        {
            m_pTexture->DetachCache();
        }
        CCache::DeleteAllCache(false);
        CAppEngine::m_pResource = nullptr;
        delete m_pRes;
    }
    CTestResource* m_pRes = nullptr;
    CTexture* m_pTexture = nullptr;
    std::string m_strLayout;
};

void BM_LoadLayout200(benchmark::State& state)
{
    SLayoutBench bench;
    int widgets = 0;
    for (auto _ : state)
    {
        CIOmemory stream;
        stream.LoadData(reinterpret_cast<const unsigned char*>(bench.m_strLayout.data()),
                        (unsigned)bench.m_strLayout.size());
        CWinUI window;
        widgets = window.LoadFile_ui2(stream);
        benchmark::DoNotOptimize(window.m_vWidget.data());
    }
    if (widgets != kLayoutWidgets || !bench.m_pTexture)
    {
        state.SkipWithError("the layout did not load whole");
    }
    state.counters["widgets"] = widgets;
    state.counters["bytes"] = (double)bench.m_strLayout.size();
}

// The same bytes, copied into a stream the same way, scanned token by token and nothing else.
void BM_TokensOnly200(benchmark::State& state)
{
    SLayoutBench bench;
    long tokens = 0;
    for (auto _ : state)
    {
        CIOmemory stream;
        stream.LoadData(reinterpret_cast<const unsigned char*>(bench.m_strLayout.data()),
                        (unsigned)bench.m_strLayout.size());
        char token[CIObasic::TOKEN_SIZE];
        tokens = 0;
        while (stream.FileScan_str(token, (int)sizeof(token)) > 0)
        {
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = (double)tokens;
}

BENCHMARK(BM_RouteTouches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayout200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TokensOnly200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double route = reporter.Cpu("BM_RouteTouches");
    if (route > 0.0)
    {
        printf("%-52s %8.3f us\n", "one touch event through 5 windows x 50 widgets (CPU)", route / kEvents * 1e6);
    }
    const double load = reporter.Cpu("BM_LoadLayout200");
    if (load > 0.0)
    {
        printf("%-52s %8.1f us\n", "one 200-widget layout load (CPU)", load * 1e6);
    }
    reporter.PrintRatio("200-widget layout load / its tokens alone", "BM_LoadLayout200", "BM_TokensOnly200");
    benchmark::Shutdown();
    return 0;
}
