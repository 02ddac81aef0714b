/*
 * Holds the entry points that Java calls, which hand their work to the JNI helper or to shared
 * engine state. The version text goes through a plain C++ function that is also built when JNI is
 * absent.
 */
#include "app/host/jni_natives.h"

#include <string>

#include "engine/core/app_engine.h"
#include "platform/host/jni_helper.h"

void SetAppVersionText(const char* version)
{
    // A null version keeps the text that is already there.
    if (!version)
    {
        return;
    }
    // The cut falls between characters: 30 ASCII letters followed by a two-byte character exceed
    // the 31 bytes, so just the 30 letters are stored.
    Host::CopyUtf8Bounded(Vantor3D::CAppEngine::m_strVersion, sizeof(Vantor3D::CAppEngine::m_strVersion),
                          version);
}

#if defined(V3D_HAVE_JNI)

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
{
    // The VM reads the returned number as the JNI version the library needs and refuses to load it
    // if unsupported.
    return Host::JniHelper::OnLoad(vm);
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved)
{
    Host::JniHelper::OnUnload();
}

JNIEXPORT void JNICALL Java_com_vantor_dicebowl_NativeBridge_setLocation(JNIEnv* env, jclass cls,
                                                                         jdouble latitude,
                                                                         jdouble longitude)
{
}

JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_NativeBridge_hello(JNIEnv* env, jclass cls)
{
    return Host::JniHelper::NewJavaString(env, "Hello: ndk_demo C++ via Vantor Android Studio");
}

// For example, 2147483647 + 1 gives -2147483648.
JNIEXPORT jint JNICALL Java_com_vantor_dicebowl_NativeBridge_add(JNIEnv* env, jclass cls, jint a,
                                                                 jint b)
{
    // Wraps like Java's own int addition instead of overflowing a signed int.
    return static_cast<jint>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

JNIEXPORT void JNICALL Java_com_vantor_dicebowl_NativeBridge_setAppVersion(JNIEnv* env, jclass cls,
                                                                           jstring version)
{
    if (!version)
    {
        return;
    }
    // The std::string owns the converted bytes, which must live until the copy below is done.
    std::string text = Host::JniHelper::ToUtf8(env, version);
    SetAppVersionText(text.c_str());
}

JNIEXPORT void JNICALL Java_com_vantor_dicebowl_NativeBridge_startAppParam(JNIEnv* env, jclass cls,
                                                                           jstring parameter)
{
}

#endif
