/*
 * Stores the device record and tests its model code against a prefix and a number. SetDeviceCode
 * and IsDeviceCode share one fixed buffer, and no test matches while that buffer is empty.
 */
#include "engine/core/device.h"

#include <climits>
#include <cstring>

namespace Vantor3D
{

int CDevice::m_nDevWidth = 0;
int CDevice::m_nDevHeight = 0;
float CDevice::m_fScaleForRetina = 1.0f;
char CDevice::m_strDeviceCode[CDevice::DEVICE_CODE_SIZE] = "";
int CDevice::m_nSampleMSAA = 0;
float CDevice::m_fScaleLoadedImage = 1.0f;

void CDevice::SetDeviceCode(const char* code)
{
    if (!code)
    {
        m_strDeviceCode[0] = '\0';
        return;
    }
    // A code of 63 bytes or more fills the copy without a terminator, so the next line adds one.
    std::strncpy(m_strDeviceCode, code, DEVICE_CODE_SIZE - 1);
    m_strDeviceCode[DEVICE_CODE_SIZE - 1] = '\0';
}

bool CDevice::IsDeviceCode(const char* prefix, int number)
{
    if (!prefix)
    {
        return false;
    }
    const size_t len = std::strlen(prefix);
    if (std::strncmp(m_strDeviceCode, prefix, len) != 0)
    {
        return false;
    }
    const char* p = m_strDeviceCode + len;
    if (*p < '0' || *p > '9')
    {
        return false;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        // Longer than any int: cannot match.
        if (value > INT_MAX)
        {
            return false;
        }
        ++p;
    }
    // The whole run of digits counts: "iPad13,4" gives 13, so number 1 does not match.
    return value == number;
}

} // namespace Vantor3D
