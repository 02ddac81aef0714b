/*
 * Builds rotations as four-float values, chains them, blends between them and applies them to
 * vectors. The factories start from an angle and axis or from two directions; rotate then
 * sandwiches a vector between a quaternion and its conjugate. Blending is layered: squad calls
 * slerp three times, and slerp falls back on lerp. Unit length is the caller's to keep: sums,
 * scaling and lerp don't restore it, so normalize such results before using them as rotations.
 */
#pragma once
// Unit quaternions for rotations: (x, y, z) the axis times sin(angle/2), w = cos(angle/2).
// a * b rotates by b first, then by a, matching the matrix product order.

#include "platform/vectormath/vec_aos.h"

namespace Vectormath
{
namespace Aos
{

class alignas(16) Quat
{
public:
    // All four members start at zero, which is not a rotation: rotate would return the zero
    // vector. Start an accumulated product from identity().
    Quat() = default;
    Quat(float x, float y, float z, float w) : mX(x), mY(y), mZ(z), mW(w) {}
    Quat(const Vector3& xyz, float w) : mX(xyz.getX()), mY(xyz.getY()), mZ(xyz.getZ()), mW(w) {}
    explicit Quat(const Vector4& v) : mX(v.getX()), mY(v.getY()), mZ(v.getZ()), mW(v.getW()) {}
    explicit inline Quat(const Matrix3& rotation);
    explicit Quat(float scalar) : mX(scalar), mY(scalar), mZ(scalar), mW(scalar) {}

    static Quat identity() { return Quat(0.0f, 0.0f, 0.0f, 1.0f); }
    // The shortest rotation that turns unitVec0 onto unitVec1 (undefined for opposite vectors).
    static Quat rotation(const Vector3& unitVec0, const Vector3& unitVec1)
    {
        // This is twice the cosine of the half angle. The cross product has length 2 * sin(half) *
        // cos(half), so dividing by it leaves sin(half) along the axis. From the x axis to the y
        // axis: dot 0, root 1.414, result (0, 0, 0.707, 0.707), which is 90 degrees about z.
        const float cosHalfAngleX2 = std::sqrt(2.0f * (1.0f + dot(unitVec0, unitVec1)));
        const float recip = 1.0f / cosHalfAngleX2;
        return Quat(cross(unitVec0, unitVec1) * recip, cosHalfAngleX2 * 0.5f);
    }
    static Quat rotation(float radians, const Vector3& unitVec)
    {
        const float half = radians * 0.5f;
        return Quat(unitVec * std::sin(half), std::cos(half));
    }
    static Quat rotationX(float radians) { return rotation(radians, Vector3::xAxis()); }
    static Quat rotationY(float radians) { return rotation(radians, Vector3::yAxis()); }
    static Quat rotationZ(float radians) { return rotation(radians, Vector3::zAxis()); }

