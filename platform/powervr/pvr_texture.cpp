/*
 * Creates a GL texture from a PVR file held in memory. PVRTTextureLoadFromPointer parses the file,
 * then picks one of three routes: PVRTC data handed to the driver as it is, pixels decoded to RGBA
 * first, or raw pixels in a format GL takes directly. It needs a current GL context. On success
 * the new texture stays bound and the unpack alignment stays at 1; on failure the caller's texture
 * name is 0.
 */
#include "platform/powervr/pvr_texture.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/log.h"

namespace
{

// False means GL cannot take the layout as it lies, which sends it through the RGBA decoder.
// BGRA8888 and the PVRTC kinds end up there.
bool GLFormatOf(EPVRPixelKind kind, GLenum& format, GLenum& type)
{
    switch (kind)
    {
    case PVRK_RGBA8888:
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        return true;
    case PVRK_RGB888:
        format = GL_RGB;
        type = GL_UNSIGNED_BYTE;
        return true;
    case PVRK_RGB565:
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
        return true;
    case PVRK_RGBA4444:
        format = GL_RGBA;
        type = GL_UNSIGNED_SHORT_4_4_4_4;
        return true;
    case PVRK_RGBA5551:
        format = GL_RGBA;
        type = GL_UNSIGNED_SHORT_5_5_5_1;
        return true;
    case PVRK_L8:
        format = GL_LUMINANCE;
        type = GL_UNSIGNED_BYTE;
        return true;
    case PVRK_LA88:
        format = GL_LUMINANCE_ALPHA;
        type = GL_UNSIGNED_BYTE;
        return true;
    case PVRK_A8:
        format = GL_ALPHA;
        type = GL_UNSIGNED_BYTE;
        return true;
    default:
        return false;
    }
}

// Called only for PVRTC kinds, so the default stands for PVRK_PVRTC4_RGBA.
GLenum CompressedFormatOf(EPVRPixelKind kind)
{
    switch (kind)
    {
    case PVRK_PVRTC2_RGB:
        return GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
    case PVRK_PVRTC2_RGBA:
        return GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
    case PVRK_PVRTC4_RGB:
        return GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
    default:
        return GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
    }
}

} // namespace

bool PVRTHasPVRTCExtension()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString returns null when it fails, for instance without a current context; that counts
    // as no support.
    return extensions && strstr(extensions, "GL_IMG_texture_compression_pvrtc") != nullptr;
}

EPVRTError PVRTTextureLoadFromPointer(const void* pointer, size_t size, GLuint* texName,
                                      PVRTextureHeaderV3* header, bool allowDecompress,
                                      unsigned loadFromLevel, const void* texPtr, void* metaData)
{
    if (!texName)
    {
        return PVR_FAIL;
    }
    *texName = 0;
    SPVRTextureInfo info;
    std::string error;
    if (!PVRTTextureParse(pointer, size, info, error))
    {
        PlatformLog::Write("PVR: %s", error.c_str());
        return PVR_FAIL;
    }
    const PVRTextureHeaderV3& h = info.header;
    // Besides refusing the request, this keeps the level subtractions below from wrapping.
    if (loadFromLevel >= h.u32MIPMapCount)
    {
        PlatformLog::Write("PVR: level %u asked of a file with %u", loadFromLevel, h.u32MIPMapCount);
        return PVR_FAIL;
    }
    const bool compressed = PVRIsPVRTC(info.kind);
    const bool native = compressed && PVRTHasPVRTCExtension();
    if (compressed && !native && !allowDecompress)
    {
        PlatformLog::Write("PVR: PVRTC without GL support and decompression not allowed");
        return PVR_FAIL;
    }
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    // BGRA, twiddled data and PVRTC without GL support are turned into RGBA first.
    const bool convert = (compressed && !native) || info.twiddled || !GLFormatOf(info.kind, format, type);
    if (convert)
    {
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
    }

    const bool cube = h.u32NumFaces == 6;
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    // Rows in the file and in the decoded buffer are tightly packed. With GL's default alignment
    // of 4, a 3-pixel RGB888 row of 9 bytes would be read as 12 and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // A mip chain that stops before 1 x 1 would leave the texture incomplete under a mip filter.
    // The filter is set before the upload: a driver that sees the default mip filter reserves
    // room for a whole chain of levels the file does not have.
    const uint32_t base = loadFromLevel;
    // The chain is measured from the first level loaded, which becomes GL level 0. A 64 x 16 file
    // with 7 levels, loaded from level 1, starts at 32 x 8 and needs the 6 levels that remain.
    uint32_t w = h.u32Width >> base;
    uint32_t hh = h.u32Height >> base;
    uint32_t needed = 1;
    while (w > 1 || hh > 1)
    {
        w >>= 1;
        hh >>= 1;
        ++needed;
    }
    // A single level gets the plain linear filter even when it is 1 x 1 and so counts as a whole
    // chain.
    const bool fullChain = h.u32MIPMapCount - base >= needed && h.u32MIPMapCount - base > 1;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, fullChain ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (cube)
    {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    std::vector<uint8_t> rgba;
    for (uint32_t level = loadFromLevel; level < h.u32MIPMapCount; ++level)
    {
        for (uint32_t face = 0; face < h.u32NumFaces; ++face)
        {
            const SPVRTextureInfo::SSlice& s = info.Slice(level, face);
            // GL numbers the six cube face targets consecutively from positive X, so the face
            // index can be added.
            const GLenum faceTarget = cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
            const GLint glLevel = GLint(level - loadFromLevel);
            if (native)
            {
                glCompressedTexImage2D(faceTarget, glLevel, CompressedFormatOf(info.kind), GLsizei(s.width),
                                       GLsizei(s.height), 0, GLsizei(s.size), s.data);
            }
            else if (convert)
            {
                if (!PVRTTextureDecodeRGBA(info, level, face, rgba))
                {
                    // The name has not been handed out yet, so it is deleted here or it would
                    // leak.
                    glDeleteTextures(1, &name);
                    PlatformLog::Write("PVR: level %u face %u does not decode", level, face);
                    return PVR_FAIL;
                }
                glTexImage2D(faceTarget, glLevel, GL_RGBA, GLsizei(s.width), GLsizei(s.height), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, rgba.data());
            }
            else
            {
                glTexImage2D(faceTarget, glLevel, GLint(format), GLsizei(s.width), GLsizei(s.height), 0, format,
                             type, s.data);
            }
        }
    }
    *texName = name;
    // The caller gets the header of the whole file: width, height and level count are not reduced
    // when loadFromLevel skips levels.
    if (header)
    {
        *header = h;
    }
    return PVR_SUCCESS;
}
