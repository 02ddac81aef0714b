/*
 * Implements the stream interface over a C library FILE, plus a few helpers that work on path
 * text. Operations test the handle first, so a closed stream answers with a failure or neutral
 * value instead of reaching the library. The single-argument scans and the two- and three-number
 * ones use fscanf, not the shared scan rules, and leave the static number buffer alone. Failed
 * opens and missing files are reported through m_ioLog, which drops messages while it is not open.
 */
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>

#include "engine/io/stream.h"

namespace Vantor3D
{

CIOfile CIOfile::m_ioLog;

CIOfile::~CIOfile()
{
    // Named with its class because virtual dispatch no longer reaches further derived classes
    // during destruction.
    CIOfile::FileClose();
}

bool CIOfile::FileOpen(const char* path, const char* mode)
{
    // The base call runs first, so the old file is closed even when the new path or mode is
    // refused.
    if (!CIObasic::FileOpen(path, mode) || !mode)
    {
        return false;
    }
    // Read modes, "r+" included, need an existing regular file, which also turns away directories
    // that fopen may accept. Modes "w" and "a" may create the file and skip the test.
    if (strchr(mode, 'r'))
    {
        path = PrepareLoad(path);
        if (!IsFileExisted(path, true))
        {
            return false;
        }
    }
    m_pFile = fopen(path, mode);
    if (!m_pFile)
    {
        m_ioLog.PrintLog("Error: \"%s\" file is unable to be opened!\n", path);
        return false;
    }
    return true;
}

int CIOfile::FileClose()
{
    if (!m_pFile)
    {
        return -1;
    }
    int result = fclose(m_pFile);
    // Cleared whatever fclose returned, since the handle is unusable afterwards; a second close
    // then gives -1.
    m_pFile = nullptr;
    return result;
}

int CIOfile::FileSeek(long offset, int whence)
{
    if (!m_pFile)
    {
        return -1;
    }
    int origin = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
    if (whence < 0 || whence > 2)
    {
        return -1;
    }
    return fseek(m_pFile, offset, origin);
}

void CIOfile::FileRewind()
{
    if (m_pFile)
    {
        rewind(m_pFile);
    }
}

// The flag is set by a read that runs into the end, so it is still false right after the last byte
// was read. A closed stream counts as ended.
bool CIOfile::FileEOF()
{
    return !m_pFile || feof(m_pFile) != 0;
}

long CIOfile::FileTell()
{
    return m_pFile ? ftell(m_pFile) : -1;
}

int CIOfile::FileFlush()
{
    return m_pFile ? fflush(m_pFile) : 0;
}

unsigned CIOfile::FileRead(void* buf, unsigned size, unsigned count)
{
    if (!m_pFile || !buf)
    {
        return 0;
    }
    // Only whole items count: with 10 bytes left, a request for three items of 4 bytes returns 2.
    return static_cast<unsigned>(fread(buf, size, count, m_pFile));
}

unsigned CIOfile::FileWrite(const void* buf, unsigned size, unsigned count)
{
    if (!m_pFile || !buf)
    {
        return 0;
    }
    return static_cast<unsigned>(fwrite(buf, size, count, m_pFile));
}

int CIOfile::FileGetC()
{
    if (!m_pFile)
    {
        return -1;
    }
    int c = fgetc(m_pFile);
    return c == EOF ? -1 : c;
}

// Uses the library's pushback instead of the base's seek. One byte of pushback is guaranteed,
// which is the lookahead the scanner needs, and it clears the end flag.
int CIOfile::FileUngetC(int c)
{
    if (!m_pFile || c < 0)
    {
        return -1;
    }
    int result = ungetc(c, m_pFile);
    return result == EOF ? -1 : result;
}

char* CIOfile::FileGetS(char* buf, int size)
{
    if (!m_pFile || !buf || size <= 0)
    {
        return nullptr;
    }
    return fgets(buf, size, m_pFile);
}

// The C library's formatted input; "%255s" keeps a token inside the caller's 256 bytes.
int CIOfile::FileScan_str(char* out)
{
    if (!m_pFile || !out)
    {
        return -1;
    }
    return fscanf(m_pFile, "%255s", out);
}

int CIOfile::FileScan_i(int* out)
{
    return m_pFile && out ? fscanf(m_pFile, "%i", out) : -1;
}

int CIOfile::FileScan_int(int* out)
{
    return m_pFile && out ? fscanf(m_pFile, "%d", out) : -1;
}

// Both pointers are tested before anything is read, so a null one returns -1 with nothing
// consumed.
int CIOfile::FileScan_int2(int* a, int* b)
{
    return m_pFile && a && b ? fscanf(m_pFile, "%d %d", a, b) : -1;
}

int CIOfile::FileScan_int3(int* a, int* b, int* c)
{
    return m_pFile && a && b && c ? fscanf(m_pFile, "%d %d %d", a, b, c) : -1;
}

int CIOfile::FileScan_float(float* out)
{
    return m_pFile && out ? fscanf(m_pFile, "%f", out) : -1;
}

int CIOfile::FileScan_float2(float* a, float* b)
{
    return m_pFile && a && b ? fscanf(m_pFile, "%f %f", a, b) : -1;
}

int CIOfile::FileScan_float3(float* a, float* b, float* c)
{
    return m_pFile && a && b && c ? fscanf(m_pFile, "%f %f %f", a, b, c) : -1;
}

// Measures by seeking to the end and back, so the position is kept, though the seeks clear the end
// flag. A file that cannot seek gives 0.
long CIOfile::FileSize()
{
    if (!m_pFile)
    {
        return 0;
    }
    long here = ftell(m_pFile);
    if (here < 0 || fseek(m_pFile, 0, SEEK_END) != 0)
    {
        return 0;
    }
    long end = ftell(m_pFile);
    fseek(m_pFile, here, SEEK_SET);
    return end < 0 ? 0 : end;
}

bool CIOfile::IsValid() const
{
    return m_pFile != nullptr;
}

bool CIOfile::PrintLog(const char* format, ...)
{
    if (!m_pFile || !format)
    {
        return false;
    }
    char line[260];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (length > 0)
    {
        // vsnprintf returns the length needed: for a text of 300 the first 259 bytes are written.
        // Unlike FilePrintF, a long line is cut, not dropped.
        size_t stored = length < static_cast<int>(sizeof(line)) ? static_cast<size_t>(length) : sizeof(line) - 1;
        fwrite(line, 1, stored, m_pFile);
    }
    return true;
}

bool CIOfile::CreateLogFile(const char* path, const char* mode)
{
    return false;
}

const char* CIOfile::PrepareLoad(const char* path)
{
    return path;
}

// stat follows symbolic links, so a link reports the mode of its target.
unsigned CIOfile::GetFileStatMode(const char* path, bool warn)
{
    if (!path || !*path)
    {
        return 0;
    }
    struct stat info;
    if (stat(path, &info) != 0)
    {
        if (warn)
        {
            m_ioLog.PrintLog("Warning: \"%s\" file not found.\n", path);
        }
        return 0;
    }
    return static_cast<unsigned>(info.st_mode);
}

bool CIOfile::IsFileExisted(const char* path, bool warn)
{
    // The whole file-type field is compared: a socket's type bits include the regular-file bit.
    return (GetFileStatMode(path, warn) & S_IFMT) == S_IFREG;
}

// The result points into path, dot included, and is valid only as long as path is.
const char* CIOfile::GetExtension(const char* path)
{
    return path ? strrchr(path, '.') : nullptr;
}

// ext brings its own dot: "map.tga" with ".dds" gives "map.dds". A leading dot is kept, so ".cfg"
// with ".bak" gives ".cfg.bak"; a null ext only strips.
std::string CIOfile::ReplaceExtension(const char* path, const char* ext)
{
    std::string result;
    if (!path)
    {
        return result;
    }
    result = path;
    size_t dot = result.rfind('.');
    if (dot != std::string::npos && dot != 0)
    {
        result.erase(dot);
    }
    if (ext)
    {
        result += ext;
    }
    return result;
}

int CIOfile::StringReplace(std::string& s, char from, char to)
{
    if (from == to)
    {
        return 0;
    }
    int count = 0;
    for (char& c : s)
    {
        if (c == from)
        {
            c = to;
            ++count;
        }
    }
    return count;
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
void CIOfile::StringToLower(std::string& s)
{
    for (char& c : s)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

} // namespace Vantor3D
