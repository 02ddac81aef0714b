#pragma once
// The native methods the Java side calls (static natives of com.vantor.dicebowl.NativeBridge),
// and the library's load hooks, which hand the JavaVM to the host's JNI helper.

#include "platform/host/jni_types.h"

#if defined(V3D_HAVE_JNI)
extern "C"
{

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);

// void setLocation(double latitude, double longitude): accepted and not used.
JNIEXPORT void JNICALL Java_com_vantor_dicebowl_NativeBridge_setLocation(JNIEnv* env, jclass cls,
                                                                         jdouble latitude,
                                                                         jdouble longitude);
// String hello()
JNIEXPORT jstring JNICALL Java_com_vantor_dicebowl_NativeBridge_hello(JNIEnv* env, jclass cls);
// int add(int a, int b)
JNIEXPORT jint JNICALL Java_com_vantor_dicebowl_NativeBridge_add(JNIEnv* env, jclass cls, jint a,
                                                                 jint b);
// void setAppVersion(String version): the version text the help screen shows, cut to fit.
JNIEXPORT void JNICALL Java_com_vantor_dicebowl_NativeBridge_setAppVersion(JNIEnv* env, jclass cls,
                                                                           jstring version);
// void startAppParam(String parameter): accepted and not used.
JNIEXPORT void JNICALL Java_com_vantor_dicebowl_NativeBridge_startAppParam(JNIEnv* env, jclass cls,
                                                                           jstring parameter);
}
#endif

// Copies version into CAppEngine::m_strVersion: at most 31 bytes, never half a character.
void SetAppVersionText(const char* version);
