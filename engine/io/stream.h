#pragma once
// Byte streams and the engine's text scanner. Every resource is read through CIObasic: CIOfile
// over a C library file, CIOmemory over an owned buffer (a whole file or a package entry), and
// CIOgz (gzip.h) over zlib. Every text format of the engine is scanned with the rules here.

#include <cstdio>
#include <string>

namespace Vantor3D
{

class CPackFile;

class CIObasic
{
public:
    // Token buffers handed to FileScan_str, ReadName and NextLine without a size are this big.
    enum
    {
        TOKEN_SIZE = 256,
        UID_NAME_SIZE = 16,
        PRINTF_SIZE = 1024,
    };

    CIObasic() = default;
    CIObasic(const CIObasic&) = delete;
    CIObasic& operator=(const CIObasic&) = delete;
    virtual ~CIObasic() = default;

    // Closes whatever was open; true when path is non-null and non-empty.
    virtual bool FileOpen(const char* path, const char* mode);
    // 0 or the library's result; -1 when nothing was open.
    virtual int FileClose() = 0;
    // whence 0 from the start, 1 from the current position, 2 from the end; 0 on success.
    virtual int FileSeek(long offset, int whence) = 0;
    virtual void FileRewind() = 0;
    virtual bool FileEOF() = 0;
    virtual long FileTell() = 0;
    virtual int FileFlush();
    // Items read or written.
    virtual unsigned FileRead(void* buf, unsigned size, unsigned count) = 0;
    virtual unsigned FileWrite(const void* buf, unsigned size, unsigned count) = 0;
    // Next byte 0..255, or -1 at the end.
    virtual int FileGetC() = 0;
    // Steps one byte back (the byte in the stream is not replaced); c, or -1 when that fails.
    virtual int FileUngetC(int c);
    virtual char* FileGetS(char* buf, int size) = 0;

    // Scanner: -1 when only whitespace remains, otherwise the conversion count.
    // FileScan_str stores a token of at most TOKEN_SIZE - 1 bytes; a longer one is cut there
    // (and consumed whole).
    virtual int FileScan_str(char* out);
    // C-style integer: 0x1F, 017, 12.
    virtual int FileScan_i(int* out);
    // Decimal integer.
    virtual int FileScan_int(int* out);
    virtual int FileScan_int2(int* a, int* b);
    virtual int FileScan_int3(int* a, int* b, int* c);
    virtual int FileScan_float(float* out);
    virtual int FileScan_float2(float* a, float* b);
    virtual int FileScan_float3(float* a, float* b, float* c);

    virtual long FileSize() = 0;
    virtual bool IsValid() const = 0;

    // A token into a buffer of size bytes (at least 1); cut at size - 1.
    int FileScan_str(char* out, int size);

    // Drops whitespace; false at the end of the data.
    bool NextNonSpace();
    // Consumes up to the next whitespace byte; the number of bytes consumed.
    int SkipString();
    // Consumes one '+' or '-': 1, else 0.
    int SkipSigned();
    // Consumes decimal digits; their number.
    int SkipDigit();
    // Skips a UTF-8 byte-order mark at offset 0; without one the stream is left at offset 0.
    bool SkipHeaderUTF8();

    // Drops bytes up to and including delim, then stores bytes up to the next delim (consumed,
    // not stored) or the end. At most size - 1 bytes are stored; the rest of a longer name is
    // consumed. out is always terminated.
    CIObasic& ReadName(char* out, char delim, int size = TOKEN_SIZE);
    // A delimited name of up to 15 bytes whose first four bytes, lowest first, form the id.
    unsigned ReadUID(char delim);
    // Writes delim, at most four bytes of the id's text, delim.
    void WriteUID(const char* text, char delim);
    void WriteUID(unsigned id, char delim);

    // Formats into a 1024-byte buffer; writes the text when it is 1 to 1023 bytes long and
    // returns the write's result, else writes nothing and returns 0.
    int FilePrintF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Consumes through the next line feed. When out is non-null the bytes before the line feed
    // (at most size - 1 of them) are stored and terminated. Always true.
    bool NextLine(char* out, int size = TOKEN_SIZE);
    // Reads forward until tag has been read (true, the stream stands after it) or the end.
    bool SeekAfterTag(const char* tag);
    // "//" drops the rest of the line, "/*" everything through the next "*/"; false (and
    // nothing read) for any other token.
    bool CheckRemark(const char* token);
    // Reads a text enclosed in open/close when the next non-space byte is open.
    bool ReadOptionalText(char* out, int size, char open, char close);

    // A 16-bit little-endian count (length + 1) and the text with its terminator. False when
    // the text is too long for the count or the write fails.
    bool WriteLengthString(const char* text);
    // -1 when the count is negative, above max or cannot be read; otherwise the read's result.
    // A string read is always terminated.
    int ReadLengthString(char* out, int max);
    // Reads through a zero byte (true); false at the end or after max bytes without a zero, in
    // which case out still holds a terminated text when max > 0.
    bool ReadText(char* out, int max);

