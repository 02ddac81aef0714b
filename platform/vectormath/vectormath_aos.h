#pragma once
// The engine's vector library, Vectormath::Aos: scalar and header-only. Column-major matrices,
// column vectors multiplied from the left (P * V * M maps model space to clip space).

#include "platform/vectormath/vec_aos.h"
#include "platform/vectormath/quat_aos.h"
#include "platform/vectormath/mat_aos.h"
#include "platform/vectormath/mat4_aos.h"
