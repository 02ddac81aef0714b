/*
 * Calls static Java methods of the activity class when a JVM has loaded the program, and answers a
 * few of the same calls itself on the desktop. OnLoad stores the JVM and a global reference to the
 * class; every later call depends on these two globals. Each CallStatic method gets the thread's
 * environment, class and method through FindStatic, makes the call, clears any Java exception and
 * frees its local references. Without a JVM, the method name selects a desktop substitute, such as
 * reading the locale from the environment or starting the system's opener for an address.
 */
#include "platform/host/jni_helper.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/log.h"
#include "platform/host/host_options.h"
#include "platform/host/language.h"
#include "platform/host/utf8.h"

namespace Host
{

const char* const JniHelper::ACTIVITY_CLASS = "com/vantor/dicebowl/DiceActivity";

namespace
{

// Returns the territory in capitals, or an empty string when there is none: "de_at.UTF-8" gives
// "AT", "es_419" gives "419" and "C" gives nothing.
std::string CountryOfLocale(const char* locale)
{
    // language[_territory][.codeset][@modifier]
    std::string name = locale;
    // Codeset and modifier are cut off first, so that an underscore inside them is not taken for
    // the start of the territory.
    size_t end = name.find_first_of(".@");
    if (end != std::string::npos)
    {
        name.erase(end);
    }
    size_t underscore = name.find('_');
    if (underscore == std::string::npos)
    {
        return "";
    }
    std::string country = name.substr(underscore + 1);
    if (country.size() < 2 || country.size() > 3)
    {
        return "";
    }
    for (char& c : country)
    {
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
        else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
        {
            return "";
        }
    }
    return country;
}

bool IsOpenableAddress(const char* url)
{
    static const char* const schemes[] = {"http://", "https://", "mailto:"};
    for (const char* scheme : schemes)
    {
        if (strncasecmp(url, scheme, strlen(scheme)) == 0)
        {
            return url[strlen(scheme)] != '\0';
        }
    }
    return false;
}

// Null means that no JVM has loaded the program; IsInJvm and the choice between Java and desktop
// answers rest on it.
JavaVM* g_pJavaVM = nullptr;
#if defined(V3D_HAVE_JNI)
// A global reference, because the local one FindClass returns is not valid beyond the native call
// that got it.
jclass g_activityClass = nullptr;

// A thread this helper attached is detached when it ends: a thread that leaves the JVM still
// attached is a leak there and an abort on a phone.
pthread_key_t g_detachKey;
pthread_once_t g_detachOnce = PTHREAD_ONCE_INIT;

// Runs at the end of a thread whose key value is not null, which is why GetEnv stores env under
// the key. After OnUnload there is no JVM pointer left and nothing is done.
void DetachThread(void*)
{
    if (g_pJavaVM)
    {
        g_pJavaVM->DetachCurrentThread();
    }
}

void MakeDetachKey()
{
    pthread_key_create(&g_detachKey, &DetachThread);
}

// Describes and clears a pending Java exception; true when there was one.
bool ClearException(JNIEnv* env, const char* name)
{
    if (!env->ExceptionCheck())
    {
        return false;
    }
    PlatformLog::Write("JNI: %s threw", name);
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// Fills env and cls for the caller and returns the method, or null when any of the three is
// missing. The failed lookup leaves a Java exception pending, which has to be cleared before
// further JNI calls.
jmethodID FindStatic(JNIEnv*& env, jclass& cls, const char* name, const char* signature)
{
    env = JniHelper::GetEnv();
    cls = JniHelper::GetActivityClass();
    if (!env || !cls || !name)
    {
        return nullptr;
    }
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method)
    {
        // NoSuchMethodError is expected for a host without this service.
        env->ExceptionClear();
        PlatformLog::Write("JNI: no static method %s%s", name, signature);
    }
    return method;
}
#endif

} // namespace

// The JVM pointer must be stored first, since GetEnv works through it. A missing class is logged
// and does not fail the load; later calls then find no class and return false.
int JniHelper::OnLoad(JavaVM* vm)
{
    g_pJavaVM = vm;
#if defined(V3D_HAVE_JNI)
    JNIEnv* env = GetEnv();
    if (env)
    {
        jclass found = env->FindClass(ACTIVITY_CLASS);
        if (found)
        {
            // SetActivityClass makes its own global reference, so the local one can be released
            // right after.
            SetActivityClass(env, found);
            env->DeleteLocalRef(found);
        }
        else
        {
            env->ExceptionClear();
            PlatformLog::Write("JNI: class %s not found", ACTIVITY_CLASS);
        }
    }
    return JNI_VERSION_1_6;
#else
    return 0x00010006;
#endif
}

// The class reference is released while g_pJavaVM is still set, because GetEnv returns null
// without it.
void JniHelper::OnUnload()
{
#if defined(V3D_HAVE_JNI)
    JNIEnv* env = GetEnv();
    if (env && g_activityClass)
    {
        env->DeleteGlobalRef(g_activityClass);
    }
    g_activityClass = nullptr;
#endif
    g_pJavaVM = nullptr;
}

JavaVM* JniHelper::GetJavaVM()
{
    return g_pJavaVM;
}

// Gives the environment of the calling thread and attaches the thread if the JVM doesn't know it
// yet. Null when there is no JVM or attaching fails.
JNIEnv* JniHelper::GetEnv()
{
#if defined(V3D_HAVE_JNI)
    if (!g_pJavaVM)
    {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = g_pJavaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED)
    {
        // Attached as a daemon so that the thread doesn't hold up the JVM's shutdown.
        if (g_pJavaVM->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        {
            return nullptr;
        }
        // Just the threads attached here get a key value, so threads that Java itself started are
        // not detached by DetachThread. The key is created once, however many threads arrive.
        pthread_once(&g_detachOnce, &MakeDetachKey);
        pthread_setspecific(g_detachKey, env);
    }
    else if (status != JNI_OK)
    {
        return nullptr;
    }
    return env;
#else
    return nullptr;
#endif
}

jclass JniHelper::GetActivityClass()
{
#if defined(V3D_HAVE_JNI)
    return g_activityClass;
#else
    return nullptr;
#endif
}

// A null cls drops the stored class without setting a new one; a null env changes nothing.
void JniHelper::SetActivityClass(JNIEnv* env, jclass cls)
{
#if defined(V3D_HAVE_JNI)
    if (!env)
    {
        return;
    }
    if (g_activityClass)
    {
        env->DeleteGlobalRef(g_activityClass);
        g_activityClass = nullptr;
    }
    if (cls)
    {
        g_activityClass = static_cast<jclass>(env->NewGlobalRef(cls));
    }
#endif
}

bool JniHelper::IsInJvm()
{
    return g_pJavaVM != nullptr;
}

// True means that the method exists and was called, even if it threw; the exception is logged and
// cleared. The other CallStatic methods report in the same way.
bool JniHelper::CallStaticVoid(const char* name)
{
    if (!name)
    {
        return false;
    }
#if defined(V3D_HAVE_JNI)
    if (IsInJvm())
    {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID method = FindStatic(env, cls, name, "()V");
        if (!method)
        {
            return false;
        }
        env->CallStaticVoidMethod(cls, method);
        ClearException(env, name);
        return true;
    }
#endif
    // The desktop host has nothing to do after start-up.
    return strcmp(name, "postInitAppJNI") == 0;
}

bool JniHelper::CallStaticVoidString(const char* name, const char* text)
{
    if (!name)
    {
        return false;
    }
#if defined(V3D_HAVE_JNI)
    if (IsInJvm())
    {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID method = FindStatic(env, cls, name, "(Ljava/lang/String;)V");
        if (!method)
        {
            return false;
        }
        // A null text becomes a null Java string, so the Java method must expect that.
        jstring argument = NewJavaString(env, text);
        env->CallStaticVoidMethod(cls, method, argument);
        ClearException(env, name);
        if (argument)
        {
            env->DeleteLocalRef(argument);
        }
        return true;
    }
#endif
    if (strcmp(name, "setSendGAI_JNI") == 0)
    {
        DesktopSendScreen(text);
        return true;
    }
    return false;
}

// out is cleared first, so it is empty after every failure. True with an empty out is possible
// too, when Java returned null or threw.
bool JniHelper::CallStaticString(const char* name, std::string& out)
{
    out.clear();
    if (!name)
    {
        return false;
    }
#if defined(V3D_HAVE_JNI)
    if (IsInJvm())
    {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID method = FindStatic(env, cls, name, "()Ljava/lang/String;");
        if (!method)
        {
            return false;
        }
        jstring result = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
        // After an exception the returned reference means nothing, so it is replaced by null,
        // which ToUtf8 turns into an empty string.
        if (ClearException(env, name))
        {
            result = nullptr;
        }
        out = ToUtf8(env, result);
        if (result)
        {
            env->DeleteLocalRef(result);
        }
        return true;
    }
#endif
    if (strcmp(name, "getLocaleCountryJNI") == 0)
    {
        out = DesktopLocaleCountry();
        return true;
    }
    return false;
}

// The return value tells whether the call was made; the method's own answer is in out, which is
// false if it threw.
bool JniHelper::CallStaticBooleanStringString(const char* name, const char* a, const char* b,
                                              bool& out)
{
    out = false;
    if (!name)
    {
        return false;
    }
#if defined(V3D_HAVE_JNI)
    if (IsInJvm())
    {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID method = FindStatic(env, cls, name, "(Ljava/lang/String;Ljava/lang/String;)Z");
        if (!method)
        {
            return false;
        }
        jstring first = NewJavaString(env, a);
        jstring second = NewJavaString(env, b);
        jboolean result = env->CallStaticBooleanMethod(cls, method, first, second);
        // ClearException comes first in the condition so that it runs whatever the result was; in
        // the other order a false result would leave an exception pending.
        out = !ClearException(env, name) && result == JNI_TRUE;
        if (second)
        {
            env->DeleteLocalRef(second);
        }
        if (first)
        {
            env->DeleteLocalRef(first);
        }
        return true;
    }
#endif
    if (strcmp(name, "openUrlJNI") == 0)
    {
        out = DesktopOpenUrl(a);
        return true;
    }
    return false;
}

// Copies the string as UTF-16 and converts it here, because JNI's own UTF functions give modified
// UTF-8. A null or empty string gives an empty result.
std::string JniHelper::ToUtf8(JNIEnv* env, jstring text)
{
    std::string out;
#if defined(V3D_HAVE_JNI)
    if (!env || !text)
    {
        return out;
    }
    jsize length = env->GetStringLength(text);
    if (length <= 0)
    {
        return out;
    }
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    if (ClearException(env, "GetStringRegion"))
    {
        return out;
    }
    out = Utf16ToUtf8(units.data(), units.size());
#endif
    return out;
}

jstring JniHelper::NewJavaString(JNIEnv* env, const char* text)
{
#if defined(V3D_HAVE_JNI)
    if (!env || !text)
    {
        return nullptr;
    }
    // NewStringUTF wants modified UTF-8 and misreads real 4-byte sequences or stray bytes, so
    // the text goes over as UTF-16.
    std::vector<uint16_t> units = Utf8ToUtf16(text, strlen(text));
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result)
    {
        ClearException(env, "NewString");
    }
    return result;
#else
    return nullptr;
#endif
}

// The first variable that is set and not empty decides, even when it names no country: LC_ALL=C
// with LANG=de_DE gives an empty string, not "DE".
std::string JniHelper::DesktopLocaleCountry()
{
    // A --lang choice stands for the device's locale, so its country wins over the environment
    // ("--lang zh_CN" or "--lang zh-Hans" must give simplified Chinese).
    const std::string& option = GetHostOptions().language;
    if (!option.empty())
    {
        return CountryFromLocale(option);
    }
    static const char* const variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : variables)
    {
        const char* value = getenv(variable);
        if (value && *value)
        {
            return CountryOfLocale(value);
        }
    }
    return "";
}

