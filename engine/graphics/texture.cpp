/*
 * Turns image files, decoded pixels and computed faces into GL textures held by new CTexture
 * objects. LoadFile chooses by extension: .pvr data goes to the PowerVR loader, which creates the
 * GL texture itself, while .png is decoded by libpng and .jpg and .bmp by the host into a
 * TextureDescription that GenTexture uploads. Render targets and the white default also go through
 * GenTexture; cube maps have their own upload. GenTexture leaves its texture bound, and
 * GenerateTexDepth depends on that. Anisotropy, premultiplying and the package are shared statics
 * read while loading, so set them beforehand.
 */
#include "engine/graphics/texture.h"

#include <GLES2/gl2ext.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/core/resource_manager.h"
#include "engine/io/stream.h"
#include "platform/powervr/pvr_texture.h"
#include "platform/powervr/pvrtc.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace Vantor3D
{

// GL_ONE with GL_ONE_MINUS_SRC_ALPHA is the blend for colours already multiplied by alpha, so this
// pair belongs with m_bPreMultiplyAlpha being true; change them together.
GLenum CTexture::m_nBlendSrc = GL_ONE;
GLenum CTexture::m_nBlendDst = GL_ONE_MINUS_SRC_ALPHA;
bool CTexture::m_bPreMultiplyAlpha = true;
float CTexture::m_anisotropicFilter = 2.0f;
CTexture* CTexture::m_pTexDefaultWhite = nullptr;
CTexture* CTexture::m_pTexDefaultImage = nullptr;
CTexture* CTexture::m_pCubemapNormalisation = nullptr;
CPackFile* CTexture::m_pPackage = nullptr;

namespace
{

bool IsPVRTC(ENUM_PixelFormat format)
{
    // A range test: it holds as long as the PVRTC values stay next to each other in the enum, with
    // these two at the ends.
    return format >= PF_PVRTC_RGB_2BPP && format <= PF_PVRTC_RGBA_4BPP;
}

void SetAnisotropy(GLenum target)
{
    // GL's own default is 1, so a setting of 1 or less needs no call. The value goes to whichever
    // texture is bound to target.
    if (CTexture::m_anisotropicFilter > 1.0f)
    {
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, CTexture::m_anisotropicFilter);
    }
}

} // namespace

CTexture::~CTexture()
{
    if (m_idTexture != 0)
    {
        glDeleteTextures(1, &m_idTexture);
        m_idTexture = 0;
    }
}

bool CTexture::IsPower2(int n)
{
    // n & (n - 1) clears the lowest set bit, leaving 0 for a power of two: 8 & 7 = 0, but 12 & 11
    // = 8. Zero and negative n also count as powers here, so callers check sizes separately.
    return n <= 1 || (n & (n - 1)) == 0;
}

