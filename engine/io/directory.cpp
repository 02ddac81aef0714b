/*
 * Builds and trims path strings around one shared current directory, which starts as "." and is
 * looked up afresh whenever GetFullname runs. GetDirectory is the one method that asks the file
 * system about a path; the others work on the text alone.
 */
#include "engine/io/directory.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/io/stream.h"

namespace Vantor3D
{

std::string CDirectory::m_strPathCurrent = ".";

std::string CDirectory::GetFullname(const char* name, bool forward)
{
    std::string full;
    if (!name || !*name)
    {
        return full;
    }
    // A name starting with "../" does not count as whole: with the current directory at ".",
    // "../a.png" becomes "./../a.png".
    bool whole = name[0] == '/' || name[0] == '\\' ||
                 (name[0] == '.' && (name[1] == '/' || name[1] == '\\'));
    // With no current directory a relative name stays relative rather than becoming one
    // below the file-system root.
    if (whole || m_strPathCurrent.empty())
    {
        full = name;
    }
    else
    {
        full = m_strPathCurrent;
        full += '/';
        full += name;
    }
    if (forward)
    {
        CIOfile::StringReplace(full, '\\', '/');
    }
    else
    {
        CIOfile::StringReplace(full, '/', '\\');
    }
    return full;
}

bool CDirectory::GetDirectory(const char* path, std::string& out)
{
    if (!path)
    {
        out.clear();
        return false;
    }
    unsigned mode = CIOfile::GetFileStatMode(path, true);
    // Copied first: out may be the very string path points into.
    std::string source = path;
    if ((mode & S_IFMT) == S_IFDIR)
    {
        out = source;
        return true;
    }
    // Either separator counts, whichever comes last: "data/a.png" gives "data", while "/a.png" has
    // its cut at 0 and stays whole.
    size_t cut = source.find_last_of("/\\");
    if (cut != std::string::npos && cut != 0)
    {
        out = source.substr(0, cut);
    }
    else
    {
        out = source;
    }
    // out has been filled even when this is false, so a caller can still use the directory part of
    // a file that does not exist.
    return (mode & S_IFMT) == S_IFREG;
}

bool CDirectory::TrimPrefixDir(std::string& s, const char* prefix)
{
    if (!prefix)
    {
        return false;
    }
    size_t length = strlen(prefix);
    if (s.compare(0, length, prefix) != 0 || s.size() < length)
    {
        return false;
    }
    s.erase(0, length);
    // Just one separator goes, so trimming "data" from "data//a" leaves "/a".
    if (!s.empty() && (s[0] == '/' || s[0] == '\\'))
    {
        s.erase(0, 1);
    }
    return true;
}

bool CDirectory::TrimPostfixDirSlash(std::string& s, char separator)
{
    if (s.empty() || s.back() != separator)
    {
        return false;
    }
    s.pop_back();
    return true;
}

} // namespace Vantor3D
