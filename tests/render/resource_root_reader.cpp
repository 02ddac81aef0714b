/*
 * Makes relative paths resolve under V3D_RES_DIR while an object lives, by swapping the
 * process-wide file reader. Nested objects must end in reverse order, since each puts back the
 * reader it displaced.
 */
#include "tests/render/resource_root_reader.h"

#include <string>

namespace
{

bool ReadFromRoot(const char* path, std::vector<unsigned char>& out)
{
    if (path[0] == '/')
    {
        return Vantor3D::DefaultReadFile(path, out);
    }
    std::string full = std::string(V3D_RES_DIR) + "/" + path;
    return Vantor3D::DefaultReadFile(full.c_str(), out);
}

} // namespace

CResourceRootReader::CResourceRootReader()
    : m_prev(Vantor3D::SetHostFileReader(&ReadFromRoot))
{
}

CResourceRootReader::~CResourceRootReader()
{
    Vantor3D::SetHostFileReader(m_prev);
}
