#pragma once
// Text controls: bitmap-font text drawn cell by cell from a sprite sheet (CWidgetAscii), and
// text the host renders into a texture with a font, size, colour, alignment and line count
// (CWidgetText).

#include "engine/core/font.h"
#include "engine/ui/widget_button.h"

namespace Vantor3D
{

class CTextureDC;

class CWidgetAscii : public CWidgetPicture
{
public:
    explicit CWidgetAscii(CWinUI* owner = nullptr);
    CWidgetAscii(const CWidgetAscii&) = delete;
    CWidgetAscii& operator=(const CWidgetAscii& other);

    CWidget* CloneWidget(uint32_t newId) const override;
    void Draw() const override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    // Draws text with the widget's mode: alignment, shadow or outline, colours.
    void DrawText(const char* text) const;
    // The character that maps to cell 0 of the sheet.
    int GetAsciiOrigin() const;
    void SetAsciiOrigin(int character);

    SModeText m_modeText;

private:
    void DrawString(const char* text, int len, float x, float y) const;
};

class CWidgetText : public CWidgetButton
{
public:
    enum
    {
        TEXT_SIZE = 260,
    };

    explicit CWidgetText(CWinUI* owner = nullptr);
    CWidgetText(const CWidgetText&) = delete;
    // The button's copy, a new text texture of the widget's size with the source's font, the
    // text, rendered again.
    CWidgetText& operator=(const CWidgetText& other);
    ~CWidgetText() override;

    CWidget* CloneWidget(uint32_t newId) const override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    // Makes the text texture and its image for the widget's size; nothing for a size below 1.
    void InitTextImage();
    // Renders text (or m_szText when null) into the texture; a given text is not stored.
    void RefreshText(const char* text);
    // Stores text in m_szText, cut at a character boundary to fit.
    void SetText(const char* text);
    // The font the texture renders with; before the texture exists, the font it will be made
    // with, so font keywords that come before the size are kept.
    SFont& GetFont();
    const SFont& GetFont() const;

    char m_szText[TEXT_SIZE] = "UTF8-code";
    CTextureDC* m_pTexText = nullptr;

private:
    // Drops the image and the texture.
    void FreeTextImage();

    SFont m_fontPending;
};

} // namespace Vantor3D