    // The shared numeric buffer: every number is copied here before it is converted, so the
    // scanner is not re-entrant.
    static char m_strNumber[TOKEN_SIZE];
};

class CIOfile : public CIObasic
{
public:
    CIOfile() = default;
    ~CIOfile() override;

    bool FileOpen(const char* path, const char* mode) override;
    int FileClose() override;
    int FileSeek(long offset, int whence) override;
    void FileRewind() override;
    bool FileEOF() override;
    long FileTell() override;
    int FileFlush() override;
    unsigned FileRead(void* buf, unsigned size, unsigned count) override;
    unsigned FileWrite(const void* buf, unsigned size, unsigned count) override;
    int FileGetC() override;
    int FileUngetC(int c) override;
    char* FileGetS(char* buf, int size) override;
    int FileScan_str(char* out) override;
    int FileScan_i(int* out) override;
    int FileScan_int(int* out) override;
    int FileScan_int2(int* a, int* b) override;
    int FileScan_int3(int* a, int* b, int* c) override;
    int FileScan_float(float* out) override;
    int FileScan_float2(float* a, float* b) override;
    int FileScan_float3(float* a, float* b, float* c) override;
    long FileSize() override;
    bool IsValid() const override;

    using CIObasic::FileScan_str;

    // Writes a line of at most 259 characters; false when this stream is not open.
    bool PrintLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The log stream is never opened by the engine: its messages are dropped.
    static bool CreateLogFile(const char* path, const char* mode);

    static const char* PrepareLoad(const char* path);
    // File-system mode bits, 0 for a null or empty path or a path that does not exist.
    static unsigned GetFileStatMode(const char* path, bool warn);
    static bool IsFileExisted(const char* path, bool warn);
    // The last '.' of path, or null.
    static const char* GetExtension(const char* path);
    // path without the extension from its last '.' (unless that is the first byte), then ext.
    static std::string ReplaceExtension(const char* path, const char* ext);
    static int StringReplace(std::string& s, char from, char to);
    static void StringToLower(std::string& s);

    static CIOfile m_ioLog;

protected:
    FILE* m_pFile = nullptr;
};

class CIOmemory : public CIObasic
{
public:
    // A writable block of size bytes (zero-filled) when size is positive, else empty.
    explicit CIOmemory(int size = 0);
    ~CIOmemory() override;

    // Reads the whole file through the host; a leading "./" or ".\" is dropped. mode is ignored.
    bool FileOpen(const char* path, const char* mode) override;
    int FileClose() override;
    // Positions are clamped to the data; a clamped seek returns -1.
    int FileSeek(long offset, int whence) override;
    void FileRewind() override;
    bool FileEOF() override;
    long FileTell() override;
    // All or nothing: 0 when fewer than size * count bytes remain.
    unsigned FileRead(void* buf, unsigned size, unsigned count) override;
    // All or nothing into the existing buffer, which never grows.
    unsigned FileWrite(const void* buf, unsigned size, unsigned count) override;
    int FileGetC() override;
    int FileUngetC(int c) override;
    char* FileGetS(char* buf, int size) override;
    // The scanner's rules, run straight over the buffer.
    int FileScan_str(char* out) override;
    int FileScan_i(int* out) override;
    int FileScan_int(int* out) override;
    int FileScan_float(float* out) override;
    long FileSize() override;
    bool IsValid() const override;

    using CIObasic::FileScan_str;

    // Fills this stream with size bytes (0: source.FileSize()) from the source's current
    // position, after reserve bytes at the front. The source's read result.
    unsigned LoadData(CIObasic& source, unsigned size, unsigned reserve);
    // A copy of bytes (zero-filled when bytes is null); size, or 0.
    unsigned LoadData(const unsigned char* bytes, unsigned size);
    // One package entry; the bytes loaded, 0 when there is no such (non-empty) entry.
    unsigned LoadPackage(const CPackFile& package, const char* name);
    // The package first, then the file system; the length loaded, 0 when nothing was.
    unsigned LoadFile(const char* name, const CPackFile* package = nullptr);
    // Sum of byte i times w(i mod 8), wrapping at 32 bits.
    int GenerateCheckSum(int w0, int w1, int w2, int w3, int w4, int w5, int w6, int w7) const;

    const unsigned char* GetData() const { return m_pData; }
    unsigned char* GetData() { return m_pData; }
    int GetLength() const { return m_nLength; }
    int GetPosition() const { return m_nPosition; }

protected:
    unsigned char* m_pData = nullptr;
    int m_nLength = 0;
    int m_nPosition = 0;
};

} // namespace Vantor3D
