#pragma once
// A pair of transforms for one bone of a skeleton (bind pose and current), both identity.

#include "engine/math/spatial.h"

namespace Vantor3D
{

class CBone
{
public:
    Transform3 m_transBind = Transform3::identity();
    Transform3 m_transCurrent = Transform3::identity();
};

} // namespace Vantor3D