    Quat& setXYZ(const Vector3& v)
    {
        mX = v.getX();
        mY = v.getY();
        mZ = v.getZ();
        return *this;
    }
    Vector3 getXYZ() const { return Vector3(mX, mY, mZ); }
    Quat& setX(float x)
    {
        mX = x;
        return *this;
    }
    Quat& setY(float y)
    {
        mY = y;
        return *this;
    }
    Quat& setZ(float z)
    {
        mZ = z;
        return *this;
    }
    Quat& setW(float w)
    {
        mW = w;
        return *this;
    }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    float getW() const { return mW; }
    Quat& setElem(int idx, float value)
    {
        (*this)[idx] = value;
        return *this;
    }
    float getElem(int idx) const { return (*this)[idx]; }
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    Quat operator+(const Quat& q) const { return Quat(mX + q.mX, mY + q.mY, mZ + q.mZ, mW + q.mW); }
    Quat operator-(const Quat& q) const { return Quat(mX - q.mX, mY - q.mY, mZ - q.mZ, mW - q.mW); }
    Quat operator*(float s) const { return Quat(mX * s, mY * s, mZ * s, mW * s); }
    Quat operator/(float s) const { return Quat(mX / s, mY / s, mZ / s, mW / s); }
    Quat operator-() const { return Quat(-mX, -mY, -mZ, -mW); }
    Quat operator*(const Quat& q) const
    {
        return Quat(mW * q.mX + mX * q.mW + mY * q.mZ - mZ * q.mY,
                    mW * q.mY + mY * q.mW + mZ * q.mX - mX * q.mZ,
                    mW * q.mZ + mZ * q.mW + mX * q.mY - mY * q.mX,
                    mW * q.mW - mX * q.mX - mY * q.mY - mZ * q.mZ);
    }
    Quat& operator+=(const Quat& q)
    {
        *this = *this + q;
        return *this;
    }
    Quat& operator-=(const Quat& q)
    {
        *this = *this - q;
        return *this;
    }
    // Multiplies on the right, so q's rotation takes effect before the one already held.
    Quat& operator*=(const Quat& q)
    {
        *this = *this * q;
        return *this;
    }
    Quat& operator*=(float s)
    {
        *this = *this * s;
        return *this;
    }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mW = 0.0f;
};

// Defined here because the constructor reads q's members, and vec_aos.h only forward-declares
// Quat.
inline Vector4::Vector4(const Quat& q) : mX(q.getX()), mY(q.getY()), mZ(q.getZ()), mW(q.getW()) {}

inline Quat operator*(float s, const Quat& q)
{
    return q * s;
}

inline float dot(const Quat& a, const Quat& b)
{
    return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ() + a.getW() * b.getW();
}

// The squared length.
inline float norm(const Quat& q)
{
    return dot(q, q);
}

inline float length(const Quat& q)
{
    return std::sqrt(norm(q));
}

inline Quat normalize(const Quat& q)
{
    return q * (1.0f / length(q));
}

inline Quat conj(const Quat& q)
{
    return Quat(-q.getX(), -q.getY(), -q.getZ(), q.getW());
}

// The vector travels as a quaternion with w = 0. The conjugate stands in for the inverse, which
// holds for unit q; otherwise the result is also scaled by norm(q).
inline Vector3 rotate(const Quat& q, const Vector3& v)
{
    const Quat turned = q * Quat(v, 0.0f) * conj(q);
    return turned.getXYZ();
}

inline Quat lerp(float t, const Quat& a, const Quat& b)
{
    return a + (b - a) * t;
}

// Takes the shorter way round (q and -q are the same rotation); nearly equal rotations are
// blended linearly.
inline Quat slerp(float t, const Quat& unitA, const Quat& unitB)
{
    float cosAngle = dot(unitA, unitB);
    Quat start = unitA;
    if (cosAngle < 0.0f)
    {
        cosAngle = -cosAngle;
        // Negating one end makes the dot product positive without changing the rotation it stands
        // for. At t = 0 the result is then -unitA, so compare rotations, not components.
        start = -unitA;
    }
    // Near 1 the sine below approaches zero, and rounding can push the dot product past 1, where
    // acos gives NaN. The limit is an angle of about 2.6 degrees.
    if (cosAngle < 0.999f)
    {
        const float angle = std::acos(cosAngle);
        const float recipSin = 1.0f / std::sin(angle);
        return start * (std::sin((1.0f - t) * angle) * recipSin) + unitB * (std::sin(t * angle) * recipSin);
    }
    return lerp(t, start, unitB);
}

// The outer weight is 0 at t = 0 and t = 1 and peaks at 0.5 for t = 0.5, so the curve runs from q0
// to q3 while q1 and q2 only pull on its middle.
inline Quat squad(float t, const Quat& q0, const Quat& q1, const Quat& q2, const Quat& q3)
{
    return slerp(2.0f * t * (1.0f - t), slerp(t, q0, q3), slerp(t, q1, q2));
}

inline Quat select(const Quat& a, const Quat& b, bool selectB)
{
    return selectB ? b : a;
}

inline void print(const Quat& q)
{
    std::printf("( %f %f %f %f )\n", q.getX(), q.getY(), q.getZ(), q.getW());
}

inline void print(const Quat& q, const char* name)
{
    std::printf("%s: ( %f %f %f %f )\n", name, q.getX(), q.getY(), q.getZ(), q.getW());
}

} // namespace Aos
} // namespace Vectormath
