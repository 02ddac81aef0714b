// The process-wide statics live apart from CAppEngine's code, so that any library can log
// through m_pResource without pulling in the frame loop.
#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"

IAppEngine* g_pApp = nullptr;

namespace Vantor3D
{

IResourceManager* CAppEngine::m_pResource = nullptr;
IController* CAppEngine::m_pController = nullptr;
IRenderEngine* CAppEngine::m_pRenderEngine = nullptr;
int CAppEngine::m_nCurrWidth = 0;
int CAppEngine::m_nCurrHeight = 0;
bool CAppEngine::m_bPause = false;
char CAppEngine::m_strVersion[32] = "Version";
int CAppEngine::m_idSoundButton = 0;
int CAppEngine::m_idSoundCheckbox = 0;
int CAppEngine::m_idSoundSlider = 0;
long CAppEngine::m_nSeedFixed = -1;

namespace
{

// The statics are linked into every program that can log, so this is where the platform
// layer's lines are given their way into the host log.
const bool s_platformLogInstalled = (InstallPlatformLog(), true);

} // namespace

} // namespace Vantor3D
