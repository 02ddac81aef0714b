// The strings-table parser and the URI helpers over arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/io/localize.h"
#include "engine/io/stream.h"
#include "fuzz/fuzz_check.h"

using Vantor3D::CIOmemory;
using Vantor3D::CLocalizeFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIOmemory in(0);
    in.LoadData(data, static_cast<unsigned>(size));
    CLocalizeFile table("none.tar", ".lproj/Localizable.strings");
    int pairs = table.LoadFile_string(in);
    Check(pairs >= 0 && static_cast<size_t>(pairs) == table.GetDictionary().size());
    Check(in.FileEOF());
    // The first pair of a key answers for it; a key cut at a zero byte is looked up as such.
    std::map<std::string, std::string> first;
    for (const Vantor3D::SDictString& pair : table.GetDictionary())
    {
        first.emplace(pair.m_strKey, pair.m_strValue);
    }
    for (const auto& pair : first)
    {
        if (pair.first.find('\0') == std::string::npos)
        {
            Check(table.LocalizedString(pair.first.c_str()) == pair.second);
        }
    }
    if (first.find("\x01no such key") == first.end())
    {
        Check(table.LocalizedString("\x01no such key") == "\x01no such key");
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    Check(Vantor3D::UriDecode(Vantor3D::UriEncode(text, 0)) == text);
    Vantor3D::UriDecode(text);
    return 0;
}
