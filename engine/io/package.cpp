#include "engine/io/package.h"

#include <cstring>

#include "engine/core/host_services.h"
#include "engine/io/directory.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

namespace
{

enum
{
    TAR_NAME_AT = 0,
    TAR_SIZE_AT = 124,
    TAR_SIZE_WIDTH = 12,
    TAR_TYPE_AT = 156,
};

// The size field as octal text: leading whitespace, digits up to the first other byte. No
// digits is size 0. False for a size no entry of an in-memory tar can have (a sign, or more
// than fits an int), which ends the index there: the next header cannot be found.
bool ParseOctalSize(const unsigned char* field, long long& size)
{
    int i = 0;
    while (i < TAR_SIZE_WIDTH && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
    {
        ++i;
    }
    if (i < TAR_SIZE_WIDTH && (field[i] == '+' || field[i] == '-'))
    {
        return false;
    }
    long long value = 0;
    for (; i < TAR_SIZE_WIDTH && field[i] >= '0' && field[i] <= '7'; ++i)
    {
        value = value * 8 + (field[i] - '0');
    }
    size = value;
    return true;
}

// The name field of a header, of which only the first `available` bytes may be there.
std::string HeaderName(const unsigned char* header, long long available)
{
    std::string name;
    for (long long i = 0; i < SPackEntry::NAME_FIELD && i < available && header[TAR_NAME_AT + i] != 0; ++i)
    {
        name += static_cast<char>(header[TAR_NAME_AT + i]);
    }
    return name;
}

bool AllZero(const unsigned char* bytes, long long count)
{
    for (long long i = 0; i < count; ++i)
    {
        if (bytes[i] != 0)
        {
            return false;
        }
    }
    return true;
}

} // namespace

CPackFile::CPackFile(const char* tarPath)
{
    m_strPath = tarPath ? tarPath : "";
    m_pFile = new CIOmemory(0);
    if (!m_pFile->FileOpen(tarPath, "rb"))
    {
        delete m_pFile;
        m_pFile = nullptr;
        return;
    }
    InitBaseDir(nullptr);
    CreateCacheByTar();
}

CPackFile::~CPackFile()
{
    m_vEntry.clear();
    m_mapEntry.clear();
    delete m_pFile;
}

CPackFile* CPackFile::OpenPackage(const char* tarPath, const char* baseDir)
{
    std::string path = CDirectory::GetFullname(tarPath, true);
    CPackFile* package = new CPackFile(path.c_str());
    if (!package->m_pFile)
    {
        delete package;
        return nullptr;
    }
    package->InitBaseDir(baseDir);
    return package;
}

void CPackFile::InitBaseDir(const char* dir)
{
    if (dir)
    {
        m_strBaseDir = CDirectory::GetFullname(dir, true);
    }
    else
    {
        m_strBaseDir = CDirectory::m_strPathCurrent;
    }
    if (!m_strBaseDir.empty() && m_strBaseDir.back() != '/')
    {
        m_strBaseDir += '/';
    }
}

int CPackFile::CreateCacheByTar()
{
    if (!m_pFile)
    {
        return -1;
    }
    m_vEntry.clear();
    m_mapEntry.clear();
    m_pFile->FileRewind();
    const long long length = m_pFile->FileSize();
    unsigned char header[BLOCK];
    // Whatever stops the walk early drops the entries from there on; say which, once, so a
    // missing file can be traced to a damaged package rather than a missing name.
    std::string dropped;
    bool cut = false;
    for (;;)
    {
        const long long left = length - m_pFile->FileTell();
        if (left < BLOCK)
        {
            // Zero bytes short of a block are the tail of the end marker, not an entry.
            if (left > 0 && m_pFile->FileRead(header, 1, static_cast<unsigned>(left)) == static_cast<unsigned>(left))
            {
                cut = !AllZero(header, left);
                dropped = HeaderName(header, left);
            }
            break;
        }
        if (m_pFile->FileRead(header, 1, BLOCK) != BLOCK)
        {
            break;
        }
        long long size = 0;
        if (!ParseOctalSize(header + TAR_SIZE_AT, size))
        {
            cut = true;
            dropped = HeaderName(header, BLOCK);
            break;
        }
        const long long offset = m_pFile->FileTell();
        // Data that runs past the end of the tar is no entry: loading it could only fail.
        if (size > length - offset)
        {
            cut = true;
            dropped = HeaderName(header, BLOCK);
            break;
        }
        if (header[TAR_TYPE_AT] == '0')
        {
            SPackEntry entry;
            // A name that fills its field has no terminator: all 100 bytes are the name.
            for (int i = 0; i < SPackEntry::NAME_FIELD && header[TAR_NAME_AT + i] != 0; ++i)
            {
                entry.m_strName[i] = static_cast<char>(header[TAR_NAME_AT + i]);
            }
            entry.m_nOffset = static_cast<int>(offset);
            entry.m_nSize = static_cast<int>(size);
            m_vEntry.push_back(entry);
            // The first entry of a name wins; later ones stay listed but are never found.
            m_mapEntry.emplace(std::string(entry.m_strName), static_cast<int>(m_vEntry.size()) - 1);
        }
        long long padded = (size + BLOCK - 1) / BLOCK * BLOCK;
        if (m_pFile->FileSeek(static_cast<long>(padded), 1) != 0)
        {
            break;
        }
    }
    if (cut)
    {
        HostLog("package %.120s: cut short or damaged at \"%.100s\"; it and any entries after it are not loaded",
                m_strPath.c_str(), dropped.empty() ? "(no name)" : dropped.c_str());
    }
    return static_cast<int>(m_vEntry.size());
}

const SPackEntry* CPackFile::SeekFile(const char* name) const
{
    if (!m_pFile || !name || m_vEntry.empty())
    {
        return nullptr;
    }
    std::string key = CDirectory::GetFullname(name, true);
    if (!m_strBaseDir.empty() && key.compare(0, m_strBaseDir.size(), m_strBaseDir) == 0)
    {
        key.erase(0, m_strBaseDir.size());
        if (!key.empty() && (key[0] == '/' || key[0] == '\\'))
        {
            key.erase(0, 1);
        }
    }
    auto found = m_mapEntry.find(key);
    if (found == m_mapEntry.end())
    {
        return nullptr;
    }
    return &m_vEntry[static_cast<size_t>(found->second)];
}

const SPackEntry* CPackFile::GetEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_vEntry.size()))
    {
        return nullptr;
    }
    return &m_vEntry[static_cast<size_t>(index)];
}

} // namespace Vantor3D