// True when the opener program was started, which doesn't tell whether a page appeared. The parent
// forks a child, the child forks the opener and leaves at once, and the parent learns the outcome
// from the child's exit status and the pipe.
bool JniHelper::DesktopOpenUrl(const char* url)
{
    // Only web and mail addresses: a local path or a "-" option would make xdg-open do
    // something other than show a page.
    if (!url || !IsOpenableAddress(url))
    {
        PlatformLog::Write("openUrl: refused %.200s", url ? url : "(null)");
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // In a browser the page opens the address in a new tab, cut off from this one.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url);
    PlatformLog::Write("openUrl: %.200s opened", url);
    return true;
#else
    // Built before the fork: the child may only make async-signal-safe calls.
    char program[] = "xdg-open";
    std::vector<char> address(url, url + strlen(url) + 1);
    char* argv[] = {program, address.data(), nullptr};
    // The grandchild runs the opener so that no zombie is left behind; a close-on-exec pipe
    // tells whether its exec worked.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        return false;
    }
    pid_t child = fork();
    if (child < 0)
    {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0)
    {
        close(report[0]);
        pid_t opener = fork();
        if (opener == 0)
        {
            // Returns only on failure; errno then goes through the pipe. On success the pipe's
            // write end closes by itself and the parent reads end of file.
            execvp(argv[0], argv);
            int error = errno;
            ssize_t written = write(report[1], &error, sizeof(error));
            (void)written;
            // _exit rather than exit, so that the copy of the process doesn't run the parent's
            // exit handlers or flush its buffered output a second time.
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    // The parent's own write end must be closed before the read below, which would otherwise wait
    // forever for the end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    int error = 0;
    ssize_t got;
    do
    {
        got = read(report[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // got == 0 means that no error number arrived. The exit status is needed as well: if the
    // second fork failed, the pipe is just as empty, but the child left with 1.
    bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
    PlatformLog::Write("openUrl: %.200s %s", url, started ? "opened" : "failed");
    return started;
#endif
}

void JniHelper::DesktopSendScreen(const char* screenName)
{
    PlatformLog::Write("analytics screen: %s", screenName ? screenName : "");
}

} // namespace Host
