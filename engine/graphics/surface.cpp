/*
 * Holds 16-bit indices on the CPU until they are uploaded once to a static element buffer;
 * widening to 32 bits must come before that upload, which frees the 16-bit array.
 */
#include "engine/graphics/surface.h"

namespace Vantor3D
{

void GenerateVBO(GLuint& id, const void* data, size_t bytes, GLenum target)
{
    if (id != 0 || !data)
    {
        return;
    }
    glGenBuffers(1, &id);
    glBindBuffer(target, id);
    glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
}

CSurface::CSurface(int count, GLenum mode) : m_modeDraw(mode)
{
    if (count > 0)
    {
        m_nIndex = count;
        m_pIndex = new uint16_t[size_t(count)]();
    }
}

CSurface::~CSurface()
{
    delete[] m_pIndex;
    delete[] m_pIndex32;
    if (m_idVBO != 0)
    {
        glDeleteBuffers(1, &m_idVBO);
    }
}

void CSurface::ConvertTypeToInteger()
{
    if (m_pIndex32 || !m_pIndex || m_nIndex <= 0)
    {
        return;
    }
    m_pIndex32 = new int32_t[size_t(m_nIndex)];
    for (int32_t i = 0; i < m_nIndex; ++i)
    {
        m_pIndex32[i] = m_pIndex[i];
    }
}

void CSurface::GenerateIndexVBO()
{
    if (m_idVBO != 0 || !m_pIndex)
    {
        return;
    }
    GenerateVBO(m_idVBO, m_pIndex, size_t(m_nIndex) * 2, GL_ELEMENT_ARRAY_BUFFER);
    // glBufferData has copied the indices by now. m_nIndex keeps its value as the draw count, and
    // the 32-bit copy, if made, stays.
    delete[] m_pIndex;
    m_pIndex = nullptr;
}

} // namespace Vantor3D
