#pragma once
// The part of an infinite plane the camera sees, as a convex polygon: for water and ground
// planes drawn as one triangle fan.

#include "platform/vectormath/vectormath_aos.h"

// plane (a, b, c, d): a*x + b*y + c*z + d = 0; inverseViewProjection: inverse of P * V; eye:
// the camera position; far: how far from the eye the polygon may reach at most (the frustum's
// far plane also bounds it). Writes up to five world positions, three floats each, stride
// bytes apart (at least 12), in triangle-fan order, and returns their number. 0, writing
// nothing, when the eye is not above the plane (on the side its normal points to) or the
// plane is not in view.
int PVRTMiscCalculateInfinitePlane(float* positions, int stride, const Vectormath::Aos::Vector4& plane,
                                   const Vectormath::Aos::Matrix4& inverseViewProjection,
                                   const Vectormath::Aos::Point3& eye, float far);
int PVRTMiscCalculateInfinitePlane(float* positions, int stride, const Vectormath::Aos::Vector4& plane,
                                   const Vectormath::Aos::Matrix4& inverseViewProjection,
                                   const Vectormath::Aos::Vector3& eye, float far);
