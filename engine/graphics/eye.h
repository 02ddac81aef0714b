#pragma once
// A camera's placement: Euler angles (yaw about world Z, pitch, roll; the orientation
// Rz(yaw) * Ry(pitch) * Rx(roll) of a frame whose forward is +X and up +Z), the eye position,
// the world-to-camera matrix and its inverse (camera axes in world space, eye as translation).

#include "engine/math/spatial.h"

namespace Vantor3D
{

class CEye
{
public:
    float m_euler[3] = {0.0f, 0.0f, 0.0f};
    Point3 m_posEye{0.0f, 0.0f, 0.0f};
    Matrix4 m_matModelview = Matrix4::identity();
    Matrix4 m_matModelviewInv = Matrix4::identity();
};

} // namespace Vantor3D
