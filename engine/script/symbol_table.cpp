#include "engine/script/symbol_table.h"

#include <cstring>

namespace Vantor3D
{

int SymbolLookup(const SymbolPackage& package, const char* name)
{
    if (!name)
    {
        return -1;
    }
    // From the newest down, so that a later entry of the same name wins.
    for (int i = package.m_nCount - 1; i >= 0; --i)
    {
        const char* entry = package.m_entry[i].m_strName;
        if (entry && strcmp(entry, name) == 0)
        {
            return i;
        }
    }
    return -1;
}

} // namespace Vantor3D
