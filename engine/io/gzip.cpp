/*
 * Sends each stream call either to zlib or to the plain file base class, with m_pGz as the switch:
 * non-null means zlib, null means the base. FileOpen settles which side stays open, and the other
 * methods only test the pointer. For reading, the plain side is opened first to fetch the size
 * from the trailer, and it is kept only if zlib finds no gzip header. After a successful open just
 * one of the two sides holds the file.
 */
#include "engine/io/gzip.h"

#include <zlib.h>

#include <climits>
#include <cstring>

namespace Vantor3D
{

namespace
{

inline gzFile Gz(void* handle)
{
    return static_cast<gzFile>(handle);
}

} // namespace

// FileClose returns as soon as it has closed a zlib handle, so the plain side is closed
// separately. The qualified names make it plain that these exact versions run during destruction.
CIOgz::~CIOgz()
{
    CIOgz::FileClose();
    CIOfile::FileClose();
}

bool CIOgz::FileOpen(const char* path, const char* mode)
{
    // Both sides are closed first: a reopened stream starts in neither mode.
    FileClose();
    m_nSize = 0;
    if (!CIOfile::FileOpen(path, mode))
    {
        return false;
    }
    // Any mode without an 'r' is handled as writing.
    const bool reading = strchr(mode, 'r') != nullptr;
    if (reading)
    {
        // The gzip trailer ends with the uncompressed size modulo 2^32, little-endian.
        unsigned char trailer[4] = {};
        if (CIOfile::FileSeek(-4, 2) == 0 && CIOfile::FileRead(trailer, 1, 4) == 4)
        {
            // The bytes are assembled by hand so the result does not depend on the machine's byte
            // order: 00 01 00 00 gives 256.
            m_nSize = static_cast<unsigned>(trailer[0]) | (static_cast<unsigned>(trailer[1]) << 8) |
                      (static_cast<unsigned>(trailer[2]) << 16) | (static_cast<unsigned>(trailer[3]) << 24);
        }
    }
    else
    {
        // zlib opens the path by itself below, so the plain handle must be gone before two handles
        // write to the same file.
        CIOfile::FileClose();
    }
    gzFile gz = gzopen(path, mode);
    if (!gz)
    {
        m_ioLog.PrintLog("Error: \"%s\" file is unable to be opened by zlib!\n", path);
        CIOfile::FileClose();
        m_nSize = 0;
        return false;
    }
    m_pGz = gz;
    // gzdirect is true when the data has no gzip header. The plain handle then takes over: it is
    // rewound because reading the trailer left it at the end, and the size is dropped because
    // those four bytes were ordinary data.
    if (reading && gzdirect(gz))
    {
        CIOfile::FileRewind();
        gzclose(gz);
        m_pGz = nullptr;
        m_nSize = 0;
    }
    else
    {
        CIOfile::FileClose();
    }
    return true;
}

int CIOgz::FileClose()
{
    if (m_pGz)
    {
        // The pointer is cleared even if gzclose reports an error, since zlib releases the handle
        // either way; a second close then goes to the base class.
        int result = gzclose(Gz(m_pGz));
        m_pGz = nullptr;
        m_nSize = 0;
        return result;
    }
    return CIOfile::FileClose();
}

int CIOgz::FileSeek(long offset, int whence)
{
    if (!m_pGz)
    {
        return CIOfile::FileSeek(offset, whence);
    }
    int origin = whence == 1 ? SEEK_CUR : SEEK_SET;
    if (whence < 0 || whence > 1)
    {
        // zlib cannot seek from the end of a compressed stream.
        return -1;
    }
    // gzseek returns the new position, which is reduced to 0 or -1 to match fseek.
    return gzseek(Gz(m_pGz), offset, origin) < 0 ? -1 : 0;
}

void CIOgz::FileRewind()
{
    if (!m_pGz)
    {
        CIOfile::FileRewind();
        return;
    }
    gzrewind(Gz(m_pGz));
}

bool CIOgz::FileEOF()
{
    return m_pGz ? gzeof(Gz(m_pGz)) != 0 : CIOfile::FileEOF();
}

long CIOgz::FileTell()
{
    return m_pGz ? static_cast<long>(gztell(Gz(m_pGz))) : CIOfile::FileTell();
}

unsigned CIOgz::FileRead(void* buf, unsigned size, unsigned count)
{
    if (!m_pGz)
    {
        return CIOfile::FileRead(buf, size, count);
    }
    // The product is taken in 64 bits because it could wrap in 32: 65536 items of 65536 bytes
    // would come out as 0 and slip past the limit.
    unsigned long long total = static_cast<unsigned long long>(size) * count;
    // zlib counts in int: a larger request, or an error (-1), reads as nothing.
    if (!buf || total > static_cast<unsigned long long>(INT_MAX))
    {
        return 0;
    }
    int got = gzread(Gz(m_pGz), buf, static_cast<unsigned>(total));
    return got < 0 ? 0 : static_cast<unsigned>(got);
}

unsigned CIOgz::FileWrite(const void* buf, unsigned size, unsigned count)
{
    if (!m_pGz)
    {
        return CIOfile::FileWrite(buf, size, count);
    }
    unsigned long long total = static_cast<unsigned long long>(size) * count;
    if (!buf || total > static_cast<unsigned long long>(INT_MAX))
    {
        return 0;
    }
    // The count is of uncompressed bytes accepted by zlib, not of bytes that have reached the
    // file.
    int written = gzwrite(Gz(m_pGz), buf, static_cast<unsigned>(total));
    return written < 0 ? 0 : static_cast<unsigned>(written);
}

int CIOgz::FileGetC()
{
    if (!m_pGz)
    {
        return CIOfile::FileGetC();
    }
    int c = gzgetc(Gz(m_pGz));
    return c < 0 ? -1 : c;
}

int CIOgz::FileUngetC(int c)
{
    if (!m_pGz)
    {
        return CIOfile::FileUngetC(c);
    }
    // FileGetC returns -1 at the end of the data, and that value must not be pushed back as if it
    // were a byte.
    if (c < 0)
    {
        return -1;
    }
    int result = gzungetc(c, Gz(m_pGz));
    return result < 0 ? -1 : result;
}

char* CIOgz::FileGetS(char* buf, int size)
{
    if (!m_pGz)
    {
        return CIOfile::FileGetS(buf, size);
    }
    if (!buf || size <= 0)
    {
        return nullptr;
    }
    return gzgets(Gz(m_pGz), buf, size);
}

// On compressed data the engine's scanner runs over zlib's bytes (one byte of push-back is all
// it needs); on plain data the C library's formatted input does as for any file.
int CIOgz::FileScan_str(char* out)
{
    // Naming CIObasic explicitly bypasses the CIOfile version, which would read from the plain
    // handle that is closed while m_pGz is set. The scan methods below choose in the same way.
    return m_pGz ? CIObasic::FileScan_str(out) : CIOfile::FileScan_str(out);
}

int CIOgz::FileScan_i(int* out)
{
    return m_pGz ? CIObasic::FileScan_i(out) : CIOfile::FileScan_i(out);
}

int CIOgz::FileScan_int(int* out)
{
    return m_pGz ? CIObasic::FileScan_int(out) : CIOfile::FileScan_int(out);
}

int CIOgz::FileScan_int2(int* a, int* b)
{
    return m_pGz ? CIObasic::FileScan_int2(a, b) : CIOfile::FileScan_int2(a, b);
}

int CIOgz::FileScan_int3(int* a, int* b, int* c)
{
    return m_pGz ? CIObasic::FileScan_int3(a, b, c) : CIOfile::FileScan_int3(a, b, c);
}

int CIOgz::FileScan_float(float* out)
{
    return m_pGz ? CIObasic::FileScan_float(out) : CIOfile::FileScan_float(out);
}

int CIOgz::FileScan_float2(float* a, float* b)
{
    return m_pGz ? CIObasic::FileScan_float2(a, b) : CIOfile::FileScan_float2(a, b);
}

int CIOgz::FileScan_float3(float* a, float* b, float* c)
{
    return m_pGz ? CIObasic::FileScan_float3(a, b, c) : CIOfile::FileScan_float3(a, b, c);
}

long CIOgz::FileSize()
{
    // The trailer holds the size modulo 2^32, so 5 GiB of data reports 1 GiB. On a stream opened
    // for writing m_nSize stays 0.
    return m_pGz ? static_cast<long>(m_nSize) : CIOfile::FileSize();
}

bool CIOgz::IsValid() const
{
    return m_pGz ? true : CIOfile::IsValid();
}

bool CIOgz::IsDirect() const
{
    // Without a zlib handle the answer is true, which includes a stream that is not open at all.
    return m_pGz ? gzdirect(Gz(m_pGz)) != 0 : true;
}

} // namespace Vantor3D
