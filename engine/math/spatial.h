#pragma once
// The engine's own matrix and geometry helpers over Vectormath: column copies, planar shadow
// and mirror matrices, axis remaps, a tangent frame from a normal, plane transforms, angle
// wrapping and line-sphere intersection. Planes are Vector4 (a, b, c, d) for a*x + b*y + c*z + d = 0.

#include "platform/vectormath/vectormath_aos.h"

namespace Vantor3D
{

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Transform3;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

// A plain 3D point of three floats, for arrays handed to and from other libraries.
struct Vert3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Columns from 16 (or 9) floats in column-major order.
void SetMatrix4(Matrix4& out, const float* m);
void SetMatrix3(Matrix3& out, const float* m);

// Flattens every point onto plane along the line from light (w = 0: along its direction).
void SetMatrixShadowProjection(Matrix4& out, const Vector4& light, const Vector4& plane);
// Reflection through a plane with a unit normal.
void SetMatrixByMirrorPlane(Matrix4& out, const Vector4& plane);
// A tangent and binormal perpendicular to a unit normal.
void SetTangentBinormalByNormal(Vector3& tangent, Vector3& binormal, const Vector3& normal);
// The plane's normal turned by the upper 3x3 of m, its constant from the translation of n
// (n the inverse of a rigid m: the plane carried by m).
void SetPlaneByTransform(Vector4& plane, const Matrix4& m, const Matrix4& n);

float sgn(float v);

// m * Rx(+90 degrees) when positive, m * Rx(-90 degrees) otherwise.
void RotMatrix_X_90deg(Matrix4& m, bool positive);
// m * Rz(180 degrees).
void RotMatrix_Z_180deg(Matrix4& m);
// Columns become (-col1, col2, -col0): world axes to camera axes.
void RotMatrix_nYpZnX(Matrix3& m);
// Columns become (-col2, -col0, col1): the inverse of RotMatrix_nYpZnX.
void RotMatrix_nZnXpY(Matrix3& m);

// Wraps into [-pi, pi].
float NormalizeAngle(float radians);

void SWAP(float& a, float& b);

// The infinite line through a and b against a sphere at the origin (or at centre): 0 (no hit,
// p1 and p2 untouched), 1 (tangent) or 2; p1 is the nearer point along a -> b.
int IntersectLineSphere(Vector3& p1, Vector3& p2, const Vector3& a, const Vector3& b, float radius);
int IntersectLineSphere(Vector3& p1, Vector3& p2, const Vector3& a, const Vector3& b, const Vector3& centre,
                        float radius);

} // namespace Vantor3D
