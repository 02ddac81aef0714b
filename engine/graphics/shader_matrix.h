#pragma once
// The Vectormath types as the render engine hands them to GL: column-major floats, 16 per
// matrix, exactly as glUniformMatrix4fv (transpose false) expects.

#include "platform/vectormath/vectormath_aos.h"

namespace Vantor3D
{

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

// Copies m into out[16], column after column.
inline void CopyMatrixFloats(const Matrix4& m, float* out)
{
    for (int c = 0; c < 4; ++c)
    {
        Vector4 col = m.getCol(c);
        out[c * 4 + 0] = col.getX();
        out[c * 4 + 1] = col.getY();
        out[c * 4 + 2] = col.getZ();
        out[c * 4 + 3] = col.getW();
    }
}

} // namespace Vantor3D
