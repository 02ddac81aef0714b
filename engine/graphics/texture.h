#pragma once
// Placeholder until textures are built: only the class-wide textures the app engine makes at
// start-up and deletes at shutdown.

#include <GLES2/gl2.h>

namespace Vantor3D
{

class CPackFile;

class CTexture
{
public:
    CTexture() = default;
    virtual ~CTexture();

    // Creates m_pTexDefaultWhite once: a 1x1 opaque white RGBA texture.
    static void InitDefaultWhite();

    GLuint m_idTexture = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;

    static CTexture* m_pTexDefaultWhite;
    static CTexture* m_pTexDefaultImage;
    static CTexture* m_pCubemapNormalisation;
    static CPackFile* m_pPackage;
};

} // namespace Vantor3D
