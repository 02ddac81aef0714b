/*
 * Reads whole files into memory through a replaceable function pointer. HostReadFile checks the
 * path and hands it to the installed reader, or to the stdio reader when none is set.
 * SetHostFileRoot uses the same slot to install a reader that puts a stored root in front of
 * relative paths, so it replaces a reader set earlier.
 */
#include "engine/io/host_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace Vantor3D
{

namespace
{

HostReadFileFn g_pfnHostRead = nullptr;
std::string g_strRoot;

bool ReadBelowRoot(const char* path, std::vector<unsigned char>& out)
{
    if (!path || !*path)
    {
        out.clear();
        return false;
    }
    if (path[0] == '/' || g_strRoot.empty())
    {
        return DefaultReadFile(path, out);
    }
    std::string full = g_strRoot;
    // The slash is added only if missing, so the roots "res" and "res/" both turn "a.png" into
    // "res/a.png".
    if (full.back() != '/')
    {
        full += '/';
    }
    full += path;
    return DefaultReadFile(full.c_str(), out);
}

} // namespace

HostReadFileFn SetHostFileReader(HostReadFileFn reader)
{
    HostReadFileFn previous = g_pfnHostRead;
    g_pfnHostRead = reader;
    return previous;
}

HostReadFileFn SetHostFileRoot(const char* root)
{
    g_strRoot = root ? root : "";
    return SetHostFileReader(g_strRoot.empty() ? nullptr : ReadBelowRoot);
}

bool HostReadFile(const char* path, std::vector<unsigned char>& out)
{
    out.clear();
    if (!path || !*path)
    {
        return false;
    }
    if (g_pfnHostRead)
    {
        return g_pfnHostRead(path, out);
    }
    return DefaultReadFile(path, out);
}

bool DefaultReadFile(const char* path, std::vector<unsigned char>& out)
{
    out.clear();
    if (!path || !*path)
    {
        return false;
    }
    // fopen succeeds on a directory under Linux; only a regular file has bytes to give.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    FILE* file = fopen(path, "rb");
    if (!file)
    {
        return false;
    }
    // The reported size only saves reallocations; the loop below reads until the data ends,
    // whatever size was given.
    if (info.st_size > 0)
    {
        out.reserve(static_cast<size_t>(info.st_size));
    }
    unsigned char chunk[65536];
    bool ok = true;
    for (;;)
    {
        size_t got = fread(chunk, 1, sizeof(chunk), file);
        out.insert(out.end(), chunk, chunk + got);
        // A short read means either the end or an error, and ferror tells which. A file of exactly
        // 131072 bytes takes two full chunks and a third read that returns 0.
        if (got < sizeof(chunk))
        {
            ok = !ferror(file);
            break;
        }
    }
    fclose(file);
    if (!ok)
    {
        // Bytes read before an error are discarded so that a failure never leaves a partial file
        // in out.
        out.clear();
    }
    return ok;
}

} // namespace Vantor3D