int CTexture::NextPower2(int n)
{
    if (n <= 1)
    {
        return 1;
    }
    // Copies the highest set bit into every lower position, then adds 1: 100 gives 99, filled to
    // 127, result 128. Subtracting 1 first keeps exact powers unchanged: 64 gives 63, then 64. n
    // must not exceed 2^30, the largest power of two an int holds.
    uint32_t v = uint32_t(n) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

void CTexture::SetDefaultBlendFunc(GLenum src, GLenum dst)
{
    m_nBlendSrc = src;
    m_nBlendDst = dst;
}

GLenum CTexture::GetInternalFormat(const TextureDescription& desc, GLenum& type)
{
    GLenum format = 0;
    switch (desc.format)
    {
    case PF_LUMINANCE:
        format = GL_LUMINANCE;
        break;
    case PF_LUMINANCE_ALPHA:
        format = GL_LUMINANCE_ALPHA;
        break;
    case PF_RGB:
    case PF_RGB_ALT:
        format = GL_RGB;
        break;
    case PF_RGBA:
    case PF_RGBA_ALT:
        format = GL_RGBA;
        break;
    case PF_PVRTC_RGB_2BPP:
        format = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
        break;
    case PF_PVRTC_RGBA_2BPP:
        format = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        break;
    case PF_PVRTC_RGB_4BPP:
        format = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
        break;
    case PF_PVRTC_RGBA_4BPP:
        format = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
        break;
    case PF_DEPTH:
        format = GL_DEPTH_COMPONENT;
        break;
    default:
        format = 0;
        break;
    }
    // The type is chosen apart from the format and may stay untouched, so callers initialise it to
    // GL_UNSIGNED_BYTE before the call.
    switch (desc.bitsPerComponent)
    {
    case 4:
        if (format == GL_RGBA)
        {
            type = GL_UNSIGNED_SHORT_4_4_4_4;
        }
        break;
    case 8:
        type = GL_UNSIGNED_BYTE;
        break;
    case 16:
        type = GL_UNSIGNED_SHORT;
        break;
    case 32:
        type = GL_UNSIGNED_INT;
        break;
    default:
        break;
    }
    return format;
}

// Can be called again on the same object: the GL name is reused and its storage replaced. A false
// return for PVRTC data comes after the name and size have been set, so a failed call does not
// mean an unchanged object.
bool CTexture::GenTexture(const TextureDescription& desc, bool mipmap, bool clamp)
{
    if (desc.width <= 0 || desc.height <= 0)
    {
        return false;
    }
    const bool pot = IsPower2(desc.width) && IsPower2(desc.height);
    if (!pot)
    {
        mipmap = false;
    }
    GLenum type = GL_UNSIGNED_BYTE;
    const GLenum format = GetInternalFormat(desc, type);
    // Rows in the buffer are tightly packed. With GL's default alignment of 4, a 3-pixel RGB row
    // of 9 bytes would be read as 12 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_nWidth = desc.width;
    m_nHeight = desc.height;
    if (m_idTexture == 0)
    {
        glGenTextures(1, &m_idTexture);
    }
    glBindTexture(GL_TEXTURE_2D, m_idTexture);
    const GLint wrap = (clamp || !pot) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mipmap)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        SetAnisotropy(GL_TEXTURE_2D);
    }
    else
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    if (!IsPVRTC(desc.format))
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), desc.width, desc.height, 0, format, type, desc.buffer);
        if (mipmap)
        {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        return true;
    }

    // PVRTC levels follow each other in the buffer; a GL that cannot sample them gets RGBA.
    if (!desc.buffer || !pot)
    {
        return false;
    }
    const bool is2bpp = desc.format == PF_PVRTC_RGB_2BPP || desc.format == PF_PVRTC_RGBA_2BPP;
    const bool native = PVRTHasPVRTCExtension();
    // Compressed levels come from the buffer alone; nothing is generated. When mipmap is set they
    // must reach down to 1 x 1, because GL treats a shorter chain as incomplete and samples it as
    // black.
    const int levels = desc.mipLevels > 0 ? desc.mipLevels : 1;
    const uint8_t* data = desc.buffer;
    uint32_t w = uint32_t(desc.width);
    uint32_t h = uint32_t(desc.height);
    std::vector<uint8_t> rgba;
    for (int level = 0; level < levels; ++level)
    {
        const size_t bytes = PVRTCDataSize(w, h, is2bpp);
        if (native)
        {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, format, GLsizei(w), GLsizei(h), 0, GLsizei(bytes), data);
        }
        else
        {
            // Software path: the level is unpacked to 4 bytes per pixel and uploaded as plain
            // RGBA, while data still advances by the compressed size.
            rgba.resize(size_t(w) * h * 4);
            PVRTDecompressPVRTC(data, bytes, is2bpp, w, h, rgba.data());
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, GLsizei(w), GLsizei(h), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
        }
        data += bytes;
        // Sides halve separately and stop at 1, as GL expects of mip sizes: 8 x 2 is followed by 4
        // x 1, 2 x 1 and 1 x 1.
        w = w > 1 ? w >> 1 : 1;
        h = h > 1 ? h >> 1 : 1;
    }
    return true;
}

