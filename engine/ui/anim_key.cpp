#include "engine/ui/anim_key.h"

#include <cstring>

namespace Vantor3D
{

namespace
{

// Degrees to radians in single precision, as the key is stored: 90 gives 1.5707964.
constexpr float kDegree = 3.14159265358979323846f / 180.0f;

} // namespace

bool CAnimKey2D::operator==(const CAnimKey2D& k) const
{
    return m_xy.x == k.m_xy.x && m_xy.y == k.m_xy.y && m_scale.x == k.m_scale.x && m_scale.y == k.m_scale.y &&
           m_scalePost.x == k.m_scalePost.x && m_scalePost.y == k.m_scalePost.y && m_color == k.m_color &&
           m_fRotate == k.m_fRotate;
}

bool CAnimKey2D::ReadData(CIObasic& stream)
{
    bool haveRGB = false;
    bool haveAlpha = false;
    const bool result = ReadKeywordBlock(stream, "Key", [&](const char* token) {
        // A keyword whose numbers are missing leaves its field as it was; the token that
        // stopped the number is read again as the next token.
        if (strcmp(token, "*TM_XY") == 0)
        {
            stream.FileScan_float2(&m_xy.x, &m_xy.y);
        }
        else if (strcmp(token, "*SCALE") == 0)
        {
            stream.FileScan_float2(&m_scale.x, &m_scale.y);
        }
        else if (strcmp(token, "*SCALE_POST") == 0)
        {
            stream.FileScan_float2(&m_scalePost.x, &m_scalePost.y);
        }
        else if (strcmp(token, "*RGB") == 0)
        {
            stream.FileScan_float3(&m_color.r, &m_color.g, &m_color.b);
            haveRGB = true;
        }
        else if (strcmp(token, "*ALPHA") == 0)
        {
            stream.FileScan_float(&m_color.a);
            haveAlpha = true;
        }
        else if (strcmp(token, "*ROT") == 0)
        {
            float degrees = 0.0f;
            if (stream.FileScan_float(&degrees) == 1)
            {
                m_fRotate = degrees * kDegree;
            }
        }
        else
        {
            return false;
        }
        return true;
    });
    if (haveAlpha && !haveRGB)
    {
        m_color.r = m_color.a;
        m_color.g = m_color.a;
        m_color.b = m_color.a;
    }
    return result;
}

} // namespace Vantor3D
