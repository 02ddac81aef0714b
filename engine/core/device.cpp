#include "engine/core/device.h"

namespace Vantor3D
{

int CDevice::m_nDevWidth = 0;
int CDevice::m_nDevHeight = 0;
float CDevice::m_fScaleForRetina = 1.0f;

} // namespace Vantor3D
