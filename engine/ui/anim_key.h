#pragma once
// One key frame of a 2D look: offset, scale about the pivot, scale after the rotation, colour
// and rotation. Images, widget states and animation sets are all made of these keys.

#include <cstring>

#include "engine/core/host_services.h"
#include "engine/io/stream.h"
#include "engine/math/color.h"

namespace Vantor3D
{

// The brace block every 2D reader shares: skips to "{", then offers each token up to "}" to
// keyword(token), which returns false for a token it does not take; such a token, unless it
// is a comment, marks the block unclean. False when the block was unclean or had no "{" or no
// "}" (logged under what); everything that could be read is kept either way.
template <class FKeyword>
bool ReadKeywordBlock(CIObasic& stream, const char* what, FKeyword keyword)
{
    if (!stream.SeekAfterTag("{"))
    {
        HostLog("%s: no \"{\" before the end of the data", what);
        return false;
    }
    bool clean = true;
    char token[CIObasic::TOKEN_SIZE];
    while (stream.FileScan_str(token, sizeof(token)) == 1)
    {
        if (strcmp(token, "}") == 0)
        {
            return clean;
        }
        if (!keyword(token) && !stream.CheckRemark(token))
        {
            clean = false;
        }
    }
    HostLog("%s: block not closed before the end of the data", what);
    return false;
}

class CAnimKey2D
{
public:
    // The identity key: no offset, scale 1, white, no rotation.
    CAnimKey2D() = default;
    CAnimKey2D(const CAnimKey2D&) = default;
    CAnimKey2D& operator=(const CAnimKey2D&) = default;

    // This key becomes a + (b - a) * t for every value; t = 0 and t = 1 copy a and b exactly.
    // Inline: images blend keys every frame, and camera tests build transitions without the
    // key reader.
    void Lerp(const CAnimKey2D& a, const CAnimKey2D& b, float t)
    {
        if (t == 0.0f)
        {
            *this = a;
            return;
        }
        if (t == 1.0f)
        {
            *this = b;
            return;
        }
        m_xy = Vert2(Mix(a.m_xy.x, b.m_xy.x, t), Mix(a.m_xy.y, b.m_xy.y, t));
        m_scale = Vert2(Mix(a.m_scale.x, b.m_scale.x, t), Mix(a.m_scale.y, b.m_scale.y, t));
        m_scalePost = Vert2(Mix(a.m_scalePost.x, b.m_scalePost.x, t), Mix(a.m_scalePost.y, b.m_scalePost.y, t));
        m_color = Color4f(Mix(a.m_color.r, b.m_color.r, t), Mix(a.m_color.g, b.m_color.g, t),
                          Mix(a.m_color.b, b.m_color.b, t), Mix(a.m_color.a, b.m_color.a, t));
        m_fRotate = Mix(a.m_fRotate, b.m_fRotate, t);
    }
    // Skips to "{" and reads key keywords up to "}": "*TM_XY", "*SCALE", "*SCALE_POST",
    // "*RGB", "*ALPHA", "*ROT" (degrees, stored in radians). "*ALPHA" without "*RGB" fades all
    // four channels. False when the block held a token that is neither a keyword nor a
    // comment, or when it has no "{" or no "}"; what could be read is kept either way.
    bool ReadData(CIObasic& stream);
    bool operator==(const CAnimKey2D& k) const;
    bool operator!=(const CAnimKey2D& k) const { return !(*this == k); }

    Vert2 m_xy{0.0f, 0.0f};
    Vert2 m_scale{1.0f, 1.0f};
    Vert2 m_scalePost{1.0f, 1.0f};
    Color4f m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fRotate = 0.0f;

private:
    static float Mix(float a, float b, float t) { return a + (b - a) * t; }
};

} // namespace Vantor3D
