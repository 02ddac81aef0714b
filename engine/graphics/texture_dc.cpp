/*
 * Keeps a CPU pixel buffer beside a GL texture of the same size. Drawing calls change the buffer
 * first, then RefreshTexSub sends the whole of it to the texture; SetBuffer can put that off so
 * several copies share one upload. The buffer is owned by the object, while GL storage is made
 * once by GenTexture, so m_desc must keep its size and format afterwards.
 */
#include "engine/graphics/texture_dc.h"

#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/buffer.h"

namespace Vantor3D
{

CTextureDC::CTextureDC(int width, int height)
{
    m_desc.InitBuffer(width, height, PF_RGBA);
    m_bFlipY = true;
    GenTexture(m_desc, false, true);
}

CTextureDC::~CTextureDC()
{
    m_desc.DeInitBuffer();
}

CTextureDC* CTextureDC::LoadData(const void* bytes, int size)
{
    IResourceManager* host = CAppEngine::m_pResource;
    CTextureDC* texture = new CTextureDC();
    texture->m_desc.ResetDescription();
    if (!host || !bytes || size <= 0 || !host->LoadImageData(bytes, size, texture->m_desc))
    {
        // This object has neither pixels nor a GL texture: SetBuffer returns false and
        // RefreshTexSub does nothing.
        return texture;
    }
    if (texture->m_desc.buffer && texture->m_desc.width > 0 && texture->m_desc.height > 0)
    {
        // Copies the host's pixels into memory of our own, which must happen before UnloadImage
        // below.
        texture->m_desc.ReserveBuffer();
        texture->GenTexture(texture->m_desc, false, true);
    }
    else
    {
        // The host's buffer is not ours; forget it before the destructor looks at it.
        texture->m_desc.ResetDescription();
        delete texture;
        texture = nullptr;
    }
    host->UnloadImage();
    return texture;
}

bool CTextureDC::SetBuffer(const TextureDescription& source, int x, int y, bool refresh)
{
    // Compares bits per pixel, not formats, so the channel order has to match already.
    if (source.bitsPerPixel != m_desc.bitsPerPixel || !source.buffer || !m_desc.buffer)
    {
        return false;
    }
    CBuffer::CopyBlockEx(m_desc.buffer, m_desc.width, m_desc.height, x, y, source.buffer, source.width, source.height, 0,
                         0, source.width, source.height, m_desc.bitsPerPixel / 8);
    if (refresh)
    {
        RefreshTexSub();
    }
    return true;
}

void CTextureDC::SetTextLabel(const char* text)
{
    m_desc.ClearBuffer(0);
    IResourceManager* host = CAppEngine::m_pResource;
    if (host)
    {
        // The host's return value tells which way up it drew the label.
        m_bFlipY = host->OutputTextLabel(text ? text : "", m_desc, m_font) != 0;
    }
    RefreshTexSub();
}

void CTextureDC::SetResourceView()
{
    if (CAppEngine::m_pResource)
    {
        CAppEngine::m_pResource->OutputView(m_desc);
    }
    RefreshTexSub();
}

void CTextureDC::RefreshTexSub()
{
    if (m_idTexture == 0 || !m_desc.buffer)
    {
        return;
    }
    GLenum type = GL_UNSIGNED_BYTE;
    const GLenum format = GetInternalFormat(m_desc, type);
    glBindTexture(GL_TEXTURE_2D, m_idTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_nWidth, m_nHeight, format, type, m_desc.buffer);
}

} // namespace Vantor3D
