// Test-only natives (com.vantor.dicebowl.test.BridgeProbe) that drive the game library's
// controller and JNI helper from inside a JVM, so that Java can see what the native side did.
// Linked against libdicebowl_jni.so: everything here runs on that library's own state.

#include <jni.h>

#include <cstring>
#include <string>
#include <thread>

#include "app/host/dice_controller.h"
#include "app/host/game_controller.h"
#include "engine/core/app_engine.h"
#include "platform/host/jni_helper.h"

namespace
{

std::string Text(JNIEnv* env, jstring text)
{
    return Host::JniHelper::ToUtf8(env, text);
}

// Java null stays a null pointer.
const char* OrNull(jstring text, const std::string& converted)
{
    return text ? converted.c_str() : nullptr;
}

} // namespace

extern "C"
{

JNIEXPORT jboolean JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_isInJvm(JNIEnv*, jclass)
{
    return Host::JniHelper::IsInJvm() && Host::JniHelper::GetActivityClass() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_appVersion(JNIEnv* env, jclass)
{
    return Host::JniHelper::NewJavaString(env, Vantor3D::CAppEngine::m_strVersion);
}

JNIEXPORT jbyteArray JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_appVersionBytes(JNIEnv* env,
                                                                                      jclass)
{
    const char* version = Vantor3D::CAppEngine::m_strVersion;
    jsize length = static_cast<jsize>(strnlen(version, sizeof(Vantor3D::CAppEngine::m_strVersion)));
    jbyteArray bytes = env->NewByteArray(length);
    if (bytes)
    {
        env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(version));
    }
    return bytes;
}

JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_localeCountry(JNIEnv* env, jclass)
{
    CDiceController controller;
    IController& asInterface = controller;
    return Host::JniHelper::NewJavaString(env, asInterface.GetLocaleCountry().c_str());
}

// The controller used from a thread the JVM has never seen: the helper attaches it.
JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_localeCountryFromNativeThread(
    JNIEnv* env, jclass)
{
    std::string country = "(not run)";
    std::thread worker([&country]()
                       {
                           CDiceController controller;
                           country = controller.GetLocaleCountry();
                           CGameController::SetSendGAI("FromThread");
                       });
    worker.join();
    return Host::JniHelper::NewJavaString(env, country.c_str());
}

JNIEXPORT jboolean JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_openUrl(JNIEnv* env, jclass,
                                                                            jstring url, jstring extra)
{
    std::string a = Text(env, url);
    std::string b = Text(env, extra);
    return CGameController::OpenURL(OrNull(url, a), OrNull(extra, b)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_sendScreen(JNIEnv* env, jclass,
                                                                           jstring name)
{
    std::string text = Text(env, name);
    CGameController::SetSendGAI(OrNull(name, text));
}

JNIEXPORT void JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_postInit(JNIEnv*, jclass)
{
    IController* controller = CreateDiceController();
    controller->PostInitApp();
    delete controller;
}

// Each helper with a method the activity does not have, or has with another signature.
JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_missingMethods(JNIEnv* env, jclass)
{
    doMethodJNI("noSuchMethodJNI");
    doMethodJNI("getLocaleCountryJNI");
    std::string text = getStringJNI("noSuchMethodJNI");
    std::string wrongSignature = getStringJNI("postInitAppJNI");
    bool opened = isParamStrJNI("noSuchMethodJNI", "a", "b");
    std::string result = "string=[" + text + "] wrong=[" + wrongSignature + "] bool=" +
                         (opened ? "true" : "false") +
                         " pending=" + (env->ExceptionCheck() ? "true" : "false");
    return Host::JniHelper::NewJavaString(env, result.c_str());
}

// Many rounds of every call in one native frame: a leaked local reference per call would
// overflow the frame's capacity, which the JVM's checked mode reports.
JNIEXPORT jint JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_repeatCalls(JNIEnv* env, jclass,
                                                                            jint rounds)
{
    CDiceController controller;
    int countries = 0;
    for (jint i = 0; i < rounds; ++i)
    {
        countries += controller.GetLocaleCountry() == "CN" ? 1 : 0;
        CGameController::OpenURL("https://example.com/", nullptr);
        CGameController::SetSendGAI("Repeat");
        doMethodJNI("postInitAppJNI");
        jstring made = Host::JniHelper::NewJavaString(env, "round");
        env->DeleteLocalRef(made);
    }
    return countries;
}

JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_roundTrip(JNIEnv* env, jclass,
                                                                             jstring text)
{
    std::string converted = Text(env, text);
    return Host::JniHelper::NewJavaString(env, OrNull(text, converted));
}

// Raw bytes (not necessarily UTF-8) to a Java string.
JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_test_BridgeProbe_fromBytes(JNIEnv* env, jclass,
                                                                             jbyteArray bytes)
{
    jsize length = env->GetArrayLength(bytes);
    std::string raw(static_cast<size_t>(length), '\0');
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(&raw[0]));
    return Host::JniHelper::NewJavaString(env, raw.c_str());
}

} // extern "C"