// Returns a new object, or null for a path without an extension, a file that loads as empty, an
// extension not listed below or data that fails to decode. The extension is lowered first, so
// ".PNG" works as well.
CTexture* CTexture::LoadFile(const char* path, bool mipmap, bool clamp)
{
    const char* dot = path ? CIOfile::GetExtension(path) : nullptr;
    if (!dot)
    {
        return nullptr;
    }
    std::string ext = dot;
    CIOfile::StringToLower(ext);
    CIOmemory file;
    if (file.LoadFile(path, m_pPackage) == 0)
    {
        HostLog("Texture::LoadFile [%s] fail!", path);
        return nullptr;
    }
    const void* bytes = file.GetData();
    const int size = file.GetLength();
    if (ext == ".pvr")
    {
        // The mipmap argument plays no part for .pvr: the levels are those in the file, and the
        // header's count decides on anisotropy.
        GLuint id = 0;
        PVRTextureHeaderV3 header;
        if (PVRTTextureLoadFromPointer(bytes, size_t(size), &id, &header, true, 0, nullptr, nullptr) != PVR_SUCCESS)
        {
            return nullptr;
        }
        CTexture* texture = new CTexture();
        // The object takes over the GL name here, and its destructor deletes it. The parameter
        // calls below set whatever is bound to target, so they count on the loader leaving this
        // texture bound.
        texture->m_idTexture = id;
        texture->m_nWidth = int32_t(header.u32Width);
        texture->m_nHeight = int32_t(header.u32Height);
        texture->m_bFlipY = true;
        GLenum target = GL_TEXTURE_2D;
        GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        if (header.u32NumFaces > 1)
        {
            texture->m_bCubemap = true;
            target = GL_TEXTURE_CUBE_MAP;
            wrap = GL_CLAMP_TO_EDGE;
        }
        // GL ES 2 cannot repeat a texture whose sizes are not powers of two.
        if (!IsPower2(texture->m_nWidth) || !IsPower2(texture->m_nHeight))
        {
            wrap = GL_CLAMP_TO_EDGE;
        }
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        if (header.u32MIPMapCount > 1)
        {
            SetAnisotropy(target);
        }
        return texture;
    }
    if (ext == ".png")
    {
        return LoadData_png(bytes, size, mipmap, clamp);
    }
    if (ext == ".jpg" || ext == ".bmp")
    {
        return LoadData(bytes, size, mipmap, clamp);
    }
    return nullptr;
}

CTexture* CTexture::LoadData_png(const void* bytes, int size, bool mipmap, bool clamp)
{
    if (!bytes || size <= 0)
    {
        return nullptr;
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size_t(size)))
    {
        return nullptr;
    }
    // Must be read before image.format is overwritten below. Until then the field describes the
    // file; afterwards it tells libpng what to produce, so palette and grey images also arrive as
    // 8-bit RGB or RGBA.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    TextureDescription desc;
    desc.ResetDescription();
    if (!desc.InitBuffer(int(image.width), int(image.height), alpha ? PF_RGBA : PF_RGB))
    {
        png_image_free(&image);
        return nullptr;
    }
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    CTexture* texture = nullptr;
    // A row stride of 0 means tightly packed rows, which matches both the buffer from InitBuffer
    // and the unpack alignment GenTexture sets.
    if (png_image_finish_read(&image, nullptr, desc.buffer, 0, nullptr) && desc.buffer && desc.width > 0 &&
        desc.height > 0)
    {
        // Done before the upload so that filtering and mip generation average premultiplied
        // colours; otherwise the hidden colour of transparent pixels would bleed into edges.
        if (alpha && m_bPreMultiplyAlpha)
        {
            desc.PreMultiplyAlpha();
        }
        texture = new CTexture();
        texture->GenTexture(desc, mipmap, clamp);
    }
    else
    {
        png_image_free(&image);
    }
    desc.DeInitBuffer();
    return texture;
}

// The host decodes into a buffer it keeps, so the upload has to finish before UnloadImage. Unlike
// the PNG path, no premultiplying happens here, whatever m_bPreMultiplyAlpha says.
CTexture* CTexture::LoadData(const void* bytes, int size, bool mipmap, bool clamp)
{
    IResourceManager* host = CAppEngine::m_pResource;
    if (!host || !bytes || size <= 0)
    {
        return nullptr;
    }
    TextureDescription desc;
    desc.ResetDescription();
    if (!host->LoadImageData(bytes, size, desc))
    {
        return nullptr;
    }
    CTexture* texture = nullptr;
    if (desc.buffer && desc.width >= 1 && desc.height >= 1)
    {
        texture = new CTexture();
        texture->GenTexture(desc, mipmap, clamp);
    }
    host->UnloadImage();
    return texture;
}

// The faces must be square, uncompressed and equal in size, since the object's size is taken from
// posX and the upload uses glTexImage2D. With mipmap, GL ES 2 also needs power-of-two sides. The
// caller keeps its buffers.
CTexture* CTexture::GenerateCubemap(const TextureDescription& posX, const TextureDescription& negX,
                                    const TextureDescription& posY, const TextureDescription& negY,
                                    const TextureDescription& posZ, const TextureDescription& negZ, bool mipmap)
{
    CTexture* texture = new CTexture();
    texture->m_nWidth = posX.width;
    texture->m_nHeight = posX.height;
    texture->m_bCubemap = true;
    glGenTextures(1, &texture->m_idTexture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture->m_idTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmap)
    {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        SetAnisotropy(GL_TEXTURE_CUBE_MAP);
    }
    else
    {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The order matters: GL numbers its face targets consecutively as +X, -X, +Y, -Y, +Z, -Z, and
    // the loop adds i to the first.
    const TextureDescription* faces[6] = {&posX, &negX, &posY, &negY, &posZ, &negZ};
    for (int i = 0; i < 6; ++i)
    {
        GLenum type = GL_UNSIGNED_BYTE;
        const GLenum format = GetInternalFormat(*faces[i], type);
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GLint(format), faces[i]->width,
                     faces[i]->height, 0, format, type, faces[i]->buffer);
    }
    if (mipmap)
    {
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    }
    return texture;
}

