#pragma once
// One GL texture: loaded from .pvr, .png, .jpg or .bmp (from the current package or the file
// system), made from a CPU description, a cube map, a render-target colour or depth texture,
// or the default 1 x 1 white. The object owns its GL texture name.

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/graphics/cache.h"
#include "engine/graphics/texture_description.h"

namespace Vantor3D
{

class CPackFile;

class CTexture : public CCache
{
public:
    CTexture() = default;
    ~CTexture() override;

    static CTexture* LoadFile(const char* path, bool mipmap, bool clamp);
    static CTexture* LoadData_png(const void* bytes, int size, bool mipmap, bool clamp);
    // JPEG, BMP and whatever else the host decoder reads.
    static CTexture* LoadData(const void* bytes, int size, bool mipmap, bool clamp);

    // Makes this object's GL texture from a description (no buffer: storage only). Mip maps
    // and repeat need power-of-two sizes and are dropped otherwise.
    bool GenTexture(const TextureDescription& desc, bool mipmap, bool clamp);

    // The GL format of a description; type gets the GL data type for 4 (RGBA only), 8, 16 and
    // 32 bits per component and is left alone otherwise.
    static GLenum GetInternalFormat(const TextureDescription& desc, GLenum& type);

    static CTexture* GenerateCubemap(const TextureDescription& posX, const TextureDescription& negX,
                                     const TextureDescription& posY, const TextureDescription& negY,
                                     const TextureDescription& posZ, const TextureDescription& negZ, bool mipmap);
    static CTexture* GenerateCubemapNormalisation(int size);
    static CTexture* GenerateTexColor(int width, int height);
    static CTexture* GenerateTexDepth(int width, int height);
    // Creates m_pTexDefaultWhite once.
    static void InitDefaultWhite();
    static void SetDefaultBlendFunc(GLenum src, GLenum dst);

    static bool IsPower2(int n);
    static int NextPower2(int n);

    GLuint m_idTexture = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bFlipY = false;
    bool m_bCubemap = false;
    bool m_bTranslucent = false;

    static GLenum m_nBlendSrc;
    static GLenum m_nBlendDst;
    static bool m_bPreMultiplyAlpha;
    static float m_anisotropicFilter;
    static CTexture* m_pTexDefaultWhite;
    static CTexture* m_pTexDefaultImage;
    static CTexture* m_pCubemapNormalisation;
    static CPackFile* m_pPackage;
};

} // namespace Vantor3D
