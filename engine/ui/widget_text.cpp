/*
 * Reads text styles and shows text in two ways. CWidgetAscii draws its string on every Draw, one
 * sprite per byte, and repeats the whole string for a shadow or an outline. CWidgetText owns a
 * texture instead: keywords set the box, the font and the text, and RefreshText passes the text to
 * the texture. Storing and rendering are separate steps, so SetText needs a RefreshText after it
 * to show. Until the texture exists the font lives in m_fontPending, so font keywords work before
 * and after the size.
 */
#include "engine/ui/widget_text.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/texture_dc.h"
#include "engine/io/stream.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"

bool SModeText::ReadData(Vantor3D::CIObasic& stream, const char* keyword)
{
    if (!keyword)
    {
        return false;
    }
    if (strcmp(keyword, "*TXT_COLOR") == 0)
    {
        // Only red, green and blue are read; alpha keeps its value.
        stream.FileScan_float3(&m_color.r, &m_color.g, &m_color.b);
        return true;
    }
    if (strcmp(keyword, "*TXT_COLOR_BK") == 0)
    {
        stream.FileScan_float3(&m_color2.r, &m_color2.g, &m_color2.b);
        return true;
    }
    if (strcmp(keyword, "*TXT_SHADOW") == 0)
    {
        // A number kept for older files, then "( x y )".
        float unused = 0.0f;
        stream.FileScan_float(&unused);
        char token[Vantor3D::CIObasic::TOKEN_SIZE];
        int x = 0;
        int y = 0;
        if (stream.FileScan_str(token, sizeof(token)) > 0 && strcmp(token, "(") == 0)
        {
            stream.FileScan_int2(&x, &y);
            stream.FileScan_str(token, sizeof(token));
        }
        // Shadow and outline exclude each other and share the two offset fields, so the keyword
        // read last wins. Without the opening bracket the offset is 0, 0.
        m_nMode = (m_nMode | MODE_SHADOW) & ~(uint32_t)MODE_OUTLINE;
        m_fShadowX = (float)x;
        m_fShadowY = (float)y;
        return true;
    }
    if (strcmp(keyword, "*TXT_OUTLINE") == 0)
    {
        int x = 0;
        int y = 0;
        stream.FileScan_int2(&x, &y);
        m_nMode = (m_nMode | MODE_OUTLINE) & ~(uint32_t)MODE_SHADOW;
        m_fShadowX = (float)x;
        m_fShadowY = (float)y;
        return true;
    }
    if (strcmp(keyword, "*TXT_ALIGN_CENTER") == 0)
    {
        // The alignment bits are only ever added here. If a layout sets both,
        // CWidgetAscii::DrawText tests the centre bit first.
        m_nMode |= MODE_CENTER;
        return true;
    }
    if (strcmp(keyword, "*TXT_ALIGN_RIGHT") == 0)
    {
        m_nMode |= MODE_RIGHT;
        return true;
    }
    // This keyword is accepted but changes nothing.
    return strcmp(keyword, "*TXT_EXTEND") == 0;
}

