#pragma once
// A textured 2D image: position and pivot in its owner's coordinates, a current key look, an
// optional running key transition, an optional parent image whose transform and colour it
// follows, and clip playback over a 2D animation set. The image is its own transform.

#include <GLES2/gl2.h>

#include "engine/graphics/body.h"
#include "engine/math/spatial.h"
#include "engine/ui/anim_key.h"

namespace Vantor3D
{

class CIObasic;
class CShape;
class CTexture;
class CTransitKey2D;

class CBodyImage : public CBodyAnim, public Matrix4
{
public:
    enum : uint32_t
    {
        // The matrix has still to be combined with the parent's (RefreshMatrixByParent).
        FLAG_MATRIX_BY_PARENT = 0x2000,
    };
    // Deeper parent chains than this are taken as a cycle and cut there.
    enum
    {
        MAX_PARENT_DEPTH = 64,
    };

    // The texture may be null; it is attached to the texture cache while the image holds it.
    explicit CBodyImage(CTexture* texture = nullptr);
    CBodyImage(const CBodyImage&) = delete;
    CBodyImage& operator=(const CBodyImage&) = delete;
    ~CBodyImage() override;

    // A new image on the same texture with the same placement, key, blending and clip set
    // (when that set has a clip named ""); no transition, no parent.
    CBodyImage* CloneImage() const;

    // Clip playback, then the running key transition (which wins over the clip), then the
    // matrix.
    void Update(double seconds) override;
    // Animates from the current key to key; seconds <= 0 jumps there and drops the
    // transition.
    virtual void SetTransitKey(const CAnimKey2D& key, float seconds, int interpolation);

    // Rebuilds the matrix: point v of the texture goes to A * (v - pivot) + t with
    // A = scalePost * rotation * scale and t = position + pivot + key offset (less the
    // parent's position when there is a parent).
    const Matrix4& RefreshMatrix();
    // Combines the matrix with the parent chain's once after each RefreshMatrix.
    const Matrix4& RefreshMatrixByParent();
    const Matrix4& GetMatrix() const { return *this; }

    // Key colour times the drawing window's alpha times the parent's key colour (one level),
    // through the render engine with this image's blending. A null shape draws the texture's
    // own rectangle; an image without a texture then draws nothing.
    void Draw(const CShape* shape) const;
    // The texture's rectangle in faint grey over the default white texture.
    void DrawDebug() const;

    // An image block of a layout file: skips to "{", then "*TM_XY", "*PIVOT", "*BLEND_ADD",
    // "*KEY" and "*ANIM_NAME" up to "}". An offset without a pivot centres the pivot on the
    // texture; a pivot without an offset gives the offset -pivot. False when the block held
    // an unknown token or was not closed.
    bool ReadData(CIObasic& stream);

    // True while a key transition is running.
    bool IsTransitKey() const;
    // Sets the parent unless that would close a cycle (false, parent unchanged).
    bool SetParent(CBodyImage* parent);
    // True when image is this image or one of its ancestors.
    bool IsSelfOrAncestor(const CBodyImage* image) const;
    // The image's own (texture's) size, 0 without a texture.
    float GetWidth() const;
    float GetHeight() const;

    float m_fPosX = 0.0f;
    float m_fPosY = 0.0f;
    float m_fPivotX = 0.0f;
    float m_fPivotY = 0.0f;
    CAnimKey2D m_key;
    CTexture* m_pTexture = nullptr;
    GLenum m_blendSrc = GL_SRC_ALPHA;
    GLenum m_blendDst = GL_ONE_MINUS_SRC_ALPHA;
    CTransitKey2D* m_pTransit = nullptr;
    CBodyImage* m_pParent = nullptr;

private:
    const Matrix4& RefreshMatrixByParent(int depth);
};

} // namespace Vantor3D
