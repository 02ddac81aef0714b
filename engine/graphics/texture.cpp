// Placeholder until textures are built.
#include "engine/graphics/texture.h"

namespace Vantor3D
{

CTexture* CTexture::m_pTexDefaultWhite = nullptr;
CTexture* CTexture::m_pTexDefaultImage = nullptr;
CTexture* CTexture::m_pCubemapNormalisation = nullptr;
CPackFile* CTexture::m_pPackage = nullptr;

CTexture::~CTexture()
{
    if (m_idTexture)
    {
        glDeleteTextures(1, &m_idTexture);
    }
}

void CTexture::InitDefaultWhite()
{
    if (m_pTexDefaultWhite)
    {
        return;
    }
    CTexture* tex = new CTexture();
    tex->m_nWidth = 1;
    tex->m_nHeight = 1;
    // Without a GL context (unit tests of the frame loop) the record exists with no GL name.
    const unsigned char white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    glGenTextures(1, &tex->m_idTexture);
    if (tex->m_idTexture)
    {
        glBindTexture(GL_TEXTURE_2D, tex->m_idTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    m_pTexDefaultWhite = tex;
}

} // namespace Vantor3D
