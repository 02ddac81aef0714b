// The gzip stream over arbitrary bytes, compressed or not: the bytes go to a scratch file that
// the stream opens, then every read path is driven to the end. The scratch file lives in the
// fuzzer's working folder and is removed when the process ends.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/io/gzip.h"
#include "engine/io/stream.h"
#include "fuzz/fuzz_check.h"

using Vantor3D::CIOgz;

namespace
{

const std::string& ScratchPath()
{
    static const std::string path = "fuzz_io_gzip_" + std::to_string(getpid()) + ".gz";
    static const bool cleanup = (atexit([] { remove(path.c_str()); }), true);
    (void)cleanup;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ScratchPath();
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        return 0;
    }
    fwrite(data, 1, size, file);
    fclose(file);

    CIOgz gz;
    if (!gz.FileOpen(path.c_str(), "rb"))
    {
        return 0;
    }
    char buf[300];
    size_t total = 0;
    for (int i = 0; i < 64; ++i)
    {
        unsigned got = gz.FileRead(buf, 1, sizeof(buf));
        Check(got <= sizeof(buf));
        total += got;
        if (got == 0)
        {
            break;
        }
    }
    gz.FileRewind();
    for (int i = 0; i < 64 && gz.FileGetS(buf, sizeof(buf)); ++i)
    {
    }
    gz.FileRewind();
    char token[256];
    int number = 0;
    float real = 0;
    for (int i = 0; i < 64; ++i)
    {
        if (gz.FileScan_str(token) != 1)
        {
            break;
        }
        gz.FileScan_int(&number);
        gz.FileScan_float(&real);
        gz.ReadUID('\'');
    }
    gz.FileSeek(static_cast<long>(size / 2), 0);
    gz.FileGetC();
    gz.FileSize();
    (void)total;
    return 0;
}
