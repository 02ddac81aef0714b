// One frame of 200 mixed widgets (buttons, check boxes with marks, sprite-cell pictures,
// nine-slice frames, progress bars and pies, sliders, default draws, host text and a line of
// bitmap-font text) against a bare loop of DrawImage calls for exactly the quads those
// widgets drew, recorded from a first frame: same textures, matrices, colours and shapes.
// Both sides end the frame with glFinish, so the rasteriser's work is the same; the ratio is
// what the widget layer costs on top (state looks, sprite mapping, nine-slice pieces, blend
// state). Draw calls per frame are reported as counters.

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/ratio_reporter.h"
#include "engine/core/app_engine.h"
#include "engine/graphics/texture.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "tests/ui_widgets/widget_sheet.h"

using namespace Vantor3D;

namespace
{

const int kWidth = 640;
const int kHeight = 480;
// Layout sets these out in 20 rows of 10, and the column picks the kind of widget.
const int kWidgets = 200;

// One recorded DrawImage call. The texture is only pointed to, so it must outlive the record,
// while the shape is the quad's own copy, or null when the call passed none.
struct SQuad
{
    const CTexture* texture;
    Matrix4 matrix;
    Color4f color;
    std::unique_ptr<CShape> shape;
};

// Keeps what every DrawImage of a frame was asked to draw.
class CRecordingEngine : public CRenderEngineES2
{
public:
    // Copies the arguments when a record is set, then forwards the call in either case, so the
    // recorded frame is also really drawn. Quads are appended in call order, which the bare loop
    // replays.
    void DrawImage(const CTexture* texture, const Matrix4& matrix, const Color4f& color, const CShape* shape) override
    {
        if (m_pRecord)
        {
            SQuad quad{texture, matrix, color, nullptr};
            if (shape)
            {
                // A deep copy of vertices and UVs, so that the quad does not depend on what the
                // caller does with its shape after the call.
                quad.shape.reset(new CShape(shape->m_numVertex, shape->m_modeGL));
                for (int i = 0; i < shape->m_numVertex; ++i)
                {
                    quad.shape->m_pVertex[i] = shape->m_pVertex[i];
                    quad.shape->m_pUV[i] = shape->m_pUV[i];
                }
            }
            m_pRecord->push_back(std::move(quad));
        }
        CRenderEngineES2::DrawImage(texture, matrix, color, shape);
    }

