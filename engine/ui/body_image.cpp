/*
 * Places, animates and draws a textured rectangle whose look is a single current key. Update
 * writes that key from the clip set or from a running transition, and RefreshMatrix turns it, with
 * position and pivot, into the image's own matrix. For an image with a parent,
 * RefreshMatrixByParent must follow before Draw, which passes the matrix on as it stands. The
 * texture is attached to its cache in the constructor and detached in the destructor, so each
 * image holds it separately.
 */
#include "engine/ui/body_image.h"

#include <cmath>
#include <cstring>

#include "engine/core/app_engine.h"
#include "engine/core/host_services.h"
#include "engine/graphics/render_engine.h"
#include "engine/graphics/texture.h"
#include "engine/io/stream.h"
#include "engine/ui/anim_set.h"
#include "engine/ui/shape.h"
#include "engine/ui/transition.h"
#include "engine/ui/window.h"

namespace Vantor3D
{

namespace
{

// Rotations this small are taken as none, so an unrotated image keeps an exact matrix.
constexpr float kNoRotation = 1.19e-7f;

// The debug rectangle is shared by every image and rewritten for each.
CShape& DebugShape()
{
    static CShape shape(4, GL_TRIANGLE_FAN);
    return shape;
}

} // namespace

CBodyImage::CBodyImage(CTexture* texture) : Matrix4(Matrix4::identity())
{
    m_fFPS = 30.0f;
    // The blend factors start from CTexture's values at the moment of construction and replace the
    // defaults in the class.
    m_blendSrc = CTexture::m_nBlendSrc;
    m_blendDst = CTexture::m_nBlendDst;
    if (texture)
    {
        texture->AttachCache();
        m_pTexture = texture;
    }
}

CBodyImage::~CBodyImage()
{
    if (m_pTexture)
    {
        m_pTexture->DetachCache();
        m_pTexture = nullptr;
    }
    delete m_pTransit;
}

CBodyImage* CBodyImage::CloneImage() const
{
    CBodyImage* copy = new CBodyImage(m_pTexture);
    if (m_pClipSet)
    {
        copy->SetClipSet(m_pClipSet, "");
    }
    // Copied after SetClipSet, so the clone ends with this image's frame rate whatever that call
    // did to it.
    copy->m_fFPS = m_fFPS;
    copy->m_fPosX = m_fPosX;
    copy->m_fPosY = m_fPosY;
    copy->m_fPivotX = m_fPivotX;
    copy->m_fPivotY = m_fPivotY;
    copy->m_key = m_key;
    copy->m_blendSrc = m_blendSrc;
    copy->m_blendDst = m_blendDst;
    copy->RefreshMatrix();
    return copy;
}

bool CBodyImage::IsTransitKey() const
{
    // A finished transition stays allocated but no longer counts as running, so clip playback
    // takes over again and SetTransitKey can reuse the object.
    return m_pTransit && m_pTransit->IsRunning();
}

void CBodyImage::Update(double seconds)
{
    CBodyAnim::Update(seconds);
    if (!IsTransitKey())
    {
        // Only a 2D set has keys; a model's clip set given to an image plays nothing here.
        const CAnimSet2D* set = dynamic_cast<const CAnimSet2D*>(m_pClipSet);
        if (set && m_flag.IsFlag(RF_FRAME_CHANGED))
        {
            // The flag is consumed here and not in the transition branch, so a frame change noted
            // during a transition is not cleared by this method until the clip drives the key
            // again.
            m_flag.ClearFlag(RF_FRAME_CHANGED);
            const float f = m_fFrame;
            const float whole = std::floor(f);
            const int i = int(whole);
            const CAnimKey2D* a = set->GetKey(i);
            if (a)
            {
                const CAnimKey2D* b = set->GetKey(i + 1);
                // Frame 2.25 blends keys 2 and 3 with t = 0.25. On the last frame there is no next
                // key, so the key is blended with itself and holds.
                m_key.Lerp(*a, b ? *b : *a, f - whole);
            }
        }
    }
    else
    {
        m_pTransit->Update(seconds);
        // Running was tested before the time advanced, so the update in which the transition ends
        // still writes its result to the key.
        m_pTransit->Lerp(m_key);
    }
    RefreshMatrix();
}

void CBodyImage::SetTransitKey(const CAnimKey2D& key, float seconds, int interpolation)
{
    // Written as a negation so that a NaN duration also jumps straight to the key. The matrix
    // keeps the old look until the next Update or RefreshMatrix.
    if (!(seconds > 0.0f))
    {
        delete m_pTransit;
        m_pTransit = nullptr;
        m_key = key;
        return;
    }
    if (!m_pTransit)
    {
        m_pTransit = new CTransitKey2D;
    }
    // The start is the current key, so replacing a transition halfway continues from the blended
    // look without a jump.
    m_pTransit->Reset(m_key, key, seconds, interpolation);
}

const Matrix4& CBodyImage::RefreshMatrix()
{
    const float angle = NormalizeAngle(m_key.m_fRotate);
    Matrix3 a = Matrix3::scale(Vector3(m_key.m_scale.x, m_key.m_scale.y, 1.0f));
    if (std::fabs(angle) > kNoRotation)
    {
        a = Matrix3::rotationZ(angle) * a;
    }
    a = Matrix3::scale(Vector3(m_key.m_scalePost.x, m_key.m_scalePost.y, 1.0f)) * a;
    Vector3 t(m_fPosX + m_fPivotX + m_key.m_xy.x, m_fPosY + m_fPivotY + m_key.m_xy.y, 0.0f);
    if (m_pParent)
    {
        m_flag.SetFlag(FLAG_MATRIX_BY_PARENT);
        // The parent's matrix adds the parent's position again when the two are combined. With a
        // plain parent at x = 100 and this image at x = 130, t holds 30 and the product gives 130.
        t -= Vector3(m_pParent->m_fPosX, m_pParent->m_fPosY, 0.0f);
    }
    else
    {
        m_flag.ClearFlag(FLAG_MATRIX_BY_PARENT);
    }
    // v -> A * (v - pivot) + t
    const Vector3 shift = t - a * Vector3(m_fPivotX, m_fPivotY, 0.0f);
    Matrix4& m = *this;
    // With pivot 50, scale 2 and no other offset, t is 50 and the shift is 50 - 100 = -50, so
    // texture point 50 maps to 100 - 50 = 50 and the pivot stays in place.
    m = Matrix4(a, shift);
    return m;
}

const Matrix4& CBodyImage::RefreshMatrixByParent()
{
    return RefreshMatrixByParent(0);
}

const Matrix4& CBodyImage::RefreshMatrixByParent(int depth)
{
    Matrix4& m = *this;
    if (!m_pParent || !m_flag.IsFlag(FLAG_MATRIX_BY_PARENT))
    {
        return m;
    }
    // Cleared before the recursion, so the product is applied once per RefreshMatrix and a
    // repeated call returns the finished matrix.
    m_flag.ClearFlag(FLAG_MATRIX_BY_PARENT);
    if (depth >= MAX_PARENT_DEPTH)
    {
        HostLog("Image: parent chain deeper than %d images, cut there", int(MAX_PARENT_DEPTH));
        return m;
    }
    // The parent is combined with its own ancestors first. It must have been refreshed by then,
    // because this image keeps the product until its own next RefreshMatrix.
    const Matrix4& parent = m_pParent->RefreshMatrixByParent(depth + 1);
    m = parent * m;
    return m;
}

bool CBodyImage::IsSelfOrAncestor(const CBodyImage* image) const
{
    int depth = 0;
    for (const CBodyImage* p = this; p && depth <= MAX_PARENT_DEPTH; p = p->m_pParent, ++depth)
    {
        if (p == image)
        {
            return true;
        }
    }
    return false;
}

bool CBodyImage::SetParent(CBodyImage* parent)
{
    // The search starts at the new parent itself, so an image cannot become its own parent either.
    // Null skips the test and detaches the image.
    if (parent && parent->IsSelfOrAncestor(this))
    {
        HostLog("Image: a parent that descends from the image would close a cycle; refused");
        return false;
    }
    m_pParent = parent;
    return true;
}

float CBodyImage::GetWidth() const
{
    return m_pTexture ? float(m_pTexture->m_nWidth) : 0.0f;
}

float CBodyImage::GetHeight() const
{
    return m_pTexture ? float(m_pTexture->m_nHeight) : 0.0f;
}

void CBodyImage::Draw(const CShape* shape) const
{
    IRenderEngine* engine = CAppEngine::m_pRenderEngine;
    if (!engine || (!shape && !m_pTexture))
    {
        return;
    }
    Color4f color = m_key.m_color;
    if (const CWinUI* window = CWinUI::m_pDrawingUI)
    {
        const float alpha = window->m_fAlpha;
        // The window's alpha scales all four channels: white at alpha 0.5 becomes 0.5 in red,
        // green, blue and alpha.
        color = Color4f(color.r * alpha, color.g * alpha, color.b * alpha, color.a * alpha);
    }
    if (m_pParent)
    {
        const Color4f& p = m_pParent->m_key.m_color;
        color = Color4f(color.r * p.r, color.g * p.g, color.b * p.b, color.a * p.a);
    }
    glBlendFunc(m_blendSrc, m_blendDst);
    engine->DrawImage(m_pTexture, *this, color, shape);
}

void CBodyImage::DrawDebug() const
{
    IRenderEngine* engine = CAppEngine::m_pRenderEngine;
    if (!engine)
    {
        return;
    }
    CShape& shape = DebugShape();
    // The rectangle is in texture coordinates, like the image itself, so the same matrix puts it
    // exactly over the image.
    shape.SetRect(0.0f, 0.0f, GetWidth(), GetHeight(), 0.0f);
    shape.SetRectUV(0.0f, 0.0f, 1.0f, 1.0f);
    glBlendFunc(m_blendSrc, m_blendDst);
    engine->DrawImage(CTexture::m_pTexDefaultWhite, *this, Color4f(0.2f, 0.2f, 0.2f, 0.2f), &shape);
}

bool CBodyImage::ReadData(CIObasic& stream)
{
    // The offset is gathered in locals because its default depends on whether a pivot was given,
    // and the two keywords may come in either order.
    bool haveOffset = false;
    bool havePivot = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    const bool result = ReadKeywordBlock(stream, "Image", [&](const char* token) {
        if (strcmp(token, "*TM_XY") == 0)
        {
            stream.FileScan_float2(&offsetX, &offsetY);
            haveOffset = true;
        }
        else if (strcmp(token, "*PIVOT") == 0)
        {
            stream.FileScan_float2(&m_fPivotX, &m_fPivotY);
            havePivot = true;
        }
        else if (strcmp(token, "*BLEND_ADD") == 0)
        {
            m_blendDst = GL_ONE;
        }
        else if (strcmp(token, "*KEY") == 0)
        {
            // An unclean key block is logged by the key reader and does not spoil the image.
            m_key.ReadData(stream);
        }
        else if (strcmp(token, "*ANIM_NAME") == 0)
        {
            char name[CIObasic::TOKEN_SIZE];
            stream.ReadName(name, '"', int(sizeof(name)));
            if (!SetClipSet(CAnimSet2D::m_pActiveAnim, name))
            {
                HostLog("Image: no clip \"%s\" in the 2D animation set; the image keeps its key", name);
            }
        }
        else
        {
            return false;
        }
        return true;
    });
    if (haveOffset && !havePivot)
    {
        // A 64 by 32 texture with just an offset gets the pivot (32, 16), so it scales and turns
        // about its centre.
        m_fPivotX = GetWidth() / 2.0f;
        m_fPivotY = GetHeight() / 2.0f;
    }
    else if (havePivot && !haveOffset)
    {
        // A pivot of (10, 20) alone gives the position (-10, -20). The two cancel in
        // RefreshMatrix, so the pivot point lands on the origin, moved only by the key's offset
        // and the parent.
        offsetX = -m_fPivotX;
        offsetY = -m_fPivotY;
    }
    // Assigned even when the block was unclean or missing; with neither keyword read, the position
    // becomes (0, 0) and the pivot keeps its earlier value.
    m_fPosX = offsetX;
    m_fPosY = offsetY;
    RefreshMatrix();
    return result;
}

} // namespace Vantor3D