// Builds a cube map whose texel, looked up with a direction, gives that direction normalised and
// packed into RGB, sparing a shader the square root.
CTexture* CTexture::GenerateCubemapNormalisation(int size)
{
    if (size <= 0 || size > 4096)
    {
        return nullptr;
    }
    TextureDescription faces[6];
    const float h = float(size) / 2.0f;
    for (int f = 0; f < 6; ++f)
    {
        if (!faces[f].InitBuffer(size, size, PF_RGB))
        {
            return nullptr;
        }
        for (int r = 0; r < size; ++r)
        {
            for (int c = 0; c < size; ++c)
            {
                // Offset of the texel's centre from the face's centre. For size 4, h is 2 and c =
                // 0..3 gives -1.5, -0.5, 0.5, 1.5. Since h is the distance to the face, the vector
                // below cannot have zero length.
                const float u = float(c) + 0.5f - h;
                const float v = float(r) + 0.5f - h;
                float d[3];
                // The signs follow GL's layout for each cube face; a wrong one would mirror that
                // face and break the match along its edges.
                switch (f)
                {
                case 0:
                    d[0] = h, d[1] = -v, d[2] = -u;
                    break;
                case 1:
                    d[0] = -h, d[1] = -v, d[2] = u;
                    break;
                case 2:
                    d[0] = u, d[1] = h, d[2] = v;
                    break;
                case 3:
                    d[0] = u, d[1] = -h, d[2] = -v;
                    break;
                case 4:
                    d[0] = u, d[1] = -v, d[2] = h;
                    break;
                default:
                    d[0] = -u, d[1] = -v, d[2] = -h;
                    break;
                }
                const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                uint8_t* p = faces[f].buffer + (size_t(r) * size + c) * 3;
                for (int k = 0; k < 3; ++k)
                {
                    // Maps -1..1 to 0..255, truncating: -1 gives 0, 0 gives 127 and 1 gives 255.
                    // With size 1, face 0 is therefore (255, 127, 127).
                    p[k] = uint8_t((d[k] / len * 0.5f + 0.5f) * 255.0f);
                }
            }
        }
    }
    CTexture* texture = GenerateCubemap(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5], false);
    for (TextureDescription& face : faces)
    {
        face.DeInitBuffer();
    }
    return texture;
}

namespace
{

// An empty, clamped, unmipmapped texture of one level for rendering into.
CTexture* GenerateRenderTarget(ENUM_PixelFormat format, int16_t bits, int width, int height)
{
    TextureDescription desc;
    desc.format = format;
    // bits counts a whole pixel: 32 for RGBA is 8 per component, while depth has a single
    // component, so its 16 leads GetInternalFormat to GL_UNSIGNED_SHORT.
    desc.bitsPerComponent = format == PF_DEPTH ? bits : 8;
    desc.bitsPerPixel = bits;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    CTexture* texture = new CTexture();
    if (!texture->GenTexture(desc, false, true))
    {
        delete texture;
        return nullptr;
    }
    return texture;
}

} // namespace

CTexture* CTexture::GenerateTexColor(int width, int height)
{
    return GenerateRenderTarget(PF_RGBA, 32, width, height);
}

CTexture* CTexture::GenerateTexDepth(int width, int height)
{
    CTexture* texture = GenerateRenderTarget(PF_DEPTH, 16, width, height);
    if (texture)
    {
        // Works on the texture GenTexture has just left bound. Nearest sampling returns stored
        // depths; linear filtering would blend across edges into depths that no surface has.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return texture;
}

void CTexture::InitDefaultWhite()
{
    if (m_pTexDefaultWhite)
    {
        return;
    }
    uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    TextureDescription desc;
    desc.format = PF_RGBA;
    desc.bitsPerComponent = 8;
    desc.bitsPerPixel = 32;
    desc.width = 1;
    desc.height = 1;
    desc.mipLevels = 1;
    // The pixel lives on the stack, so the description must not own it. GL copies it during
    // GenTexture, before the function returns.
    desc.ownsBuffer = false;
    desc.buffer = white;
    CTexture* texture = new CTexture();
    texture->GenTexture(desc, false, false);
    m_pTexDefaultWhite = texture;
}

} // namespace Vantor3D
