/*
 * Loads a table of key and value strings from a package and looks texts up in it, and also
 * converts text to and from URI escapes. LoadLanguage picks the file, LoadFile_string walks its
 * bytes as a small state machine, and ReadFormatString takes over inside each quoted string.
 * LocalizedString then searches the resulting list. The two URI functions stand apart from the
 * table and share nothing with it.
 */
#include "engine/io/localize.h"

#include <cstring>

#include "engine/io/package.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

CLocalizeFile* CLocalizeFile::m_pLocalizable = nullptr;

CLocalizeFile::CLocalizeFile(const char* packagePath, const char* suffix)
    : m_strDefaultLanguage("en"), m_strPackage(packagePath ? packagePath : ""),
      m_strSuffix(suffix ? suffix : "")
{
}

int CLocalizeFile::LoadLanguage(const char* code)
{
    // The package is opened for this call only and closed on return; the dictionary keeps its own
    // copies of the strings.
    CPackFile package(m_strPackage.c_str());
    // Clearing comes before loading, so after a failed load the dictionary is empty and
    // LocalizedString hands back the keys themselves.
    m_vDictionary.clear();
    // The suffix is appended as it is and must bring its own separator or extension: "de" with
    // ".lproj/a.strings" gives "de.lproj/a.strings".
    std::string name = (code ? code : m_strDefaultLanguage) + m_strSuffix;
    CIOmemory data(0);
    if (data.LoadFile(name.c_str(), &package) != 0)
    {
        return LoadFile_string(data);
    }
    std::string fallback = m_strDefaultLanguage + m_strSuffix;
    // The default is not tried twice when it was the name that just failed. A file that loads but
    // holds no pairs returns 0 above without reaching this fallback.
    if (fallback != name && data.LoadFile(fallback.c_str(), &package) != 0)
    {
        return LoadFile_string(data);
    }
    return 0;
}

std::string CLocalizeFile::ReadFormatString(CIObasic& data)
{
    std::string text;
    // Data that ends before the closing quote is not an error: the text gathered so far is
    // returned.
    for (int c = data.FileGetC(); c >= 0 && c != '"'; c = data.FileGetC())
    {
        if (c != '\\')
        {
            text += static_cast<char>(c);
            continue;
        }
        int escaped = data.FileGetC();
        if (escaped == '"' || escaped == '\\')
        {
            text += static_cast<char>(escaped);
        }
        else if (escaped == 'n')
        {
            text += '\n';
        }
        else if (escaped == 't')
        {
            text += '\t';
        }
        else if (escaped < 0)
        {
            break;
        }
        // Any other escape is dropped together with its backslash.
    }
    return text;
}

int CLocalizeFile::LoadFile_string(CIObasic& data)
{
    // For "a" = "b"; the state goes from key to equals to value and back to key. Bytes with no
    // meaning in the current state, such as spaces and the semicolon, are passed over.
    enum
    {
        STATE_KEY,
        STATE_EQUALS,
        STATE_VALUE,
    };
    int state = STATE_KEY;
    int added = 0;
    std::string key;
    for (int c = data.FileGetC(); c >= 0; c = data.FileGetC())
    {
        // Comments are recognised only between strings, because ReadFormatString consumes quoted
        // text whole; a value such as "a//b" therefore survives.
        if (c == '/')
        {
            int next = data.FileGetC();
            if (next == '/')
            {
                data.NextLine(nullptr);
            }
            else if (next == '*')
            {
                data.SeekAfterTag("*/");
            }
            continue;
        }
        if (c == '"')
        {
            if (state == STATE_KEY)
            {
                key = ReadFormatString(data);
                state = STATE_EQUALS;
            }
            else if (state == STATE_VALUE)
            {
                std::string value = ReadFormatString(data);
                // Duplicate keys are all appended, and the lookup takes the first match, so the
                // earliest pair in the file wins.
                m_vDictionary.push_back({key, value});
                ++added;
                state = STATE_KEY;
            }
            continue;
        }
        if (c == '=' && state == STATE_EQUALS)
        {
            state = STATE_VALUE;
        }
    }
    return added;
}

std::string CLocalizeFile::LocalizedString(const char* key) const
{
    if (!key)
    {
        return std::string();
    }
    for (const SDictString& pair : m_vDictionary)
    {
        if (pair.m_strKey == key)
        {
            return pair.m_strValue;
        }
    }
    return key;
}

namespace
{

int HexValue(int c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string UriDecode(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        char c = s[i];
        if (c == '+')
        {
            out += ' ';
            continue;
        }
        // Both digits must lie inside the string, so a trailing "%4" is copied as it stands. In
        // "%41" the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A.
        if (c == '%' && i + 2 < s.size())
        {
            int high = HexValue(static_cast<unsigned char>(s[i + 1]));
            int low = HexValue(static_cast<unsigned char>(s[i + 2]));
            if (high >= 0 && low >= 0)
            {
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own increment steps past the "%".
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string UriEncode(const std::string& s, unsigned char space)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (char ch : s)
    {
        // The shift below needs an unsigned value: byte 0xE9 gives digits 14 and 9, so "%E9",
        // whereas a negative char would index before the table.
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        {
            out += static_cast<char>(c);
        }
        else if (c == ' ' && space != 0)
        {
            out += static_cast<char>(space);
        }
        else
        {
            // A literal "+" is escaped here as "%2B", so UriDecode does not turn it into a space.
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace Vantor3D
