#pragma once
// Image-based controls: a picture (one image, optionally one cell of a sprite sheet) and the
// nine-slice frame drawn from the same sheet.

#include "engine/ui/widget.h"

namespace Vantor3D
{

class CWidgetPicture : public CWidget
{
public:
    explicit CWidgetPicture(CWinUI* owner = nullptr);
    CWidgetPicture(const CWidgetPicture&) = delete;
    // The base copy, the sheet counts and a deep copy of the standard image.
    CWidgetPicture& operator=(const CWidgetPicture& other);
    ~CWidgetPicture() override;

    CWidget* CloneWidget(uint32_t newId) const override;
    void Update(double seconds) override;
    void Draw() const override;
    // Animates the current image towards the new state's look.
    bool SetState(ENUM_WIDGET_STATE state) override;
    void SetShow(bool show, float fadeSeconds = 0.0f) override;
    void SetXY(float x, float y) override;
    CBodyImage* GetImage() const override;
    void SetImage(CTexture* texture) override;
    bool ReadData(CIObasic& stream, const char* keyword) override;

    // Shows cell index of the sheet through m_pRect's texture coordinates; false when there is
    // no image or the index is outside the sheet.
    bool MappingSprite(int index);
    // A quoted file name and its image block; null (block skipped) when the texture is missing.
    CBodyImage* ReadDataBodyImg(CIObasic& stream);

    CBodyImage* m_pImage = nullptr;
    int m_numSpriteX = 1;
    int m_numSpriteY = 1;

protected:
    // Draws image with m_pRect set to (x, y, w, h), then puts the rect back over the widget.
    void DrawImagePiece(const CBodyImage* image, float x, float y, float w, float h) const;
    // Joins a child image's matrix with its parents' first, then draws it.
    static void DrawImageWithParent(CBodyImage* image, const CShape* shape);
    // Moves an image (may be null) by (dx, dy).
    static void MoveImage(CBodyImage* image, float dx, float dy);
    // Replaces slot's image with image and frees the old one; images of this widget and of
    // its window's other widgets that had the old one as parent follow the new one.
    void ReplaceImage(CBodyImage*& slot, CBodyImage* image);
    // A deep copy of image, or null.
    static CBodyImage* CloneOrNull(const CBodyImage* image);
};

// Nine pieces from a sheet of cells: the corners keep their size, edges and centre stretch.
class CWidgetFrame : public CWidgetPicture
{
public:
    explicit CWidgetFrame(CWinUI* owner = nullptr);
    CWidgetFrame(const CWidgetFrame&) = delete;
    CWidgetFrame& operator=(const CWidgetFrame& other) = default;

    CWidget* CloneWidget(uint32_t newId) const override;
    void Draw() const override;
};

} // namespace Vantor3D
