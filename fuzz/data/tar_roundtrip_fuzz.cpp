// The package writer against the engine's package reader: any list of names and contents the
// writer accepts comes back from the reader as the same entries, in order, with the same
// bytes. Input: repeated [name length][name][size low][size high][data].

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "engine/io/stream.h"
#include "tools/dicegen/tar_writer.h"

namespace
{

// The archive under test. The reader function copies from it and the final comparison reads it
// directly, so it must not change in between.
std::vector<uint8_t> g_tar;

// Serves the archive from memory under one fixed name, so no file is touched.
bool ReadFromMemory(const char* path, std::vector<unsigned char>& out)
{
    if (strcmp(path, "fuzz.tar") != 0)
    {
        return false;
    }
    out.assign(g_tar.begin(), g_tar.end());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<DiceGen::STarEntry> entries;
    size_t at = 0;
    while (at < size && entries.size() < 16)
    {
        const size_t nameLength = data[at++];
        // The 2 covers the size bytes. This check also keeps at from passing size, so the
        // subtraction below cannot wrap.
        if (at + nameLength + 2 > size)
        {
            break;
        }
        DiceGen::STarEntry e;
        e.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        // Low byte first: 0x34 then 0x12 gives 0x1234, or 4660.
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        length = std::min(length, size - at);
        e.data.assign(data + at, data + at + length);
        at += length;
        entries.push_back(std::move(e));
    }
    std::string error;
    // A list the writer refuses is a valid outcome, not a failure.
    if (!DiceGen::WriteTar(entries, g_tar, &error))
    {
        return 0;
    }
    Vantor3D::HostReadFileFn prev = Vantor3D::SetHostFileReader(&ReadFromMemory);
    {
        // The inner block destroys the package before the previous reader is put back.
        Vantor3D::CPackFile package("fuzz.tar");
        if (package.GetNumEntries() != int(entries.size()))
        {
            abort();
        }
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const Vantor3D::SPackEntry* entry = package.GetEntry(int(i));
            if (entries[i].name != entry->m_strName || size_t(entry->m_nSize) != entries[i].data.size())
            {
                abort();
            }
            // Sizes are already known to match here; empty entries have no bytes to compare.
            if (!entries[i].data.empty() && memcmp(g_tar.data() + entry->m_nOffset, entries[i].data.data(), entries[i].data.size()) != 0)
            {
                abort();
            }
        }
    }
    // The reader is global and the process runs many inputs, so it is restored after each one.
    Vantor3D::SetHostFileReader(prev);
    return 0;
}
