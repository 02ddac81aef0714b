#pragma once
// Tables of localised strings: one "Localizable.strings" per language in a package, in a
// folder named by the language code and ".lproj".

#include <string>
#include <vector>

namespace Vantor3D
{

class CIObasic;

struct SDictString
{
    std::string m_strKey;
    std::string m_strValue;
};

class CLocalizeFile
{
public:
    CLocalizeFile(const char* packagePath, const char* suffix);

    // Loads the table of code (the default language when null), falling back to the default
    // language; the number of pairs, 0 when nothing could be loaded.
    int LoadLanguage(const char* code);
    // Parses "key" = "value"; pairs and returns how many were added.
    int LoadFile_string(CIObasic& data);
    // One quoted string whose opening quote has been read, through its closing quote.
    static std::string ReadFormatString(CIObasic& data);
    // The value of the first pair with this key, or the key itself.
    std::string LocalizedString(const char* key) const;

    const std::vector<SDictString>& GetDictionary() const { return m_vDictionary; }

    // The process-wide table; set (and owned) by the app.
    static CLocalizeFile* m_pLocalizable;

private:
    std::string m_strDefaultLanguage;
    std::string m_strPackage;
    std::string m_strSuffix;
    std::vector<SDictString> m_vDictionary;
};

// "%41" and "%4a" become bytes, "+" a space; a "%" without two hex digits stays.
std::string UriDecode(const std::string& s);
// Letters and digits stay; a space becomes space (or "%20" when space is 0); every other byte
// becomes "%" and two upper-case hex digits.
std::string UriEncode(const std::string& s, unsigned char space);

} // namespace Vantor3D
