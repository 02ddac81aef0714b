// The browser host's application: the page's animation frames drive the frame loop, and the
// page's mouse, touch, key, resize and visibility events reach the same finger road and the
// same delegate calls as on the desktop.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/host/application.h"
#include "platform/host/director.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"
#include "platform/host/node.h"
#include "platform/host/shader_cache.h"
#include "platform/web/web_page.h"

namespace Host
{

const char* const WEB_CANVAS = "#canvas";

struct WebApplication
{
    static ApplicationDelegate* m_pDelegate;
    static double m_fStart;
    static double m_fNextFrame;
    static bool m_bFixedStep;

    static double Now() { return (emscripten_get_now() - m_fStart) / 1000.0; }

    static void Frame(void*)
    {
        Application* app = Application::GetInstance();
        if (app->m_bQuit)
        {
            End(app);
            return;
        }
        Director* director = Director::GetInstance();
        const double interval = director->GetAnimationInterval();
        double now = Now();
        if (m_bFixedStep)
        {
            now = app->m_nFrames * interval;
        }
        else
        {
            // Animation frames come at the display's rate, which may be faster than the game's;
            // a frame a little early is still drawn, so a 60 Hz display does not drop every other.
            if (now < m_fNextFrame - interval * 0.25)
            {
                return;
            }
            m_fNextFrame = (now - m_fNextFrame > interval) ? now + interval : m_fNextFrame + interval;
        }
        const double before = emscripten_get_now();
        if (!director->DrawScene(now))
        {
            return;
        }
        ++app->m_nFrames;
        WebReportFrame(app->m_nFrames, emscripten_get_now() - before);
        const int stopAt = GetHostOptions().frames;
        if (stopAt > 0 && app->m_nFrames >= stopAt)
        {
            // The last frame stays on the page; the program waits, as a paused game does.
            emscripten_pause_main_loop();
        }
    }

    static void End(Application* app)
    {
        emscripten_cancel_main_loop();
        app->m_input.CancelAll();
        if (m_pDelegate)
        {
            m_pDelegate->ApplicationWillTerminate();
        }
        ShaderCache::GetInstance()->Reset();
        Director::GetInstance()->End();
        m_pDelegate = nullptr;
        // As a phone app closes to where the player came from, the page goes back a page when
        // there is one; otherwise it says that the game has ended.
        const int wentBack = EM_ASM_INT({
            if (window.history.length > 1 && document.referrer) {
                window.history.back();
                return 1;
            }
            return 0;
        });
        if (!wentBack)
        {
            WebShowFailure("Dice Bowl has ended; your settings are saved. Reload the page to play again.");
        }
    }

    static Input::MouseButton Button(unsigned short button)
    {
        return button == 0 ? Input::MOUSE_LEFT : button == 2 ? Input::MOUSE_RIGHT : Input::MOUSE_OTHER;
    }

    // The canvas fills the window from its top left corner, so client and view coordinates are one.
    static Vec2 MouseAt(const EmscriptenMouseEvent* e) { return Vec2{(float)e->clientX, (float)e->clientY}; }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*)
    {
        Input& input = Application::GetInstance()->m_input;
        switch (type)
        {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            return input.MouseDown(Button(e->button), e->ctrlKey != 0, MouseAt(e));
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            return input.MouseMoved(MouseAt(e));
        case EMSCRIPTEN_EVENT_MOUSEUP:
            return input.MouseUp(Button(e->button), MouseAt(e));
        default:
            return EM_FALSE;
        }
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*)
    {
        Input& input = Application::GetInstance()->m_input;
        for (int i = 0; i < e->numTouches; ++i)
        {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged)
            {
                continue;
            }
            // Browsers number touches from small integers up; the mask keeps any other
            // numbering clear of the mouse's finger ids.
            const int id = Input::ID_FINGER_BASE + (int)(t.identifier & 0xFFFF);
            const Vec2 at{(float)t.targetX, (float)t.targetY};
            switch (type)
            {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.Began(id, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.Moved(id, at);
                break;
            default:
                input.Ended(id, at);
                break;
            }
        }
        // Handled here, so the browser neither scrolls, zooms nor makes mouse events of them.
        return EM_TRUE;
    }

