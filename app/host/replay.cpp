#include "app/host/replay.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/app_dice.h"
#include "app/save_data.h"
#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "platform/host/application.h"
#include "platform/host/director.h"
#include "platform/host/file_utils.h"
#include "platform/host/gl_view.h"
#include "platform/host/host_options.h"

namespace
{

// A replay's frames after its last event when the recording lost its "quit" line (cut short):
// ten seconds, long enough for a throw in the air to come to rest.
const int SETTLE_FRAMES = 600;

// The scratch folder of the running replay, for a process that ends without returning from main
// (a shader that does not compile ends it at once).
std::string g_strScratch;

void RemoveScratch()
{
    if (g_strScratch.empty())
    {
        return;
    }
    const std::string folder = g_strScratch + "/dicebowl";
    std::remove((folder + "/dice.sav").c_str());
    std::remove((folder + "/dice.sav.tmp").c_str());
    rmdir(folder.c_str());
    rmdir(g_strScratch.c_str());
    g_strScratch.clear();
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

long SReplaySession::DrawSeed()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    // The game's own rule: the clock in seconds, modulo 10000; the microseconds make two
    // recordings started in the same second differ.
    return long((tv.tv_sec % 10000 + tv.tv_usec / 100) % 10000);
}

bool SReplaySession::StartRecording(const std::string& file, long seed, std::string& error)
{
    if (!m_recorder.Open(file, error))
    {
        return false;
    }
    const long used = seed >= 0 ? seed : DrawSeed();
    Vantor3D::CAppEngine::m_nSeedFixed = used;
    const std::string folder = Host::FileUtils::GetInstance()->GetWritablePath();
    m_bHadSave = !folder.empty() && FileExists(folder + "dice.sav");
    const bool hadSave = m_bHadSave;
    m_recorder.m_fnSetup = [used, hadSave](Host::ScriptSetup& setup) {
        const Host::GLView* view = Host::Director::GetInstance()->GetOpenGLView();
        if (view)
        {
            setup.width = int(view->GetFrameSize().width);
            setup.height = int(view->GetFrameSize().height);
        }
        if (Vantor3D::CAppEngine::m_pResource)
        {
            setup.language = Vantor3D::CAppEngine::m_pResource->GetLanguageCode();
        }
        setup.seed = used;
        // Without a save file the game started from its defaults and wrote one; the replay
        // then starts without one too.
        if (g_pAppDice && hadSave)
        {
            setup.dice = g_pAppDice->m_dataSetting.m_numDice;
            setup.sound = g_pAppDice->m_dataSetting.m_fVolumeSound;
        }
    };
    Host::Application::GetInstance()->SetRecorder(&m_recorder);
    return true;
}

bool SReplaySession::StartReplay(const std::string& file, bool languageGiven, bool sizeGiven, std::string& error,
                                 std::string& warning)
{
    warning.clear();
    std::string problem;
    if (!m_script.Load(file, error, &problem))
    {
        return false;
    }
    const Host::ScriptSetup& setup = m_script.GetSetup();
    if (setup.seedLine == 0)
    {
        error = file + ": it has no seed line, so it is an input script and not a recording (play it with --input)";
        return false;
    }
    if (!problem.empty())
    {
        warning = problem + "; the replay stops before that line";
    }
    const std::vector<Host::ScriptEvent>& events = m_script.GetEvents();
    bool quits = false;
    for (const Host::ScriptEvent& e : events)
    {
        quits |= e.kind == Host::ScriptEvent::QUIT;
    }
    if (!quits)
    {
        // A recording cut short still ends, once what it holds has played out.
        Host::ScriptEvent end;
        end.kind = Host::ScriptEvent::QUIT;
        end.frame = (events.empty() ? 0 : events.back().frame) + SETTLE_FRAMES;
        m_script.Append(end);
        warning += std::string(warning.empty() ? "" : "\n") + file + ": no quit line: the replay ends " +
                   std::to_string(SETTLE_FRAMES) + " frames after the last event, at frame " +
                   std::to_string(end.frame);
    }

    Vantor3D::CAppEngine::m_nSeedFixed = setup.seed;
    Host::HostOptions& options = Host::GetHostOptions();
    if (!languageGiven && !setup.language.empty())
    {
        options.language = setup.language;
    }
    if (!sizeGiven && setup.width > 0)
    {
        options.width = setup.width;
        options.height = setup.height;
    }

    // The scratch save folder: the game reads the recorded settings from it and saves into it,
    // and the player's own file is left as it was.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/dicebowl-replay-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
    {
        error = pattern + ": cannot make a scratch folder for the replay's save file";
        return false;
    }
    m_strScratch = name.data();
    g_strScratch = m_strScratch;
    static bool s_bAtExit = false;
    if (!s_bAtExit)
    {
        s_bAtExit = true;
        std::atexit(RemoveScratch);
    }
    setenv("XDG_DATA_HOME", m_strScratch.c_str(), 1);
    if (setup.dice > 0)
    {
        const std::string folder = Host::FileUtils::GetInstance()->GetWritablePath();
        SDataApp data;
        SDataSetting setting;
        setting.m_numDice = setup.dice;
        setting.m_fVolumeSound = setup.sound;
        if (folder.empty() || !data.SaveGame_sav(folder + "dice.sav", setting, setup.dice))
        {
            error = m_strScratch + ": cannot write the replay's save file";
            return false;
        }
    }
    Host::Application* app = Host::Application::GetInstance();
    app->SetInputScript(m_script);
    app->SetReplay(true);
    return true;
}

void SReplaySession::End()
{
    if (m_strScratch.empty())
    {
        return;
    }
    RemoveScratch();
    m_strScratch.clear();
}
