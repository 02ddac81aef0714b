#pragma once
// The JNI types of the bridge. With the JDK's headers at hand (the normal build) they are the
// real ones; without them the bridge still builds, as the desktop answers alone.

#if defined(V3D_HAVE_JNI)
#include <jni.h>
#else
struct JavaVM_;
struct JNIEnv_;
class _jobject;
class _jclass;
class _jstring;
typedef JavaVM_ JavaVM;
typedef JNIEnv_ JNIEnv;
typedef _jclass* jclass;
typedef _jstring* jstring;
#endif
