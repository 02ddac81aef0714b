#pragma once
// The model package switch (the package POD files and their clip files are read from) and a
// mesh loader kept for other formats, which reads nothing: every model of the engine is POD.

#include <cstdio>

namespace Vantor3D
{

class CPackFile;

class CMesh
{
public:
    // Opens path ("rb") and hands it to Load_obj: always false.
    bool LoadFile(const char* path);
    bool Load_obj(FILE* file);
    bool Load_ase(FILE* file);

    static CPackFile* m_pPackage;
};

} // namespace Vantor3D
