#pragma once
// The compiler's name tables: a fixed number of (name, value) entries, numbered by position.
// Names are not owned; they point into the compiler's name buffers.

namespace Vantor3D
{

struct SymbolEntry
{
    const char* m_strName;
    int m_nValue;
};

struct SymbolPackage
{
    enum
    {
        SIZE = 500,
        // A table that already holds more entries than this takes no more.
        MAX_FILLED = 498,
    };

    SymbolEntry m_entry[SIZE];
    int m_nCount = 0;
};

// The number of the last entry named name, or -1.
int SymbolLookup(const SymbolPackage& package, const char* name);

} // namespace Vantor3D
