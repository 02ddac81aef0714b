#pragma once
// The widgets' look on one page: procedural textures of a small game skin (buttons, check
// boxes, slider, bars, a nine-slice panel, dice faces, a bitmap font from the host's text
// renderer), widgets built from layout keywords through their ReadData, and the frames the
// reference images are made of. Tests draw them; a person opens the PNGs written beside
// the build (build/tests/ui_widgets/) to look at the look.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/resource_manager.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/ui/widget_kinds.h"
#include "engine/ui/window.h"
#include "tests/render/golden_image.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"

class ResourceHost;

// A headless context of any size with the ES2 engine drawing 2D into it, the host's real
// text renderer as the engine's host services and the skin's textures in the cache.
class CWidgetStage
{
public:
    CWidgetStage(int width, int height);
    ~CWidgetStage();
    CWidgetStage(const CWidgetStage&) = delete;
    CWidgetStage& operator=(const CWidgetStage&) = delete;

    bool ok() const { return m_bReady; }
    const std::string& error() const { return m_gl.error(); }

    // Clears to the backdrop (a dark gradient) and starts 2D drawing.
    void Begin();
    // Draws the window's widgets from the back of the list to the front, as windows do.
    void DrawWindow(const Vantor3D::CWinUI& window);
    SImageRGBA ReadFrame();
    // Also writes the frame to build/tests/ui_widgets/<file> for looking at.
    SGoldenResult Compare(const std::string& file, int tolerance = 8);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    Vantor3D::CRenderEngineES2* Engine() const { return m_pEngine; }
    const Vantor3D::SRenderStats& Stats() const { return m_pEngine->GetStats(); }

private:
    CTestGLContext m_gl;
    int m_nWidth;
    int m_nHeight;
    bool m_bReady = false;
    Vantor3D::CRenderEngineES2* m_pEngine = nullptr;
    std::unique_ptr<CResourceRootReader> m_pReader;
    std::unique_ptr<ResourceHost> m_pHost;
    IResourceManager* m_pPrevHost = nullptr;
    IRenderEngine* m_pPrevEngine = nullptr;
};

// The skin's textures, made once per stage and registered in the texture cache by the names
// the layouts use ("skin/button.png", ...).
void MakeSkinTextures();

// Reads widget sections ("*WIDGET_BUTTON 'id' { ... }" and the other kinds) into window with
// the window's layout reader; the number of widgets read.
int ReadWidgets(Vantor3D::CWinUI& window, const std::string& text);

// The pages, each filling a window sized for its frame.
void BuildContactSheet(Vantor3D::CWinUI& window);
void BuildNineSlice(Vantor3D::CWinUI& window);
void BuildAsciiText(Vantor3D::CWinUI& window);
void BuildHostText(Vantor3D::CWinUI& window);