    // Not owned. It is set only around the one recorded frame; while it is null, DrawImage just
    // forwards.
    std::vector<SQuad>* m_pRecord = nullptr;
};

// Writes the page as layout text, one line per widget, for ReadWidgets to parse. The %03d keeps
// each quoted name at four characters, from w000 to w199.
std::string Layout()
{
    std::string page;
    char text[512];
    for (int i = 0; i < kWidgets; ++i)
    {
        // Widget 57 is in column 7 of row 5, so it lands at x = 8 + 7 * 63 = 449, y = 8 + 5 * 23 =
        // 123. The last one starts at 575, 445, still inside 640 x 480. The steps are smaller than
        // many of the sizes below, so neighbours overlap.
        const int x = 8 + (i % 10) * 63;
        const int y = 8 + (i / 10) * 23;
        switch (i % 10)
        {
        case 0:
        case 1:
            snprintf(text, sizeof(text),
                     "*WIDGET_BUTTON 'w%03d' { *TM_XY %d %d *TM_WH 100 40 *IMG_STANDARD \"skin/button.png\" { *TM_XY 0 0 "
                     "} }\n",
                     i, x, y);
            break;
        case 2:
            snprintf(text, sizeof(text),
                     "*WIDGET_CHECKBOX 'w%03d' { *TM_XY %d %d *TM_WH 40 40 *IMG_STANDARD \"skin/box.png\" { *TM_XY 0 0 "
                     "} *IMG_CHECK \"skin/tick.png\" { *TM_XY 0 0 } }\n",
                     i, x, y);
            break;
        case 3:
        case 4:
            // The first *SPRITE number runs through 0 to 3 with i % 4: widgets 3, 4, 13 and 14 get
            // 3, 0, 1 and 2.
            snprintf(text, sizeof(text),
                     "*WIDGET_PICTURE 'w%03d' { *TM_XY %d %d *TM_WH 32 32 *IMG_STANDARD \"skin/dice.png\" { *TM_XY 0 0 "
                     "} *SPRITE %d 0 4 2 }\n",
                     i, x, y, i % 4);
            break;
        case 5:
            snprintf(text, sizeof(text),
                     "*WIDGET_FRAME 'w%03d' { *TM_XY %d %d *TM_WH 60 40 *IMG_STANDARD \"skin/panel.png\" { } *SPRITE 0 0 "
                     "3 3 }\n",
                     i, x, y);
            break;
        case 6:
            // Even rows get the bar with *PROGRESS_TO 1 and odd rows the pie with 4, so widget 6
            // is a bar and widget 16 a pie.
            snprintf(text, sizeof(text),
                     "*WIDGET_PROGRESS 'w%03d' { *TM_XY %d %d *PROGRESS_TO %d *IMG_STANDARD \"skin/%s.png\" { } }\n", i,
                     x, y, (i / 10) % 2 ? 4 : 1, (i / 10) % 2 ? "pie" : "bar");
            break;
        case 7:
            snprintf(text, sizeof(text),
                     "*WIDGET_SLIDER 'w%03d' { *TM_XY %d %d *TM_WH 200 28 *IMG_STANDARD \"skin/track.png\" { } "
                     "*WIDGET_BUTTON 't%03d' { *TM_WH 28 28 *IMG_STANDARD \"skin/thumb.png\" { *TM_XY 0 0 } } }\n",
                     i, x, y, i);
            break;
        case 8:
            // Without an image: the default draw.
            snprintf(text, sizeof(text), "*WIDGET_BUTTON 'w%03d' { *TM_XY %d %d *TM_WH 60 30 }\n", i, x, y);
            break;
        default:
            // Only the first row has the bitmap-font line; the other 19 rows put a host text label
            // in this column.
            if (i == 9)
            {
                snprintf(text, sizeof(text),
                         "*WIDGET_ASCII 'w%03d' { *TM_XY %d %d *TM_WH 16 24 *COMMENT \"SCORE 1234\" *ASCII_ORIGIN ' ' "
                         "*IMG_STANDARD \"skin/font.png\" { } *SPRITE 0 0 16 6 }\n",
                         i, x, y);
            }
            else
            {
                snprintf(text, sizeof(text),
                         "*WIDGET_TEXT_DC 'w%03d' { *TM_XY %d %d *TM_WH 96 24 *TXT_FONT \"Helvetica\" 14 *TXT_PRINT "
                         "\"Label %d\" }\n",
                         i, x, y, i);
            }
            break;
        }
        page += text;
    }
    return page;
}

// The stage, the window and the recorded quads, made once for all benchmarks.
struct SWorld
{
    // The order matters: the stage comes first because the GL queries below need its context, and
    // the engine pointer is switched before any widget is read or drawn. If the stage fails, ok
    // stays false and nothing else is built.
    SWorld()
    {
        stage.reset(new CWidgetStage(kWidth, kHeight));
        if (!stage->ok())
        {
            return;
        }
        // The stage's engine draws; a recording one of the same kind replaces it here.
        engine.reset(new CRecordingEngine());
        // The new engine is given the framebuffer and renderbuffer that are bound at this point,
        // so it draws into the same target as the stage.
        GLint frame = 0;
        GLint render = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &render);
        engine->SetFBO_OS((unsigned)frame, (unsigned)render, kWidth, kHeight, 3);
        CAppEngine::m_pRenderEngine = engine.get();
        ReadWidgets(window, Layout());
        // Mixes the states by position in the list, whatever the widget's kind: every third is
        // checked and every seventh is held down, so 0 and 21 are both.
        for (size_t i = 0; i < window.m_vWidget.size(); ++i)
        {
            CWidget* w = window.m_vWidget[i];
            if (i % 3 == 0)
            {
                w->SetChecked(true);
            }
            if (i % 7 == 0)
            {
                w->SetState(WIDGET_STATE_DOWN);
            }
        }
        // One step of 1.0 before the recording, sixty times the step used in the timed update
        // loop.
        for (CWidget* w : window.m_vWidget)
        {
            w->Update(1.0);
        }
        Begin();
        // Recording covers just this one pass. Left on, every timed frame would append to quads
        // and pay for the copies. The glFinish then keeps this frame's drawing out of the first
        // measurement.
        engine->m_pRecord = &quads;
        DrawWidgets();
        engine->m_pRecord = nullptr;
        glFinish();
        ok = true;
    }
    // The widgets are deleted by hand and the list emptied before the window itself is destroyed.
    // The shared engine pointer goes back to the stage's engine before the recording one is freed,
    // so it never points at a dead object.
    ~SWorld()
    {
        for (CWidget* w : window.m_vWidget)
        {
            delete w;
        }
        window.m_vWidget.clear();
        CAppEngine::m_pRenderEngine = stage->Engine();
        engine.reset();
    }
    // Starts a frame the same way for the widgets and for the bare loop. The projection puts 0, 0
    // at the top left with y growing downwards. Resetting the statistics here makes the counters
    // read after a loop describe its last frame, not the sum of all iterations.
    void Begin()
    {
        engine->Pre2D(Matrix4::orthographic(0.0f, (float)kWidth, (float)kHeight, 0.0f, -1.0f, 1.0f));
        glClear(GL_COLOR_BUFFER_BIT);
        engine->ResetStats();
    }
    // Walks the list backwards, so the first widget is drawn last and ends up on top. The window
    // is published in m_pDrawingUI for the length of the pass and cleared afterwards.
    void DrawWidgets()
    {
        CWinUI::m_pDrawingUI = &window;
        for (auto it = window.m_vWidget.rbegin(); it != window.m_vWidget.rend(); ++it)
        {
            (*it)->Draw();
        }
        CWinUI::m_pDrawingUI = nullptr;
    }

