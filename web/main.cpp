// Dice Bowl in a browser. The page's address may pick the language (?lang=ja, otherwise the
// browser's own), a demo in place of the game (?demo=effects) and turn the host log on
// (?verbose); the resources are the preloaded /res
// folder and the save file lives in the page's persistent storage (see web/pre.js).

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_factory.h"
#include "app/host/app_delegate.h"
#include "app/host/resource_host.h"
#include "platform/host/application.h"
#include "platform/host/file_utils.h"
#include "platform/host/host_options.h"
#include "platform/web/web_page.h"

namespace
{

// clang-format off
EM_JS(char*, web_page_language, (), {
    var query = new URLSearchParams(window.location.search);
    var code = query.get("lang") || navigator.language || "en";
    // A language code is letters, digits, "_" and "-"; anything else is not one.
    if (!/^[A-Za-z0-9_-]{1,32}$/.test(code)) code = "en";
    var size = lengthBytesUTF8(code) + 1;
    var out = _malloc(size);
    if (out) stringToUTF8(code, out, size);
    return out;
});

EM_JS(char*, web_page_value, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    if (out) stringToUTF8(value, out, size);
    return out;
});

EM_JS(int, web_page_flag, (const char* name), {
    return new URLSearchParams(window.location.search).has(UTF8ToString(name)) ? 1 : 0;
});
// clang-format on

} // namespace

int main()
{
    Host::HostOptions& options = Host::GetHostOptions();
    options.resources = "/res";
    char* language = web_page_language();
    if (language)
    {
        options.language = language;
        std::free(language);
    }
    options.verbose = web_page_flag("verbose") != 0;
    // ?frames=N stops after N frames and ?fixedstep steps the clock by whole frames, as the
    // desktop's --frames runs do: what tests and figures need for frames that repeat.
    if (char* frames = web_page_value("frames"))
    {
        options.frames = std::max(0, std::min(std::atoi(frames), 1000000));
        std::free(frames);
    }
    Host::WebSetFixedStep(web_page_flag("fixedstep") != 0);
    if (char* demo = web_page_value("demo"))
    {
        // Only a demo the program has; any other name runs the game.
        if (FindDemo(demo))
        {
            options.demo = demo;
        }
        else
        {
            std::fprintf(stderr, "dicebowl: no demo '%.40s' (there are: %s)\n", demo, ListDemos().c_str());
        }
        std::free(demo);
    }
    Host::FileUtils::GetInstance()->SetResourceRoot(options.resources);
    ResourceHost::m_bVerbose = options.verbose;

    // The program outlives main: the page's animation frames run it.
    static CAppDelegate delegate;
    Host::Application* app = Host::Application::GetInstance();
    const int status = app->Run(&delegate);
    if (status != Host::Application::EXIT_OK)
    {
        std::fprintf(stderr, "dicebowl: %s\n", app->GetError().c_str());
        Host::WebShowFailure(("Dice Bowl cannot start: " + app->GetError()).c_str());
    }
    return 0;
}
