/*
 * Resolves names against the resource root, reads whole files into memory and finds or makes the
 * per-user data folder. GetDataFromFile goes through FullPath, while GetWritablePath ignores the
 * root and relies on CreateDirectories. Failure is reported by false or an empty string, not by an
 * exception of its own.
 */
#include "platform/host/file_utils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Host
{

FileUtils* FileUtils::GetInstance()
{
    static FileUtils utils;
    return &utils;
}

bool FileUtils::IsDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::CreateDirectories(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        // Searching from pos + 1 steps over a leading slash: "/a/b" yields "/a", then "/a/b". The
        // last search finds nothing, so substr takes the whole path and the loop ends.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        // EEXIST is tolerated because another process may make the folder between the check and
        // mkdir. A plain file of that name gives the same error and is caught by the final
        // IsDirectory.
        if (!partial.empty() && !IsDirectory(partial) && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        {
            return false;
        }
    }
    return IsDirectory(path);
}

std::string FileUtils::GetWritablePath() const
{
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is to be ignored.
    if (xdg && xdg[0] == '/')
    {
        base = xdg;
    }
    else
    {
        const char* home = std::getenv("HOME");
        if (!home || !home[0])
        {
            return std::string();
        }
        base = std::string(home) + "/.local/share";
    }
    // "/data//" is cut to "/data", so the joined path has single slashes; a lone "/" is kept.
    while (base.size() > 1 && base.back() == '/')
    {
        base.pop_back();
    }
    std::string path = base + "/dicebowl";
    if (!CreateDirectories(path))
    {
        return std::string();
    }
    return path + "/";
}

std::string FileUtils::FullPath(const std::string& name) const
{
    if (name.empty() || name[0] == '/' || m_strRoot.empty())
    {
        return name;
    }
    if (m_strRoot.back() == '/')
    {
        return m_strRoot + name;
    }
    return m_strRoot + "/" + name;
}

bool FileUtils::GetDataFromFile(const std::string& name, std::vector<unsigned char>& out) const
{
    out.clear();
    if (name.empty())
    {
        return false;
    }
    const std::string path = FullPath(name);
    struct stat st;
    // On Linux fopen can succeed on a directory, and opening a pipe could block, so the type is
    // checked first.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        return false;
    }
    bool ok = true;
    unsigned char chunk[65536];
    for (;;)
    {
        const size_t n = std::fread(chunk, 1, sizeof(chunk), f);
        out.insert(out.end(), chunk, chunk + n);
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second read of 0 bytes, and an empty file succeeds with out empty.
        if (n < sizeof(chunk))
        {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok)
    {
        out.clear();
    }
    return ok;
}

} // namespace Host
