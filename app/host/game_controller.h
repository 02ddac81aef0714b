#pragma once
// The platform controller over the Java side: the host activity's static methods, reached
// through the host's JNI helper (or answered by the desktop host when there is no JVM).

#include <string>

#include "engine/core/controller.h"

class CGameController : public IController
{
public:
    void PostInitApp() override;
    std::string GetLocaleCountry() const override;

    // Sends an analytics screen name.
    static void SetSendGAI(const char* screenName);
    // Opens a web page; whether it opened. extra is passed on as it is (null stays null).
    static bool OpenURL(const char* url, const char* extra);
};

// Calls the activity's static method name with signature "()V".
void doMethodJNI(const char* name);
// Calls name with signature "()Ljava/lang/String;"; "" when there is no such method.
std::string getStringJNI(const char* name);
// Calls name with signature "(Ljava/lang/String;Ljava/lang/String;)Z"; false when there is no
// such method.
bool isParamStrJNI(const char* name, const char* a, const char* b);
