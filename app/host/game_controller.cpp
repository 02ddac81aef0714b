#include "app/host/game_controller.h"

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "platform/host/jni_helper.h"

namespace
{

// The controller is also driven from Java with no host services installed (the bridge test),
// where its lines have nowhere to go.
void ControllerLog(const char* text, const char* name)
{
    if (IResourceManager* resource = Vantor3D::CAppEngine::m_pResource)
    {
        resource->Log(text, name);
    }
}

} // namespace

void doMethodJNI(const char* name)
{
    ControllerLog("doMethodJNI: %s", name ? name : "");
    Host::JniHelper::CallStaticVoid(name);
}

std::string getStringJNI(const char* name)
{
    std::string result;
    Host::JniHelper::CallStaticString(name, result);
    return result;
}

bool isParamStrJNI(const char* name, const char* a, const char* b)
{
    bool result = false;
    Host::JniHelper::CallStaticBooleanStringString(name, a, b, result);
    return result;
}

void CGameController::PostInitApp()
{
    ControllerLog("%s", "postInitAppJNI");
    doMethodJNI("postInitAppJNI");
}

std::string CGameController::GetLocaleCountry() const
{
    return getStringJNI("getLocaleCountryJNI");
}

void CGameController::SetSendGAI(const char* screenName)
{
    Host::JniHelper::CallStaticVoidString("setSendGAI_JNI", screenName);
}

bool CGameController::OpenURL(const char* url, const char* extra)
{
    return isParamStrJNI("openUrlJNI", url, extra);
}
