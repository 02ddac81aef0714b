/*
 * Turns controller requests into calls of static Java methods, chosen by name, through the host's
 * JNI helper.
 */
#include "app/host/game_controller.h"

#include "engine/core/host_services.h"
#include "platform/host/jni_helper.h"

void doMethodJNI(const char* name)
{
    // Printing a null pointer with %s is undefined, so the log gets an empty text in its place.
    Vantor3D::HostLog("doMethodJNI: %s", name ? name : "");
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
    // Starts as false, so a call that stores no answer counts as a no; OpenURL relies on this.
    bool result = false;
    Host::JniHelper::CallStaticBooleanStringString(name, a, b, result);
    return result;
}

void CGameController::PostInitApp()
{
    Vantor3D::HostLog("postInitAppJNI");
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