    std::unique_ptr<CWidgetStage> stage;
    std::unique_ptr<CRecordingEngine> engine;
    CWinUI window;
    std::vector<SQuad> quads;
    bool ok = false;
};

// The world, or null after marking the run skipped when it could not be made.
SWorld* ReadyWorld(benchmark::State& state)
{
    // Made on the first call and shared by all the benchmarks until the process ends. A failed
    // attempt is kept as well, so each later benchmark is skipped without a new try.
    static SWorld* world = new SWorld();
    if (!world->ok)
    {
        state.SkipWithError("no headless ES 2.0 context");
        return nullptr;
    }
    return world;
}

void BM_WidgetDraw(benchmark::State& state)
{
    SWorld* ready = ReadyWorld(state);
    if (ready == nullptr)
    {
        return;
    }
    SWorld& world = *ready;
    // These draws pass through the recording override with no record set, which adds one pointer
    // test per DrawImage to the measured time.
    for (auto _ : state)
    {
        world.Begin();
        world.DrawWidgets();
        glFinish();
    }
    state.counters["draw_calls"] = world.engine->GetStats().m_numDrawCall;
    state.counters["widgets"] = (double)world.window.m_vWidget.size();
}

void BM_WidgetUpdateDraw(benchmark::State& state)
{
    SWorld* ready = ReadyWorld(state);
    if (ready == nullptr)
    {
        return;
    }
    SWorld& world = *ready;
    for (auto _ : state)
    {
        world.Begin();
        // The updates are timed along with the drawing, and their effect carries over from one
        // iteration to the next, so this loop need not draw exactly the recorded quads.
        for (CWidget* w : world.window.m_vWidget)
        {
            w->Update(1.0 / 60.0);
        }
        world.DrawWidgets();
        glFinish();
    }
    state.counters["draw_calls"] = world.engine->GetStats().m_numDrawCall;
}

void BM_BareDrawImage(benchmark::State& state)
{
    SWorld* ready = ReadyWorld(state);
    if (ready == nullptr)
    {
        return;
    }
    SWorld& world = *ready;
    for (auto _ : state)
    {
        world.Begin();
        for (const SQuad& q : world.quads)
        {
            // The qualified name calls the base method directly, without virtual dispatch or the
            // recording override. The shape is null for quads that were recorded without one.
            world.engine->CRenderEngineES2::DrawImage(q.texture, q.matrix, q.color, q.shape.get());
        }
        glFinish();
    }
    state.counters["draw_calls"] = world.engine->GetStats().m_numDrawCall;
}

BENCHMARK(BM_WidgetDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetUpdateDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDrawImage)->Unit(benchmark::kMicrosecond);

} // namespace

// The names given to PrintRatio must match the registered functions. A benchmark that was filtered
// out or skipped leaves no times, and its ratio lines are then not printed. With a single
// repetition the printed range collapses to the ratio itself; --benchmark_repetitions gives it a
// spread.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("200 widgets drawn / bare DrawImage loop (CPU)", "BM_WidgetDraw", "BM_BareDrawImage", true);
    reporter.PrintRatio("200 widgets drawn / bare DrawImage loop (wall)", "BM_WidgetDraw", "BM_BareDrawImage");
    reporter.PrintRatio("200 widgets updated and drawn / bare loop (CPU)", "BM_WidgetUpdateDraw", "BM_BareDrawImage",
                        true);
    benchmark::Shutdown();
    return 0;
}
