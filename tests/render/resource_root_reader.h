#pragma once
#include "engine/io/host_file.h"

// Files named as on the device ("shader/...") are read from the build's resource root;
// absolute paths as they are. Restores the previous reader when it goes.
class CResourceRootReader
{
public:
    CResourceRootReader();
    ~CResourceRootReader();

private:
    Vantor3D::HostReadFileFn m_prev;
};
