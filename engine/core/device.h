#pragma once
// The engine's static device record: screen size in logical points, pixels per point, the
// device model code and a few per-device rendering choices.

namespace Vantor3D
{

class CDevice
{
public:
    enum
    {
        DEVICE_CODE_SIZE = 64,
    };

    // True when the device code begins with prefix and the decimal number right after it
    // equals number ("iPad3,4" is prefix "iPad" with number 3).
    static bool IsDeviceCode(const char* prefix, int number);
    // Stores a copy of code, cut to DEVICE_CODE_SIZE - 1 bytes; null clears it.
    static void SetDeviceCode(const char* code);

    static int m_nDevWidth;
    static int m_nDevHeight;
    static float m_fScaleForRetina;
    static char m_strDeviceCode[DEVICE_CODE_SIZE];
    // Multisample count of the main framebuffer; below 1 means none.
    static int m_nSampleMSAA;
    // Below 1 when the device loads images at a reduced scale.
    static float m_fScaleLoadedImage;
};

} // namespace Vantor3D
