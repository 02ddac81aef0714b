#pragma once
// The user's language as the host knows it, from the --lang option or the locale environment
// (LC_ALL, then LC_MESSAGES, then LANG).

#include <string>

namespace Host
{

enum class LanguageType
{
    ENGLISH,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    OTHER,
};

// The locale text in effect: the option when set, else the environment, else "C".
std::string GetLocaleText();
// Language of a locale text such as "fr_FR.UTF-8", "zh-Hant" or "pt".
LanguageType LanguageFromLocale(const std::string& locale);
// Upper-case country of a locale text ("zh_CN.UTF-8" -> "CN"; "zh-Hans" -> "CN", "zh-Hant" ->
// "TW"); empty when it names none.
std::string CountryFromLocale(const std::string& locale);

LanguageType GetCurrentLanguage();
std::string GetCurrentCountry();

} // namespace Host
