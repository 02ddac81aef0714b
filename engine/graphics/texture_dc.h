#pragma once
// A texture with a CPU copy of its pixels, into which text labels, host views and other images
// are drawn before the copy is uploaded again.

#include "engine/core/font.h"
#include "engine/graphics/texture.h"

namespace Vantor3D
{

class CTextureDC : public CTexture
{
public:
    // An owned white RGBA buffer of that size and its texture (no mip maps, clamped).
    CTextureDC(int width, int height);
    ~CTextureDC() override;

    // Decoded by the host: an empty object when the host refuses the bytes, null when it
    // decodes an empty image.
    static CTextureDC* LoadData(const void* bytes, int size);

    // Copies the whole source into the CPU copy at (x, y); false when its pixel size differs.
    bool SetBuffer(const TextureDescription& source, int x, int y, bool refresh);
    void SetTextLabel(const char* text);
    void SetResourceView();
    // Uploads the CPU copy over the texture.
    void RefreshTexSub();

    TextureDescription m_desc;
    SFont m_font;

private:
    CTextureDC() = default;
};

} // namespace Vantor3D
