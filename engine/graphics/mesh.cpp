/*
 * Opens and closes a file around loaders that only return false, and defines the package pointer
 * that CModelPOD::LoadFile passes on when reading.
 */
#include "engine/graphics/mesh.h"

namespace Vantor3D
{

CPackFile* CMesh::m_pPackage = nullptr;

bool CMesh::LoadFile(const char* path)
{
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file)
    {
        return false;
    }
    const bool ok = Load_obj(file);
    fclose(file);
    return ok;
}

bool CMesh::Load_obj(FILE* file)
{
    return false;
}

bool CMesh::Load_ase(FILE* file)
{
    return false;
}

} // namespace Vantor3D
