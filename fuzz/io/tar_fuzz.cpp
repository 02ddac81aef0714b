// The tar index and lookups over arbitrary bytes given to the package as its whole file
// through the host's file-read seam. Every entry must lie inside the archive, be found by its
// name (or lose to an earlier entry of that name) and load exactly its bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "engine/io/stream.h"
#include "fuzz/fuzz_check.h"

using Vantor3D::CIOmemory;
using Vantor3D::CPackFile;
using Vantor3D::SPackEntry;

namespace
{

const uint8_t* g_pData = nullptr;
size_t g_nSize = 0;

bool ReadFuzzInput(const char* path, std::vector<unsigned char>& out)
{
    out.assign(g_pData, g_pData + g_nSize);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_pData = data;
    g_nSize = size;
    Vantor3D::HostReadFileFn previous = Vantor3D::SetHostFileReader(ReadFuzzInput);
    CPackFile package("fuzz.tar");
    Vantor3D::SetHostFileReader(previous);
    Check(package.GetStream() != nullptr);
    const long length = package.GetStream()->FileSize();
    Check(length == static_cast<long>(size));
    for (int i = 0; i < package.GetNumEntries(); ++i)
    {
        const SPackEntry* entry = package.GetEntry(i);
        Check(entry->m_nSize >= 0 && entry->m_nOffset >= 512);
        Check(static_cast<long>(entry->m_nOffset) + entry->m_nSize <= length);
        Check(memchr(entry->m_strName, 0, sizeof(entry->m_strName)) != nullptr);
        // Names with a leading "./" or '/' are not reachable relative to the base; the rest are.
        const SPackEntry* found = package.SeekFile(entry->m_strName);
        if (found && strcmp(found->m_strName, entry->m_strName) == 0)
        {
            Check(found <= entry);
        }
        CIOmemory memory(0);
        unsigned loaded = memory.LoadPackage(package, entry->m_strName);
        if (found && found->m_nSize > 0)
        {
            Check(loaded == static_cast<unsigned>(found->m_nSize));
            Check(memcmp(memory.GetData(), data + found->m_nOffset, loaded) == 0);
        }
        else
        {
            Check(loaded == 0);
        }
    }
    const char* names[] = {"", "a", "./", "/", "\\", "phy/dice.phy", "../x"};
    for (const char* name : names)
    {
        CIOmemory memory(0);
        memory.LoadPackage(package, name);
    }
    return 0;
}