namespace Vantor3D
{

namespace
{

// An outline is drawn once per offset step; a layout asking for more than this is capped
// rather than drawing thousands of copies a frame.
const int MAX_OUTLINE_STEP = 8;
// Text textures above this size a side are refused: no phone GPU takes them.
const int MAX_TEXT_TEXTURE = 2048;

// The whole pixels of an outline offset, at most MAX_OUTLINE_STEP (NaN gives 0).
int OutlineStep(float offset)
{
    const float a = std::fabs(offset);
    if (!(a == a))
    {
        return 0;
    }
    // The comparison is done in float because casting a huge or infinite value to int is
    // undefined. An offset of 2.7 gives 2, infinity gives the maximum.
    return a < (float)MAX_OUTLINE_STEP ? (int)a : MAX_OUTLINE_STEP;
}

Color4f Mul(const Color4f& a, const Color4f& b)
{
    return Color4f(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Copies at most size - 1 bytes of text, never ending inside a UTF-8 sequence.
void CopyUTF8(char* out, int size, const char* text)
{
    // A null text gives n 0 and lead -1, which keeps the steps below from reading it. The size
    // must be at least 1, as the terminator is always written.
    int n = text ? (int)strnlen(text, (size_t)size) : 0;
    if (n > size - 1)
    {
        n = size - 1;
    }
    // Drop a last sequence that its lead byte says is longer than what is left.
    int lead = n - 1;
    while (lead >= 0 && ((unsigned char)text[lead] & 0xC0) == 0x80)
    {
        --lead;
    }
    if (lead >= 0)
    {
        const unsigned char c = (unsigned char)text[lead];
        // The lead byte tells how long its sequence is. For "a" followed by the bytes E2 82, cut
        // from E2 82 AC, n is 3, lead 1 and need 3; 1 + 3 is more than 3, so n drops to 1 and only
        // the "a" is copied.
        const int need = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 1));
        if (lead + need > n)
        {
            n = lead;
        }
    }
    if (n > 0)
    {
        memcpy(out, text, (size_t)n);
    }
    out[n] = '\0';
}

} // namespace

// Bitmap-font text

CWidgetAscii::CWidgetAscii(CWinUI* owner) : CWidgetPicture(owner)
{
    m_style = WIDGET_STYLE_ASCII;
}

CWidgetAscii& CWidgetAscii::operator=(const CWidgetAscii& other)
{
    if (this != &other)
    {
        CWidgetPicture::operator=(other);
        m_modeText = other.m_modeText;
    }
    return *this;
}

CWidget* CWidgetAscii::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetAscii::Draw() const
{
    if (!m_pImage)
    {
        CWidget::Draw();
        return;
    }
    DrawText(m_strText.c_str());
}

bool CWidgetAscii::ReadData(CIObasic& stream, const char* keyword)
{
    if (CWidgetPicture::ReadData(stream, keyword))
    {
        return true;
    }
    if (strcmp(keyword, "*ASCII_ORIGIN") == 0)
    {
        SetAsciiOrigin((int)(stream.ReadUID('\'') & 0xFF));
        return true;
    }
    return m_modeText.ReadData(stream, keyword);
}

int CWidgetAscii::GetAsciiOrigin() const
{
    // The byte is taken as signed, as the sheets were laid out.
    return (int)(int8_t)((m_modeText.m_nMode >> 16) & 0xFF);
}

void CWidgetAscii::SetAsciiOrigin(int character)
{
    // The origin sits in bits 16 to 23 of m_nMode beside the mode flags, so a copy of m_modeText
    // carries it along. Only the low byte counts: 0x20 is stored as 0x200000.
    m_modeText.m_nMode = (m_modeText.m_nMode & ~0xFF0000u) | (((uint32_t)character & 0xFF) << 16);
}

void CWidgetAscii::DrawText(const char* text) const
{
    if (!m_pImage || !text)
    {
        return;
    }
    if (!m_pRect)
    {
        // The pieces need a rectangle, so this const method makes it on first use.
        const_cast<CWidgetAscii*>(this)->CreateRect(4, 0.0f);
    }
    if (m_pImage->m_pParent)
    {
        m_pImage->RefreshMatrixByParent();
    }
    const int len = (int)strlen(text);
    float x0 = 0.0f;
    if (m_modeText.m_nMode & SModeText::MODE_CENTER)
    {
        // The width is the byte count times the cell width: 5 characters of 16 units start at -40
        // when centred and at -80 when aligned right. The product is taken in long long so that a
        // long string cannot overflow it.
        x0 = (float)(-((long long)len * m_nW) / 2);
    }
    else if (m_modeText.m_nMode & SModeText::MODE_RIGHT)
    {
        x0 = (float)(-(long long)len * m_nW);
    }
    // The passes tint the text through the image's own key colour. Each one multiplies this saved
    // value, which is put back at the end; otherwise the next draw would start from an already
    // tinted colour.
    const Color4f saved = m_pImage->m_key.m_color;
    if (m_modeText.m_nMode & SModeText::MODE_SHADOW)
    {
        m_pImage->m_key.m_color = Mul(saved, m_modeText.m_color2);
        DrawString(text, len, x0 + m_modeText.m_fShadowX, m_modeText.m_fShadowY);
    }
    else if (m_modeText.m_nMode & SModeText::MODE_OUTLINE)
    {
        m_pImage->m_key.m_color = Mul(saved, m_modeText.m_color2);
        const int ox = OutlineStep(m_modeText.m_fShadowX);
        const int oy = OutlineStep(m_modeText.m_fShadowY);
        // Covers each whole offset in the box except the centre: one step both ways makes 8
        // copies, and the maximum of 8 steps makes 17 * 17 - 1 = 288.
        for (int o = -oy; o <= oy; ++o)
        {
            for (int r = -ox; r <= ox; ++r)
            {
                if (r != 0 || o != 0)
                {
                    DrawString(text, len, x0 + (float)r, (float)o);
                }
            }
        }
    }
    // Drawn last, so that the text lies over its shadow or outline.
    m_pImage->m_key.m_color = Mul(saved, m_modeText.m_color);
    DrawString(text, len, x0, 0.0f);
    m_pImage->m_key.m_color = saved;
}

void CWidgetAscii::DrawString(const char* text, int len, float x, float y) const
{
    CWidgetAscii* self = const_cast<CWidgetAscii*>(this);
    const int origin = GetAsciiOrigin();
    for (int i = 0; i < len; ++i)
    {
        const int ch = (int)(unsigned char)text[i];
        // With origin 32 the letter A, code 65, picks cell 33. A byte without a cell draws
        // nothing, yet x still advances, so the characters after it keep their places.
        if (self->MappingSprite(ch - origin))
        {
            DrawImagePiece(m_pImage, x, y, (float)m_nW, (float)m_nH);
        }
        x += (float)m_nW;
    }
}

// Host-rendered text

CWidgetText::CWidgetText(CWinUI* owner) : CWidgetButton(owner)
{
    m_style = WIDGET_STYLE_TEXT;
    // Text takes no touches unless the flag is set again later, although the class derives from a
    // button.
    m_flag &= ~(uint32_t)FLAG_TOUCHABLE;
}

CWidgetText& CWidgetText::operator=(const CWidgetText& other)
{
    if (this == &other)
    {
        return *this;
    }
    CWidgetButton::operator=(other);
    // GetFont finds the source's font whether or not it has a texture. The copy is also the font
    // in use when no texture can be made below.
    m_fontPending = other.GetFont();
    // The copied image still shows the source's texture: give it a texture of its own.
    CTextureDC* old = m_pTexText;
    m_pTexText = nullptr;
    if (m_pImage && other.m_pTexText && m_nW > 0 && m_nH > 0 && m_nW <= MAX_TEXT_TEXTURE &&
        m_nH <= MAX_TEXT_TEXTURE)
    {
        m_pTexText = new CTextureDC(m_nW, m_nH);
        m_pTexText->m_font = other.m_pTexText->m_font;
        m_pTexText->AssignTo(m_pImage->m_pTexture);
    }
    delete old;
    memcpy(m_szText, other.m_szText, sizeof(m_szText));
    // Needs both the new texture and the copied text, so it comes last.
    RefreshText(nullptr);
    return *this;
}

CWidgetText::~CWidgetText()
{
    FreeTextImage();
}

CWidget* CWidgetText::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

bool CWidgetText::ReadData(CIObasic& stream, const char* keyword)
{
    // Picture and button keywords do not apply to text.
    if (CWidget::ReadData(stream, keyword))
    {
        // The texture is made as soon as the size is known. A second size keyword makes a new one,
        // and InitTextImage carries the font over.
        if (strcmp(keyword, "*TM_WH") == 0 && m_nW > 0 && m_nH > 0)
        {
            InitTextImage();
        }
        return true;
    }
    // Refers to the texture's font or to m_fontPending, so the keywords below change it in place.
    SFont& font = GetFont();
    if (strcmp(keyword, "*TXT_PRINT") == 0)
    {
        // Read wider than the buffer, so the cut can fall on a character boundary.
        char text[TEXT_SIZE * 2];
        stream.ReadName(text, '"', sizeof(text));
        SetText(text);
        return true;
    }
    if (strcmp(keyword, "*NUM_LINE") == 0)
    {
        int lines = 1;
        stream.FileScan_int(&lines);
        font.m_numLine = lines < 1 ? 1 : lines;
        return true;
    }
    if (strcmp(keyword, "*TXT_SIZE_FIT_WIDTH") == 0)
    {
        font.m_nMode |= SModeText::MODE_SHRINK;
        return true;
    }
    if (strcmp(keyword, "*TXT_FONT") == 0)
    {
        char name[sizeof(font.m_strFont)];
        int size = (int)font.m_fSize;
        stream.ReadName(name, '"', sizeof(name));
        stream.FileScan_int(&size);
        // The local buffer is as large as m_strFont, so the whole array can be copied. An empty
        // name keeps the present font.
        if (name[0])
        {
            memcpy(font.m_strFont, name, sizeof(name));
        }
        if (size > 0)
        {
            font.m_fSize = (float)size;
        }
        else
        {
            LogWidget("font size not above 0, kept");
        }
        return true;
    }
    return font.ReadData(stream, keyword);
}

void CWidgetText::InitTextImage()
{
    if (m_nW <= 0 || m_nH <= 0)
    {
        return;
    }
    if (m_nW > MAX_TEXT_TEXTURE || m_nH > MAX_TEXT_TEXTURE)
    {
        char detail[64];
        snprintf(detail, sizeof(detail), "%d x %d", m_nW, m_nH);
        LogWidget("text box too large for a texture, drawn without text:", detail);
        return;
    }
    // Font keywords read so far carry over to the new texture.
    m_fontPending = GetFont();
    CTextureDC* texture = new CTextureDC(m_nW, m_nH);
    texture->m_font = m_fontPending;
    CBodyImage* image = new CBodyImage(texture);
    // These factors treat the texture's colours as already multiplied by alpha.
    image->m_blendSrc = GL_ONE;
    image->m_blendDst = GL_ONE_MINUS_SRC_ALPHA;
    image->m_fPivotX = (float)texture->m_nWidth * 0.5f;
    image->m_fPivotY = (float)texture->m_nHeight * 0.5f;
    image->m_fPosX = m_fX;
    image->m_fPosY = m_fY;
    image->RefreshMatrix();
    // The old image lets go of the old texture before the texture goes.
    ReplaceImage(m_pImage, image);
    delete m_pTexText;
    // From here on GetFont returns the texture's font instead of m_fontPending. The widget owns
    // the texture and deletes it itself.
    m_pTexText = texture;
}

void CWidgetText::RefreshText(const char* text)
{
    // There is no texture before a valid size was read or when the box was refused as too large;
    // the call then does nothing.
    if (m_pTexText)
    {
        m_pTexText->SetTextLabel(text ? text : m_szText);
    }
}

void CWidgetText::SetText(const char* text)
{
    CopyUTF8(m_szText, (int)sizeof(m_szText), text);
}

SFont& CWidgetText::GetFont()
{
    return m_pTexText ? m_pTexText->m_font : m_fontPending;
}

const SFont& CWidgetText::GetFont() const
{
    return m_pTexText ? m_pTexText->m_font : m_fontPending;
}

void CWidgetText::FreeTextImage()
{
    // The image lets go of the texture first; the texture is ours, not the cache's.
    delete m_pImage;
    // The base class destructors still run after this one, so no freed pointer may stay behind in
    // the inherited m_pImage.
    m_pImage = nullptr;
    delete m_pTexText;
    m_pTexText = nullptr;
}

} // namespace Vantor3D
