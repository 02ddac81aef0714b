#pragma once
// The engine's static device record: screen size in logical points and pixels per point.

namespace Vantor3D
{

class CDevice
{
public:
    static int m_nDevWidth;
    static int m_nDevHeight;
    static float m_fScaleForRetina;
};

} // namespace Vantor3D
