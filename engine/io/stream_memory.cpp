/*
 * Keeps a stream's whole contents in one zero-filled heap buffer, with an int length and an int
 * position shared by the reads, writes, seeks and scans. Contents arrive from a host file, another
 * stream, raw bytes or a package entry, and the load paths end in one of the two LoadData
 * overloads, which drop the old buffer before allocating a new one. The position stays between 0
 * and the length, so length minus position can be used as the bytes left without a sign check.
 * Writing fills existing space and does not grow the buffer.
 */
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "engine/io/scan_rules.h"
#include "engine/io/stream.h"

namespace Vantor3D
{

namespace
{

// The buffer itself as a byte source: the same rules as any stream without a call per byte.
struct SBufferSource
{
    // The position is a reference to the stream's own, so whatever a scan consumes stays consumed
    // when this short-lived source is gone.
    const unsigned char* m_pData;
    int m_nLength;
    int& m_nPosition;

    int Get() { return m_nPosition < m_nLength ? m_pData[m_nPosition++] : -1; }
    void Unget(int c) { --m_nPosition; }
    bool AtEnd() { return m_nPosition >= m_nLength; }
};

} // namespace

// A size of zero or less, or a failed allocation, leaves the stream without a buffer; nothrow
// turns the failure into a null pointer instead of an exception.
CIOmemory::CIOmemory(int size)
{
    if (size > 0)
    {
        m_pData = new (std::nothrow) unsigned char[static_cast<size_t>(size)]();
        if (m_pData)
        {
            m_nLength = size;
        }
    }
}

CIOmemory::~CIOmemory()
{
    // The qualified name pins the call to this class, since a derived part would already be
    // destroyed at this point.
    CIOmemory::FileClose();
}

bool CIOmemory::FileOpen(const char* path, const char* mode)
{
    if (!CIObasic::FileOpen(path, mode))
    {
        return false;
    }
    // A leading current-directory prefix is dropped, so "./data/a.bin" is opened as "data/a.bin".
    if (path[0] == '.' && (path[1] == '/' || path[1] == '\\'))
    {
        path += 2;
    }
    std::vector<unsigned char> bytes;
    if (!HostReadFile(path, bytes))
    {
        return false;
    }
    // Length and position are ints, so a larger file could not be addressed.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
    {
        return false;
    }
    // LoadData copies the bytes, so the local vector may go away afterwards. For an empty file it
    // allocates nothing, and FileOpen succeeds although IsValid is then false.
    LoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
    // An empty file is still a file that was read.
    return bytes.empty() || m_pData != nullptr;
}

int CIOmemory::FileClose()
{
    // The -1 tells a caller that there was nothing to close; a second close is therefore harmless.
    if (!m_pData)
    {
        return -1;
    }
    delete[] m_pData;
    m_pData = nullptr;
    m_nLength = 0;
    m_nPosition = 0;
    return 0;
}

// Moves relative to the start (0), the current position (1) or the end (2). A target outside the
// buffer is clamped to the nearer end but still reported as -1: with length 10, offset -12 from
// the end leaves position 0. An unknown whence leaves the position alone.
int CIOmemory::FileSeek(long offset, int whence)
{
    long base = 0;
    if (whence == 1)
    {
        base = m_nPosition;
    }
    else if (whence == 2)
    {
        base = m_nLength;
    }
    else if (whence != 0)
    {
        return -1;
    }
    // Compared before adding, so that no offset can overflow the sum.
    if (offset < -base)
    {
        m_nPosition = 0;
        return -1;
    }
    if (offset > static_cast<long>(m_nLength) - base)
    {
        m_nPosition = m_nLength;
        return -1;
    }
    m_nPosition = static_cast<int>(base + offset);
    return 0;
}

void CIOmemory::FileRewind()
{
    m_nPosition = 0;
}

bool CIOmemory::FileEOF()
{
    // True as soon as the last byte is consumed, without a failed read first as C's feof needs.
    return m_nPosition >= m_nLength;
}

long CIOmemory::FileTell()
{
    return m_nPosition;
}

// All or nothing: with 10 bytes left, asking for 3 items of 4 bytes returns 0 and does not move,
// where fread would deliver 2 items.
unsigned CIOmemory::FileRead(void* buf, unsigned size, unsigned count)
{
    // Widened before multiplying, because the product of two unsigned values can exceed 32 bits
    // and wrap to a small, acceptable-looking total.
    unsigned long long total = static_cast<unsigned long long>(size) * count;
    if (total == 0)
    {
        return count;
    }
    if (!buf || total > static_cast<unsigned long long>(m_nLength - m_nPosition))
    {
        return 0;
    }
    memcpy(buf, m_pData + m_nPosition, static_cast<size_t>(total));
    m_nPosition += static_cast<int>(total);
    return count;
}

// Overwrites in place under the same all-or-nothing rule as FileRead; the length stays fixed, so
// room must have been allocated beforehand.
unsigned CIOmemory::FileWrite(const void* buf, unsigned size, unsigned count)
{
    unsigned long long total = static_cast<unsigned long long>(size) * count;
    if (total == 0)
    {
        return count;
    }
    if (!buf || total > static_cast<unsigned long long>(m_nLength - m_nPosition))
    {
        return 0;
    }
    memcpy(m_pData + m_nPosition, buf, static_cast<size_t>(total));
    m_nPosition += static_cast<int>(total);
    return count;
}

int CIOmemory::FileGetC()
{
    if (m_nPosition >= m_nLength)
    {
        return -1;
    }
    return m_pData[m_nPosition++];
}

// Only steps back; c is returned but not stored, so the next read yields the byte already in the
// buffer.
int CIOmemory::FileUngetC(int c)
{
    if (m_nPosition <= 0)
    {
        return -1;
    }
    --m_nPosition;
    return c;
}

char* CIOmemory::FileGetS(char* buf, int size)
{
    if (!buf || size <= 0 || m_nPosition >= m_nLength)
    {
        return nullptr;
    }
    // One byte of buf is kept for the terminator: with size 4 and "abcdef" ahead, "abc" is
    // returned and the position moves by 3. A newline is kept in the result, and a zero byte does
    // not end the line.
    int limit = m_nLength - m_nPosition;
    if (limit > size - 1)
    {
        limit = size - 1;
    }
    int copied = 0;
    while (copied < limit)
    {
        unsigned char c = m_pData[m_nPosition++];
        buf[copied++] = static_cast<char>(c);
        if (c == '\n')
        {
            break;
        }
    }
    buf[copied] = '\0';
    return buf;
}

int CIOmemory::FileScan_str(char* out)
{
    SBufferSource in{m_pData, m_nLength, m_nPosition};
    return ScanRules::Token(in, out, TOKEN_SIZE);
}

int CIOmemory::FileScan_i(int* out)
{
    SBufferSource in{m_pData, m_nLength, m_nPosition};
    // The three number scans share m_strNumber as scratch space and differ only in their gather
    // and convert functions, which must be chosen as a matching pair.
    return ScanRules::Number(in, out, m_strNumber, TOKEN_SIZE, ScanRules::GatherCStyle<SBufferSource>, ScanRules::ConvertCStyle);
}

int CIOmemory::FileScan_int(int* out)
{
    SBufferSource in{m_pData, m_nLength, m_nPosition};
    return ScanRules::Number(in, out, m_strNumber, TOKEN_SIZE, ScanRules::GatherDecimal<SBufferSource>, ScanRules::ConvertDecimal);
}

int CIOmemory::FileScan_float(float* out)
{
    SBufferSource in{m_pData, m_nLength, m_nPosition};
    return ScanRules::Number(in, out, m_strNumber, TOKEN_SIZE, ScanRules::GatherFloat<SBufferSource>, ScanRules::ConvertFloat);
}

long CIOmemory::FileSize()
{
    return m_nLength;
}

bool CIOmemory::IsValid() const
{
    return m_pData != nullptr;
}

// Copies size bytes from where source stands, behind reserve zeroed bytes at the front. Returns
// what the source reported, without the reserve. With size 100, reserve 16 and 60 bytes delivered,
// the length becomes 76 and the result 60.
unsigned CIOmemory::LoadData(CIObasic& source, unsigned size, unsigned reserve)
{
    // Closing below would destroy the very data about to be read.
    if (&source == this)
    {
        return 0;
    }
    FileClose();
    if (size == 0)
    {
        long whole = source.FileSize();
        if (whole <= 0 || static_cast<unsigned long>(whole) > static_cast<unsigned long>(INT_MAX))
        {
            return 0;
        }
        size = static_cast<unsigned>(whole);
    }
    unsigned long long total = static_cast<unsigned long long>(size) + reserve;
    if (total > static_cast<unsigned long long>(INT_MAX))
    {
        return 0;
    }
    m_pData = new (std::nothrow) unsigned char[static_cast<size_t>(total)]();
    if (!m_pData)
    {
        return 0;
    }
    unsigned got = source.FileRead(m_pData + reserve, 1, size);
    // A source that counts in something else than bytes must not push the length past the buffer.
    unsigned stored = got > size ? size : got;
    m_nLength = static_cast<int>(reserve + stored);
    m_nPosition = 0;
    return got;
}

unsigned CIOmemory::LoadData(const unsigned char* bytes, unsigned size)
{
    FileClose();
    if (size == 0 || size > static_cast<unsigned>(INT_MAX))
    {
        return 0;
    }
    // The zero fill matters when bytes is null: the call then yields a blank buffer of the given
    // size.
    m_pData = new (std::nothrow) unsigned char[size]();
    if (!m_pData)
    {
        return 0;
    }
    if (bytes)
    {
        memcpy(m_pData, bytes, size);
    }
    m_nLength = static_cast<int>(size);
    m_nPosition = 0;
    return size;
}

// Lookup and seek come before LoadData, so if either fails the current contents survive. The seek
// moves the package's own stream, which is left behind the entry afterwards.
unsigned CIOmemory::LoadPackage(const CPackFile& package, const char* name)
{
    const SPackEntry* entry = package.SeekFile(name);
    CIOmemory* stream = package.GetStream();
    // Size 0 would mean "the whole source" to LoadData.
    if (!entry || !stream || entry->m_nSize <= 0)
    {
        return 0;
    }
    if (stream->FileSeek(entry->m_nOffset, 0) != 0)
    {
        return 0;
    }
    return LoadData(*stream, static_cast<unsigned>(entry->m_nSize), 0);
}

// The package has priority; a missing, empty or unreadable entry falls through to the host file.
// An empty host file also gives 0, so the result alone does not tell it from a failure.
unsigned CIOmemory::LoadFile(const char* name, const CPackFile* package)
{
    if (package)
    {
        unsigned loaded = LoadPackage(*package, name);
        if (loaded != 0)
        {
            return loaded;
        }
    }
    std::string path = CDirectory::GetFullname(name, true);
    if (!FileOpen(path.c_str(), "rb"))
    {
        return 0;
    }
    return static_cast<unsigned>(m_nLength);
}

// Sums each byte times one of eight weights, repeating every eight bytes and ignoring the
// position. Bytes 1, 2, 3 with weights 1, 2, 3 give 1 + 4 + 9 = 14.
int CIOmemory::GenerateCheckSum(int w0, int w1, int w2, int w3, int w4, int w5, int w6, int w7) const
{
    const unsigned weight[8] = {static_cast<unsigned>(w0), static_cast<unsigned>(w1),
                                static_cast<unsigned>(w2), static_cast<unsigned>(w3),
                                static_cast<unsigned>(w4), static_cast<unsigned>(w5),
                                static_cast<unsigned>(w6), static_cast<unsigned>(w7)};
    // Unsigned arithmetic wraps where signed would overflow.
    unsigned sum = 0;
    for (int i = 0; i < m_nLength; ++i)
    {
        sum += static_cast<unsigned>(m_pData[i]) * weight[i & 7];
    }
    return static_cast<int>(sum);
}

} // namespace Vantor3D
