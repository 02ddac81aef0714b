#pragma once
// A stream over a gzip file through zlib that reads an uncompressed file transparently, as
// plain bytes through the C library.

#include "engine/io/stream.h"

namespace Vantor3D
{

class CIOgz : public CIOfile
{
public:
    CIOgz() = default;
    ~CIOgz() override;

    bool FileOpen(const char* path, const char* mode) override;
    int FileClose() override;
    int FileSeek(long offset, int whence) override;
    void FileRewind() override;
    bool FileEOF() override;
    long FileTell() override;
    // Compressed: bytes, not items, as zlib counts them.
    unsigned FileRead(void* buf, unsigned size, unsigned count) override;
    unsigned FileWrite(const void* buf, unsigned size, unsigned count) override;
    int FileGetC() override;
    int FileUngetC(int c) override;
    char* FileGetS(char* buf, int size) override;
    // Compressed text is scanned with the engine's own scanner over zlib's bytes.
    int FileScan_str(char* out) override;
    int FileScan_i(int* out) override;
    int FileScan_int(int* out) override;
    int FileScan_int2(int* a, int* b) override;
    int FileScan_int3(int* a, int* b, int* c) override;
    int FileScan_float(float* out) override;
    int FileScan_float2(float* a, float* b) override;
    int FileScan_float3(float* a, float* b, float* c) override;
    // Compressed: the size from the gzip trailer.
    long FileSize() override;
    bool IsValid() const override;

    using CIObasic::FileScan_str;

    // True when the file is read as plain bytes.
    bool IsDirect() const;

private:
    // zlib's gzFile, kept opaque so that callers need not include zlib.
    void* m_pGz = nullptr;
    unsigned m_nSize = 0;
};

} // namespace Vantor3D
