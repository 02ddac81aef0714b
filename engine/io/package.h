#pragma once
// Package archives: a plain tar read whole into memory once, indexed by its headers, then
// serving any number of reads by name without touching the file system again.

#include <string>
#include <unordered_map>
#include <vector>

namespace Vantor3D
{

class CIOmemory;

// One regular file of the tar.
struct SPackEntry
{
    enum
    {
        NAME_FIELD = 100,
    };

    // The header's name field up to its first zero; a field without one is taken whole.
    char m_strName[NAME_FIELD + 1] = {};
    // Offset of the data inside the tar: the byte after the header.
    int m_nOffset = 0;
    int m_nSize = 0;
};

class CPackFile
{
public:
    enum
    {
        BLOCK = 512,
    };

    // Reads the tar at tarPath through the host's whole-file read and indexes it.
    explicit CPackFile(const char* tarPath);
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // The package for CDirectory::GetFullname(tarPath) with the given base directory, or null
    // when the tar cannot be read. The caller owns it.
    static CPackFile* OpenPackage(const char* tarPath, const char* baseDir);

    // dir as a full name, or the current directory when null; non-empty bases end in '/'.
    void InitBaseDir(const char* dir);
    // The number of entries, -1 without a stream.
    int CreateCacheByTar();
    // The first entry of that name (after the base directory is taken off), or null.
    const SPackEntry* SeekFile(const char* name) const;

    // The stream holding the whole tar (null when it could not be read). Loads move its
    // position, so two loads from one package may not run at once.
    CIOmemory* GetStream() const { return m_pFile; }
    const std::string& GetBaseDir() const { return m_strBaseDir; }
    int GetNumEntries() const { return static_cast<int>(m_vEntry.size()); }
    const SPackEntry* GetEntry(int index) const;

private:
    CIOmemory* m_pFile = nullptr;
    // The tar's path as opened, to name it in the log.
    std::string m_strPath;
    std::string m_strBaseDir;
    std::vector<SPackEntry> m_vEntry;
    // Entry name to its first index in m_vEntry, so a lookup costs the same for any package.
    std::unordered_map<std::string, int> m_mapEntry;
};

} // namespace Vantor3D
