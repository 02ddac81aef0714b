#pragma once
// The host's bridge to the Java side. Inside a JVM (the library was loaded by Java, which
// handed over its JavaVM) it gives the JNI environment of the calling thread and the host
// activity class, and calls that class's static methods. On the desktop, with no JVM, it
// answers the same static methods itself: the locale's country from the environment, web
// addresses opened with xdg-open, analytics screen names written to the log.

#include <cstddef>
#include <string>

#include "platform/host/jni_types.h"
#include "platform/host/utf8.h"

namespace Host
{

class JniHelper
{
public:
    JniHelper() = delete;

    // The Java class holding the static methods the program calls.
    static const char* const ACTIVITY_CLASS;

    // Called from JNI_OnLoad: records the VM and looks up the activity class with the loading
    // class's loader. Returns the JNI version the library needs.
    static int OnLoad(JavaVM* vm);
    // Forgets the VM and the class (JNI_OnUnload, and tests).
    static void OnUnload();
    static JavaVM* GetJavaVM();
    // The calling thread's environment, attaching the thread (as a daemon) when it is not yet
    // known to the VM; null without a VM.
    static JNIEnv* GetEnv();
    // A global reference to the activity class, or null.
    static jclass GetActivityClass();
    // Uses cls in place of the class found at load time (a global reference is taken).
    static void SetActivityClass(JNIEnv* env, jclass cls);
    static bool IsInJvm();

    // The static methods of the activity class by name and JNI signature. Each returns false
    // when the method cannot be found (nothing is called then); a Java exception thrown by the
    // method is described to the log and cleared.
    static bool CallStaticVoid(const char* name);
    static bool CallStaticVoidString(const char* name, const char* text);
    static bool CallStaticString(const char* name, std::string& out);
    static bool CallStaticBooleanStringString(const char* name, const char* a, const char* b,
                                              bool& out);

    // Java string to UTF-8, read as UTF-16 units (never trusting a modified-UTF-8 length or
    // encoding): surrogate pairs become 4-byte sequences and a lone surrogate becomes U+FFFD.
    // A null string gives "".
    static std::string ToUtf8(JNIEnv* env, jstring text);
    // UTF-8 to a new Java string (a local reference the caller releases); invalid bytes become
    // U+FFFD. Null text gives a null string.
    static jstring NewJavaString(JNIEnv* env, const char* text);

    // Desktop answers, also used by tests.
    // The territory of LC_ALL, LC_MESSAGES or LANG (the first one set): "zh_CN.UTF-8" -> "CN".
    static std::string DesktopLocaleCountry();
    // Starts xdg-open for an http, https or mailto address, without a shell in between; true
    // when the opener was started.
    static bool DesktopOpenUrl(const char* url);
    static void DesktopSendScreen(const char* screenName);
};

} // namespace Host
