#pragma once
// One index list with its primitive mode, uploaded to an index buffer; plus the helper that
// uploads any vertex array once.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

namespace Vantor3D
{

// Nothing when id is already set or data is null; else a new buffer on target filled with
// bytes of data (GL_STATIC_DRAW), left bound.
void GenerateVBO(GLuint& id, const void* data, size_t bytes, GLenum target);

class CSurface
{
public:
    // Room for count indices (none when count <= 0), all 0.
    CSurface(int count, GLenum mode);
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    ~CSurface();

    // m_pIndex32 from m_pIndex, once.
    void ConvertTypeToInteger();
    // Uploads m_pIndex and frees it.
    void GenerateIndexVBO();

    int32_t m_nIndex = 0;
    GLenum m_modeDraw = GL_TRIANGLES;
    uint16_t* m_pIndex = nullptr;
    int32_t* m_pIndex32 = nullptr;
    GLuint m_idVBO = 0;
};

} // namespace Vantor3D
