/*
 * Turns a locale text into a language and a two-letter country. Each current-value getter reads
 * the text in effect afresh and hands it to its parser, so nothing is cached and a changed option
 * or variable shows at the next call. The two parsers depend on their argument alone.
 */
#include "platform/host/language.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/host/host_options.h"

namespace Host
{

namespace
{

std::string Lower(std::string s)
{
    for (char& c : s)
    {
        c = (char)std::tolower((unsigned char)c);
    }
    return s;
}

} // namespace

std::string GetLocaleText()
{
    const std::string& option = GetHostOptions().language;
    if (!option.empty())
    {
        return option;
    }
    // An empty variable counts as unset, so an empty LC_ALL with LANG=fr_FR yields "fr_FR".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value && value[0])
        {
            return value;
        }
    }
    return "C";
}

LanguageType LanguageFromLocale(const std::string& locale)
{
    // The language is the part before any territory, script, codeset or modifier.
    const size_t end = locale.find_first_of("_-.@");
    // With no separator, end is npos and substr keeps the whole text, so "pt" works as well as
    // "pt_BR".
    const std::string code = Lower(locale.substr(0, end));
    static const struct
    {
        const char* code;
        LanguageType type;
    } table[] = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},    {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},  {"no", LanguageType::NORWEGIAN},
        {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},    {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN},  {"bg", LanguageType::BULGARIAN},
    };
    // Locales that name no language, such as "C.UTF-8" cut to "c", count as English rather than
    // OTHER.
    if (code.empty() || code == "c" || code == "posix")
    {
        return LanguageType::ENGLISH;
    }
    for (const auto& entry : table)
    {
        if (code == entry.code)
        {
            return entry.type;
        }
    }
    return LanguageType::OTHER;
}

std::string CountryFromLocale(const std::string& locale)
{
    // Script tags are tested before the general search, which would collect four letters from
    // "zh-Hant" and return nothing.
    const std::string lower = Lower(locale);
    if (lower.compare(0, 7, "zh-hans") == 0 || lower.compare(0, 7, "zh_hans") == 0)
    {
        return "CN";
    }
    if (lower.compare(0, 7, "zh-hant") == 0 || lower.compare(0, 7, "zh_hant") == 0)
    {
        return "TW";
    }
    const size_t sep = locale.find_first_of("_-");
    if (sep == std::string::npos)
    {
        return std::string();
    }
    std::string country;
    for (size_t i = sep + 1; i < locale.size() && std::isalpha((unsigned char)locale[i]); ++i)
    {
        country += (char)std::toupper((unsigned char)locale[i]);
    }
    // Only a run of exactly two letters is a country: in "en_US.UTF-8" the dot ends the run at US,
    // while "es_419" stops at its first digit and gives "".
    return country.size() == 2 ? country : std::string();
}

LanguageType GetCurrentLanguage()
{
    return LanguageFromLocale(GetLocaleText());
}

std::string GetCurrentCountry()
{
    return CountryFromLocale(GetLocaleText());
}

} // namespace Host
