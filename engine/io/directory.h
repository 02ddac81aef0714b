#pragma once
// Path rules of the resource layer: the current directory that relative resource names are
// resolved against, full names, and directory parts.

#include <string>

namespace Vantor3D
{

class CDirectory
{
public:
    CDirectory() = delete;

    // Relative names get m_strPathCurrent and a '/' in front; names beginning with "./", ".\",
    // '/' or '\' are taken whole. forward turns every '\' into '/', otherwise every '/' into '\'.
    static std::string GetFullname(const char* name, bool forward);

    // out becomes path when it names a directory, otherwise path cut before its last separator
    // (kept whole when there is none or it is the first byte). True for a directory or a
    // regular file.
    static bool GetDirectory(const char* path, std::string& out);

    // Removes prefix and then one leading '/' or '\'; false when s does not begin with prefix.
    static bool TrimPrefixDir(std::string& s, const char* prefix);

    // Removes a trailing separator; false when s does not end with one.
    static bool TrimPostfixDirSlash(std::string& s, char separator);

    static std::string m_strPathCurrent;
};

} // namespace Vantor3D