    static bool IsBackKey(const EmscriptenKeyboardEvent* e)
    {
        return std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0 ||
               std::strcmp(e->key, "GoBack") == 0 || std::strcmp(e->key, "BrowserBack") == 0;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*)
    {
        if (!IsBackKey(e))
        {
            return EM_FALSE;
        }
        if (type == EMSCRIPTEN_EVENT_KEYUP)
        {
            Application::GetInstance()->m_input.DispatchKeyReleased(Layer::KEY_BACK);
        }
        // Backspace must not take the browser back a page.
        return EM_TRUE;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*)
    {
        GLView* view = Director::GetInstance()->GetOpenGLView();
        if (view && view->RefreshSize() && m_pDelegate)
        {
            m_pDelegate->ApplicationScreenSizeChanged(view->GetFramebufferWidth(), view->GetFramebufferHeight());
        }
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
    {
        Application* app = Application::GetInstance();
        if (!m_pDelegate)
        {
            return EM_FALSE;
        }
        if (e->hidden && !app->m_bBackground)
        {
            app->m_bBackground = true;
            app->m_input.CancelAll();
            m_pDelegate->ApplicationDidEnterBackground();
        }
        else if (!e->hidden && app->m_bBackground)
        {
            app->m_bBackground = false;
            m_pDelegate->ApplicationWillEnterForeground();
        }
        return EM_FALSE;
    }

    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*)
    {
        // Fingers cannot stay down while another window has the pointer.
        Application::GetInstance()->m_input.CancelAll();
        return EM_FALSE;
    }

    static void Listen()
    {
        const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_mousedown_callback(WEB_CANVAS, nullptr, EM_TRUE, OnMouse);
        // Moves and releases are followed on the whole window, so a drag that leaves the canvas
        // still ends its finger.
        emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, OnMouse);
        emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouse);
        emscripten_set_touchstart_callback(WEB_CANVAS, nullptr, EM_TRUE, OnTouch);
        emscripten_set_touchmove_callback(WEB_CANVAS, nullptr, EM_TRUE, OnTouch);
        emscripten_set_touchend_callback(WEB_CANVAS, nullptr, EM_TRUE, OnTouch);
        emscripten_set_touchcancel_callback(WEB_CANVAS, nullptr, EM_TRUE, OnTouch);
        emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
        emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
        emscripten_set_resize_callback(window, nullptr, EM_TRUE, OnResize);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
        emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnBlur);
    }
};

ApplicationDelegate* WebApplication::m_pDelegate = nullptr;
double WebApplication::m_fStart = 0.0;
double WebApplication::m_fNextFrame = 0.0;
bool WebApplication::m_bFixedStep = false;

void WebSetFixedStep(bool fixed)
{
    WebApplication::m_bFixedStep = fixed;
}

Application* Application::GetInstance()
{
    static Application app;
    return &app;
}

int Application::Run(ApplicationDelegate* delegate)
{
    m_strError.clear();
    m_nFrames = 0;
    m_bQuit = false;
    if (!delegate)
    {
        m_strError = "no application";
        return EXIT_LAUNCH_FAILED;
    }
    delegate->InitGLContextAttrs();
    Director* director = Director::GetInstance();
    const bool launched = delegate->ApplicationDidFinishLaunching();
    if (!director->GetOpenGLView())
    {
        m_strError = GLView::LastError().empty() ? "no WebGL view" : GLView::LastError();
        delegate->ApplicationWillTerminate();
        director->End();
        return EXIT_NO_GL;
    }
    if (!launched)
    {
        if (m_strError.empty())
        {
            m_strError = "the application did not start";
        }
        delegate->ApplicationWillTerminate();
        director->End();
        return EXIT_LAUNCH_FAILED;
    }
    WebApplication::m_pDelegate = delegate;
    WebApplication::m_fStart = emscripten_get_now();
    WebApplication::m_fNextFrame = 0.0;
    WebApplication::Listen();
    // The page may have been laid out anew while the data loaded.
    WebApplication::OnResize(0, nullptr, nullptr);
    // Frames run on the browser's animation frames; Run returns and the page keeps the program.
    emscripten_set_main_loop_arg(WebApplication::Frame, nullptr, 0, 0);
    return EXIT_OK;
}

} // namespace Host
