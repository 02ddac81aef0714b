/*
 * Maps each vertex data type to the byte size of one component, with 0 for EPODDataNone and for
 * numbers outside the list, so a caller can tell that no size is known.
 */
#include "platform/powervr/pod_format.h"

uint32_t PVRTModelPODDataTypeSize(uint32_t type)
{
    switch (type)
    {
    case EPODDataFloat:
    case EPODDataInt:
    case EPODDataFixed16_16:
    case EPODDataUnsignedInt:
    case EPODDataRGBA:
    case EPODDataARGB:
    case EPODDataD3DCOLOR:
    case EPODDataUBYTE4:
    case EPODDataDEC3N:
    case EPODDataABGR:
        return 4;
    case EPODDataUnsignedShort:
    case EPODDataShort:
    case EPODDataShortNorm:
    case EPODDataUnsignedShortNorm:
        return 2;
    case EPODDataUnsignedByte:
    case EPODDataByte:
    case EPODDataByteNorm:
    case EPODDataUnsignedByteNorm:
        return 1;
    default:
        return 0;
    }
}
