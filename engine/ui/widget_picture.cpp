/*
 * Shows textures as controls: a whole image, one cell of a sprite sheet, or a frame whose middle
 * pieces stretch. ReadData loads the image and picks the cell, MappingSprite writes that cell into
 * the texture coordinates of m_pRect, and Draw passes image and shape on together. State changes
 * and fades give the image a target key, and Update advances it. An image keeps a position of its
 * own, so a move of the widget has to shift it by the same amount. The frame reuses m_pRect for
 * each of its pieces, which is why the rect is put back after each one.
 */
#include "engine/ui/widget_picture.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/cache.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/anim_key.h"
#include "engine/ui/body_image.h"
#include "engine/ui/shape.h"
#include "engine/ui/transition.h"

namespace Vantor3D
{

namespace
{

// Sheets beyond this many cells a side are taken as a typing error in the layout.
const int MAX_SPRITE_CELLS = 4096;

} // namespace

CWidgetPicture::CWidgetPicture(CWinUI* owner) : CWidget(owner)
{
    m_style = WIDGET_STYLE_PICTURE;
}

CWidgetPicture& CWidgetPicture::operator=(const CWidgetPicture& other)
{
    if (this == &other)
    {
        return *this;
    }
    CWidget::operator=(other);
    m_numSpriteX = other.m_numSpriteX;
    m_numSpriteY = other.m_numSpriteY;
    ReplaceImage(m_pImage, CloneOrNull(other.m_pImage));
    if (other.m_pRect)
    {
        // The base copy leaves the shape out, so a source with a rect is the cue to build one
        // here. It comes last because the mapping needs the copied box, sheet counts and image.
        MappingSprite(0);
    }
    return *this;
}

CWidgetPicture::~CWidgetPicture()
{
    delete m_pImage;
    m_pImage = nullptr;
}

CWidget* CWidgetPicture::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetPicture::Update(double seconds)
{
    CWidget::Update(seconds);
    if (m_pImage)
    {
        m_pImage->Update(seconds);
    }
}

void CWidgetPicture::Draw() const
{
    if (m_pImage)
    {
        DrawImageWithParent(m_pImage, m_pRect);
    }
    else
    {
        CWidget::Draw();
    }
}

bool CWidgetPicture::SetState(ENUM_WIDGET_STATE state)
{
    // Setting the same state again stops here, so a running transition is not restarted.
    if (!CWidget::SetState(state))
    {
        return false;
    }
    if (IsShow())
    {
        float duration = 0.0f;
        // Both calls are virtual: a button supplies its state's key and image here. A hidden
        // widget changes state without animating.
        const CAnimKey2D* key = GetStateKey(&duration);
        CBodyImage* image = GetImage();
        // A state with an image of its own shows that image as it is.
        if (image && image == m_pImage && key)
        {
            image->SetTransitKey(*key, duration, INTERPOLATION_EASE_IN_OUT);
        }
    }
    return true;
}

void CWidgetPicture::SetShow(bool show, float fadeSeconds)
{
    CWidget::SetShow(show, fadeSeconds);
    // A zero, negative or NaN time starts no fade and leaves the image's key alone.
    if (!m_pImage || !(fadeSeconds > 0.0f))
    {
        return;
    }
    if (show)
    {
        const CAnimKey2D* key = GetStateKey(nullptr);
        // A kind or state without a look of its own fades in to the standard one.
        m_pImage->SetTransitKey(key ? *key : m_keyStateStandard, fadeSeconds, INTERPOLATION_LINEAR);
    }
    else
    {
        // Copied from the current key so that only the colour fades.
        CAnimKey2D faded = m_pImage->m_key;
        faded.m_color = Color4f(0.0f, 0.0f, 0.0f, 0.0f);
        m_pImage->SetTransitKey(faded, fadeSeconds, INTERPOLATION_LINEAR);
    }
}

void CWidgetPicture::SetXY(float x, float y)
{
    // The image moves first, while m_fX and m_fY still hold the old position the offset is
    // measured from.
    MoveImage(m_pImage, x - m_fX, y - m_fY);
    CWidget::SetXY(x, y);
}

CBodyImage* CWidgetPicture::GetImage() const
{
    return m_pImage;
}

void CWidgetPicture::SetImage(CTexture* texture)
{
    if (!texture)
    {
        return;
    }
    if (m_pImage)
    {
        // Only the texture is exchanged; the image object stays, and with it its key, position and
        // any children linked to it.
        texture->AssignTo(m_pImage->m_pTexture);
        return;
    }
    m_pImage = new CBodyImage(texture);
    m_pImage->m_fPosX = m_fX;
    m_pImage->m_fPosY = m_fY;
    m_pImage->RefreshMatrix();
}

bool CWidgetPicture::ReadData(CIObasic& stream, const char* keyword)
{
    // The base class gets the first try at each keyword; false at the end means that nothing was
    // consumed, so a derived class can try it next.
    if (CWidget::ReadData(stream, keyword))
    {
        return true;
    }
    if (strcmp(keyword, "*IMG_STANDARD") == 0)
    {
        if (CBodyImage* image = ReadDataBodyImg(stream))
        {
            ReplaceImage(m_pImage, image);
        }
        return true;
    }
    if (strcmp(keyword, "*SPRITE") == 0)
    {
        int column = 0;
        int row = 0;
        int columns = 1;
        int rows = 1;
        // The order is column and row of the cell, then columns and rows of the sheet. The
        // defaults stand for a sheet of one cell.
        stream.FileScan_int2(&column, &row);
        stream.FileScan_int2(&columns, &rows);
        if (columns < 1 || rows < 1 || columns > MAX_SPRITE_CELLS || rows > MAX_SPRITE_CELLS)
        {
            char detail[64];
            snprintf(detail, sizeof(detail), "%d x %d", columns, rows);
            LogWidget("sprite sheet size out of range, kept at one cell:", detail);
            columns = 1;
            rows = 1;
        }
        m_numSpriteX = columns;
        m_numSpriteY = rows;
        // Cells count row by row: column 1, row 2 of a sheet 4 wide and 3 high is 2 * 4 + 1 = 9,
        // of 12 cells. The 64-bit type keeps a wild row from overflowing the product.
        const long long cell = (long long)row * columns + column;
        const bool inRange = cell >= 0 && cell < (long long)columns * rows;
        // Passing -1 makes the mapping fail but still creates the rect. Without an image failure
        // is expected, so it is not logged.
        if (!MappingSprite(inRange ? (int)cell : -1) && m_pImage)
        {
            LogWidget("sprite cell outside the sheet");
        }
        return true;
    }
    return false;
}

bool CWidgetPicture::MappingSprite(int index)
{
    // Created before the checks, so m_pRect exists for the caller even when the result is false.
    if (!m_pRect)
    {
        CreateRect(4, 0.0f);
    }
    const long long cells = (long long)m_numSpriteX * (long long)m_numSpriteY;
    if (!m_pImage || m_numSpriteX < 1 || m_numSpriteY < 1 || index < 0 || (long long)index >= cells)
    {
        return false;
    }
    // An empty box has no cell to show, and would divide by zero.
    if (m_nW <= 0 || m_nH <= 0)
    {
        return false;
    }
    // Offsets are in units of the box, as if each cell were as large as the widget. With a 4 by 3
    // sheet, a 32 by 20 box and index 6, row 1 and column 2 give left 64 and top 20 in a sheet of
    // 128 by 60.
    const int row = index / m_numSpriteX;
    const int column = index % m_numSpriteX;
    const float w = (float)m_nW;
    const float h = (float)m_nH;
    float top = (float)row * h;
    float sheetH = (float)m_numSpriteY * h;
    if (m_pImage->m_pTexture && m_pImage->m_pTexture->m_bFlipY)
    {
        // For a flipped texture both values turn negative: in the same example top is 20 * (1 - 3)
        // = -40 and the height -60, so top over height goes from 1/3 to 2/3.
        top = h * (float)(row - m_numSpriteY);
        sheetH = -sheetH;
    }
    m_pRect->MappingUV((float)column * w, top, (float)m_numSpriteX * w, sheetH);
    return true;
}

CBodyImage* CWidgetPicture::ReadDataBodyImg(CIObasic& stream)
{
    char name[CIObasic::TOKEN_SIZE];
    stream.ReadName(name, '"', sizeof(name));
    CTexture* texture = name[0] ? CCache::LoadTexture(name, false, true) : nullptr;
    if (!texture)
    {
        LogWidget("image not loaded, drawn without it:", name[0] ? name : "(no name)");
        // The whole block, nested key blocks included, so the widget's own "}" stays.
        SkipDataBlock(stream);
        return nullptr;
    }
    CBodyImage* image = new CBodyImage(texture);
    image->ReadData(stream);
    // The block gives a position relative to the widget: 5 in a widget at x 100 becomes 105. The
    // widget's own position must therefore be known before its images are read. The caller owns
    // the returned image.
    image->m_fPosX += m_fX;
    image->m_fPosY += m_fY;
    image->RefreshMatrix();
    return image;
}

// Needs an existing m_pRect and does not join the parent's matrix; the caller sees to both
// beforehand.
void CWidgetPicture::DrawImagePiece(const CBodyImage* image, float x, float y, float w, float h) const
{
    m_pRect->SetRect(x, y, w, h, 0.0f);
    image->Draw(m_pRect);
    m_pRect->SetRect(0.0f, 0.0f, (float)m_nW, (float)m_nH, 0.0f);
}

void CWidgetPicture::DrawImageWithParent(CBodyImage* image, const CShape* shape)
{
    // Done at each draw, so a child follows a parent that has moved or animated since the last
    // one.
    if (image->m_pParent)
    {
        image->RefreshMatrixByParent();
    }
    image->Draw(shape);
}

void CWidgetPicture::MoveImage(CBodyImage* image, float dx, float dy)
{
    if (image)
    {
        image->m_fPosX += dx;
        image->m_fPosY += dy;
        image->RefreshMatrix();
    }
}

void CWidgetPicture::ReplaceImage(CBodyImage*& slot, CBodyImage* image)
{
    // Without this test, storing the same image again would delete the one still in use.
    if (slot == image)
    {
        return;
    }
    CBodyImage* old = slot;
    // The slot takes over the new image before the old one is freed. A null image is allowed: the
    // slot becomes empty and the children lose their parent.
    slot = image;
    if (old)
    {
        // Children of the old image (a check mark, a widget parented to this one) must not be
        // left pointing at freed memory.
        RelinkImageChildren(old, image);
        delete old;
    }
}

CBodyImage* CWidgetPicture::CloneOrNull(const CBodyImage* image)
{
    return image ? image->CloneImage() : nullptr;
}

// Frames

CWidgetFrame::CWidgetFrame(CWinUI* owner) : CWidgetPicture(owner)
{
    m_style = WIDGET_STYLE_FRAME;
}

CWidget* CWidgetFrame::CloneWidget(uint32_t newId) const
{
    return CloneAs(*this, newId);
}

void CWidgetFrame::Draw() const
{
    // Without a texture or a box there is nothing to slice, so the plain picture draw or the
    // default look takes over.
    const CTexture* texture = m_pImage ? m_pImage->m_pTexture : nullptr;
    if (!texture || m_nW <= 0 || m_nH <= 0)
    {
        CWidgetPicture::Draw();
        return;
    }
    // Drawing remaps m_pRect for each piece, which a const method can do only through this cast.
    CWidgetFrame* self = const_cast<CWidgetFrame*>(this);
    if (!m_pRect)
    {
        self->CreateRect(4, 0.0f);
    }
    // Joined once for all pieces, because DrawImagePiece draws the image directly.
    if (m_pImage->m_pParent)
    {
        m_pImage->RefreshMatrixByParent();
    }
    const int nx = m_numSpriteX;
    const int ny = m_numSpriteY;
    // Corners keep the cell's size in texture pixels. ReadData holds both counts at 1 or more,
    // which these divisions rely on.
    const float cw = (float)texture->m_nWidth / (float)nx;
    const float ch = (float)texture->m_nHeight / (float)ny;
    const float w = (float)m_nW;
    const float h = (float)m_nH;
    struct SPiece
    {
        float at;
        float size;
        int cell;
    };
    // With a 96 by 96 texture of 3 by 3 cells and a box 200 wide, the columns start at 0, 32 and
    // 168 and are 32, 136 and 32 wide. Rows add cell 0, 3 or 6 and columns 0, 1 or 2, so the
    // centre is cell 4. In wider sheets the middle still uses cell 1 and the right edge the last
    // one.
    const SPiece rows[3] = {{0.0f, ch, 0}, {ch, h - 2.0f * ch, nx}, {h - ch, ch, nx * (ny - 1)}};
    const SPiece columns[3] = {{0.0f, cw, 0}, {cw, w - 2.0f * cw, 1}, {w - cw, cw, nx - 1}};
    // A sheet with one cell along an axis has no separate edges there, so a single piece at the
    // texture's own size is drawn.
    const int numRows = ny > 1 ? 3 : 1;
    const int numColumns = nx > 1 ? 3 : 1;
    for (int r = 0; r < numRows; ++r)
    {
        // A box smaller than two cells has no middle: the corners meet.
        if (rows[r].size <= 0.0f)
        {
            continue;
        }
        for (int c = 0; c < numColumns; ++c)
        {
            if (columns[c].size <= 0.0f)
            {
                continue;
            }
            if (self->MappingSprite(rows[r].cell + columns[c].cell))
            {
                DrawImagePiece(m_pImage, columns[c].at, rows[r].at, columns[c].size, rows[r].size);
            }
        }
    }
}

} // namespace Vantor3D
