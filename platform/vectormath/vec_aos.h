/*
 * Defines three small value types and the inline arithmetic on them, with the members first and
 * the free functions after, grouped by type. The types keep positions and displacements apart:
 * subtracting two points gives a vector, and adding a vector to a point gives a point. Conversions
 * between them are explicit, and many point functions convert to Vector3, reuse its version and
 * convert back where a point is wanted. Setters and compound assignments change the object and
 * return it for chaining; the other operators return new values. Zero divisors and zero lengths
 * are not tested for, so infinities and NaNs pass on to the caller.
 */
#pragma once
// Vectors and points of the engine's linear algebra: scalar, array-of-structures. A Vector3 or a
// Point3 takes four floats (the fourth is padding) so that matrices built from them keep the
// 16-byte column layout GL and the matrix code expect.

#include <cmath>
#include <cstdio>

namespace Vectormath
{
namespace Aos
{

// References to these types need only their names. That lets Vector3 and Point3 mention each
// other, and Vector4 accept a Quat although quat_aos.h includes this header.
class Vector3;
class Vector4;
class Point3;
class Quat;
class Matrix3;
class Matrix4;
class Transform3;

// A displacement or direction. The 16-byte alignment matches its four floats, so elements of an
// array sit 16 bytes apart.
class alignas(16) Vector3
{
public:
    Vector3() = default;
    Vector3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
    explicit Vector3(float scalar) : mX(scalar), mY(scalar), mZ(scalar) {}
    // Only declared here, because Point3 is still incomplete; the body follows once both classes
    // are defined.
    explicit inline Vector3(const Point3& pnt);

    static Vector3 xAxis() { return Vector3(1.0f, 0.0f, 0.0f); }
    static Vector3 yAxis() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 zAxis() { return Vector3(0.0f, 0.0f, 1.0f); }

    Vector3& setX(float x)
    {
        mX = x;
        return *this;
    }
    Vector3& setY(float y)
    {
        mY = y;
        return *this;
    }
    Vector3& setZ(float z)
    {
        mZ = z;
        return *this;
    }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    Vector3& setElem(int idx, float value)
    {
        (*this)[idx] = value;
        return *this;
    }
    float getElem(int idx) const { return (*this)[idx]; }
    // Counts floats onward from mX, so it relies on the members staying in x, y, z order. Valid
    // indices are 0 to 2; index 3 would be the padding, and no range check is made.
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    Vector3 operator+(const Vector3& v) const { return Vector3(mX + v.mX, mY + v.mY, mZ + v.mZ); }
    Vector3 operator-(const Vector3& v) const { return Vector3(mX - v.mX, mY - v.mY, mZ - v.mZ); }
    // Vector plus point gives a point, the same as point plus vector.
    inline Point3 operator+(const Point3& p) const;
    Vector3 operator*(float s) const { return Vector3(mX * s, mY * s, mZ * s); }
    Vector3 operator/(float s) const { return Vector3(mX / s, mY / s, mZ / s); }
    Vector3 operator-() const { return Vector3(-mX, -mY, -mZ); }
    // The sum is finished in a temporary before the assignment, so adding a vector to itself
    // works. The other compound operators follow the same pattern.
    Vector3& operator+=(const Vector3& v)
    {
        *this = *this + v;
        return *this;
    }
    Vector3& operator-=(const Vector3& v)
    {
        *this = *this - v;
        return *this;
    }
    Vector3& operator*=(float s)
    {
        *this = *this * s;
        return *this;
    }
    Vector3& operator/=(float s)
    {
        *this = *this / s;
        return *this;
    }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    // Fills the fourth float of the 16 bytes. No arithmetic or comparison reads it, and the
    // attribute keeps compilers from warning about that.
    [[maybe_unused]] float mPad = 0.0f;
};

// A position. There is deliberately no point-plus-point, negation or operator* here; scaling goes
// through the scale functions, which take the origin as the fixed centre.
class alignas(16) Point3
{
public:
    Point3() = default;
    Point3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
    explicit Point3(const Vector3& v) : mX(v.getX()), mY(v.getY()), mZ(v.getZ()) {}
    explicit Point3(float scalar) : mX(scalar), mY(scalar), mZ(scalar) {}

    Point3& setX(float x)
    {
        mX = x;
        return *this;
    }
    Point3& setY(float y)
    {
        mY = y;
        return *this;
    }
    Point3& setZ(float z)
    {
        mZ = z;
        return *this;
    }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    Point3& setElem(int idx, float value)
    {
        (*this)[idx] = value;
        return *this;
    }
    float getElem(int idx) const { return (*this)[idx]; }
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    // The displacement from p to this point, so b - a leads from a to b.
    Vector3 operator-(const Point3& p) const { return Vector3(mX - p.mX, mY - p.mY, mZ - p.mZ); }
    Point3 operator+(const Vector3& v) const { return Point3(mX + v.getX(), mY + v.getY(), mZ + v.getZ()); }
    Point3 operator-(const Vector3& v) const { return Point3(mX - v.getX(), mY - v.getY(), mZ - v.getZ()); }
    Point3& operator+=(const Vector3& v)
    {
        *this = *this + v;
        return *this;
    }
    Point3& operator-=(const Vector3& v)
    {
        *this = *this - v;
        return *this;
    }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    [[maybe_unused]] float mPad = 0.0f;
};

// Four full components. Unlike the padding of the other two types, w takes part in the operators,
// dot products and lengths below.
class alignas(16) Vector4
{
public:
    Vector4() = default;
    Vector4(float x, float y, float z, float w) : mX(x), mY(y), mZ(z), mW(w) {}
    // Not explicit, as the caller already states w: 0 for a direction, 1 for a position.
    Vector4(const Vector3& xyz, float w) : mX(xyz.getX()), mY(xyz.getY()), mZ(xyz.getZ()), mW(w) {}
    // A direction: w = 0.
    explicit Vector4(const Vector3& v) : Vector4(v, 0.0f) {}
    // A position: w = 1.
    explicit Vector4(const Point3& p) : mX(p.getX()), mY(p.getY()), mZ(p.getZ()), mW(1.0f) {}
    explicit inline Vector4(const Quat& q);
    explicit Vector4(float scalar) : mX(scalar), mY(scalar), mZ(scalar), mW(scalar) {}

    static Vector4 xAxis() { return Vector4(1.0f, 0.0f, 0.0f, 0.0f); }
    static Vector4 yAxis() { return Vector4(0.0f, 1.0f, 0.0f, 0.0f); }
    static Vector4 zAxis() { return Vector4(0.0f, 0.0f, 1.0f, 0.0f); }
    static Vector4 wAxis() { return Vector4(0.0f, 0.0f, 0.0f, 1.0f); }

    Vector4& setXYZ(const Vector3& v)
    {
        mX = v.getX();
        mY = v.getY();
        mZ = v.getZ();
        return *this;
    }
    // Drops w without dividing by it. For a clip-space value, do the perspective division first.
    Vector3 getXYZ() const { return Vector3(mX, mY, mZ); }
    Vector4& setX(float x)
    {
        mX = x;
        return *this;
    }
    Vector4& setY(float y)
    {
        mY = y;
        return *this;
    }
    Vector4& setZ(float z)
    {
        mZ = z;
        return *this;
    }
    Vector4& setW(float w)
    {
        mW = w;
        return *this;
    }
    float getX() const { return mX; }
    float getY() const { return mY; }
    float getZ() const { return mZ; }
    float getW() const { return mW; }
    Vector4& setElem(int idx, float value)
    {
        (*this)[idx] = value;
        return *this;
    }
    float getElem(int idx) const { return (*this)[idx]; }
    // Valid indices are 0 to 3, in x, y, z, w order; here index 3 is a real component.
    float& operator[](int idx) { return (&mX)[idx]; }
    float operator[](int idx) const { return (&mX)[idx]; }

    Vector4 operator+(const Vector4& v) const { return Vector4(mX + v.mX, mY + v.mY, mZ + v.mZ, mW + v.mW); }
    Vector4 operator-(const Vector4& v) const { return Vector4(mX - v.mX, mY - v.mY, mZ - v.mZ, mW - v.mW); }
    Vector4 operator*(float s) const { return Vector4(mX * s, mY * s, mZ * s, mW * s); }
    Vector4 operator/(float s) const { return Vector4(mX / s, mY / s, mZ / s, mW / s); }
    Vector4 operator-() const { return Vector4(-mX, -mY, -mZ, -mW); }
    Vector4& operator+=(const Vector4& v)
    {
        *this = *this + v;
        return *this;
    }
    Vector4& operator-=(const Vector4& v)
    {
        *this = *this - v;
        return *this;
    }
    Vector4& operator*=(float s)
    {
        *this = *this * s;
        return *this;
    }
    Vector4& operator/=(float s)
    {
        *this = *this / s;
        return *this;
    }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mW = 0.0f;
};

// Placed after Point3, whose getters it needs. The padding keeps its default of zero.
inline Vector3::Vector3(const Point3& pnt) : mX(pnt.getX()), mY(pnt.getY()), mZ(pnt.getZ()) {}

inline Point3 Vector3::operator+(const Point3& p) const
{
    // Passes the work to Point3's operator, so both operand orders share one sum.
    return p + *this;
}

inline Vector3 operator*(float s, const Vector3& v)
{
    return v * s;
}

inline Vector4 operator*(float s, const Vector4& v)
{
    return v * s;
}

// ---- Vector3 ---------------------------------------------------------------------------

inline Vector3 mulPerElem(const Vector3& a, const Vector3& b)
{
    // Component by component, so the result is a vector, unlike dot. (1, 2, 3) and (4, 5, 6) give
    // (4, 10, 18).
    return Vector3(a.getX() * b.getX(), a.getY() * b.getY(), a.getZ() * b.getZ());
}

inline Vector3 divPerElem(const Vector3& a, const Vector3& b)
{
    // A zero in b gives an infinity in that component, or NaN where a is zero too; the other
    // components are unaffected.
    return Vector3(a.getX() / b.getX(), a.getY() / b.getY(), a.getZ() / b.getZ());
}

inline Vector3 recipPerElem(const Vector3& v)
{
    return Vector3(1.0f / v.getX(), 1.0f / v.getY(), 1.0f / v.getZ());
}

inline Vector3 sqrtPerElem(const Vector3& v)
{
    // A negative component turns into NaN.
    return Vector3(std::sqrt(v.getX()), std::sqrt(v.getY()), std::sqrt(v.getZ()));
}

inline Vector3 absPerElem(const Vector3& v)
{
    return Vector3(std::fabs(v.getX()), std::fabs(v.getY()), std::fabs(v.getZ()));
}

inline Vector3 copySignPerElem(const Vector3& a, const Vector3& b)
{
    // Magnitudes come from a and signs from b: (1, -2, 3) with (-5, 4, -6) gives (-1, 2, -3). The
    // sign of a negative zero in b counts as well.
    return Vector3(std::copysign(a.getX(), b.getX()), std::copysign(a.getY(), b.getY()),
                   std::copysign(a.getZ(), b.getZ()));
}

inline Vector3 maxPerElem(const Vector3& a, const Vector3& b)
{
    // Each component is chosen on its own, so the result may equal neither input. Where one
    // operand is NaN, fmax returns the other.
    return Vector3(std::fmax(a.getX(), b.getX()), std::fmax(a.getY(), b.getY()), std::fmax(a.getZ(), b.getZ()));
}

inline Vector3 minPerElem(const Vector3& a, const Vector3& b)
{
    return Vector3(std::fmin(a.getX(), b.getX()), std::fmin(a.getY(), b.getY()), std::fmin(a.getZ(), b.getZ()));
}

inline float maxElem(const Vector3& v)
{
    // Compares signed values: (-5, 1, 2) gives 2. Apply absPerElem first to find the largest
    // magnitude.
    return std::fmax(std::fmax(v.getX(), v.getY()), v.getZ());
}

inline float minElem(const Vector3& v)
{
    return std::fmin(std::fmin(v.getX(), v.getY()), v.getZ());
}

inline float sum(const Vector3& v)
{
    return v.getX() + v.getY() + v.getZ();
}

inline float dot(const Vector3& a, const Vector3& b)
{
    // For unit vectors this is the cosine of the angle between them: 1 when aligned, 0 when
    // perpendicular, -1 when opposite. The slerp functions rely on that.
    return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ();
}

inline float lengthSqr(const Vector3& v)
{
    // Saves the square root, and is enough for comparing lengths as long as the other side is
    // squared too.
    return dot(v, v);
}

inline float length(const Vector3& v)
{
    return std::sqrt(lengthSqr(v));
}

// A zero vector has no direction: the result is not finite, as with any division by zero.
inline Vector3 normalize(const Vector3& v)
{
    return v * (1.0f / length(v));
}

inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    // Perpendicular to both inputs, with x cross y giving z. Swapping a and b flips the sign, and
    // parallel inputs give zero.
    return Vector3(a.getY() * b.getZ() - a.getZ() * b.getY(), a.getZ() * b.getX() - a.getX() * b.getZ(),
                   a.getX() * b.getY() - a.getY() * b.getX());
}

inline Vector3 lerp(float t, const Vector3& a, const Vector3& b)
{
    // t = 0 gives a and t = 1 gives b, up to rounding. t is not clamped, so values outside 0 to 1
    // extrapolate along the line.
    return a + (b - a) * t;
}

// Spherical blend of two unit vectors; nearly parallel ones are blended linearly.
inline Vector3 slerp(float t, const Vector3& unitA, const Vector3& unitB)
{
    const float cosAngle = dot(unitA, unitB);
    // The linear path avoids dividing by a sine close to zero, and acos of a dot product rounded
    // above 1. Its result is not renormalised, but at this limit the midpoint is still about
    // 0.99975 long.
    if (cosAngle < 0.999f)
    {
        const float angle = std::acos(cosAngle);
        const float recipSin = 1.0f / std::sin(angle);
        // The weights keep the result at unit length and turn it at an even rate. For
        // perpendicular inputs and t = 0.5, both weights are 0.707. There is no sign flip as for
        // quaternions, since v and -v are different directions. Opposite inputs define no single
        // arc, so avoid them.
        return unitA * (std::sin((1.0f - t) * angle) * recipSin) + unitB * (std::sin(t * angle) * recipSin);
    }
    return lerp(t, unitA, unitB);
}

inline Vector3 select(const Vector3& a, const Vector3& b, bool selectB)
{
    return selectB ? b : a;
}

inline void print(const Vector3& v)
{
    std::printf("( %f %f %f )\n", v.getX(), v.getY(), v.getZ());
}

inline void print(const Vector3& v, const char* name)
{
    // name goes straight to %s, so it must be a valid null-terminated string.
    std::printf("%s: ( %f %f %f )\n", name, v.getX(), v.getY(), v.getZ());
}

// ---- Point3 ----------------------------------------------------------------------------

inline Point3 mulPerElem(const Point3& a, const Point3& b)
{
    return Point3(a.getX() * b.getX(), a.getY() * b.getY(), a.getZ() * b.getZ());
}

inline Point3 absPerElem(const Point3& p)
{
    // Converts to Vector3 to reach its overload, then back; both conversions must be spelled out
    // because the constructors are explicit.
    return Point3(absPerElem(Vector3(p)));
}

inline Point3 maxPerElem(const Point3& a, const Point3& b)
{
    return Point3(maxPerElem(Vector3(a), Vector3(b)));
}

inline Point3 minPerElem(const Point3& a, const Point3& b)
{
    return Point3(minPerElem(Vector3(a), Vector3(b)));
}

inline float maxElem(const Point3& p)
{
    return maxElem(Vector3(p));
}

inline float minElem(const Point3& p)
{
    return minElem(Vector3(p));
}

inline float sum(const Point3& p)
{
    return sum(Vector3(p));
}

// Each coordinate times s, as if the point were a vector from the origin.
inline Point3 scale(const Point3& p, float s)
{
    return Point3(p.getX() * s, p.getY() * s, p.getZ() * s);
}

inline Point3 scale(const Point3& p, const Vector3& s)
{
    // Scales each axis by its own factor, with the origin staying put.
    return Point3(mulPerElem(Vector3(p), s));
}

inline float projection(const Point3& p, const Vector3& unitVec)
{
    // The signed distance from the origin along unitVec: (3, 4, 0) on the x axis gives 3. A vector
    // that isn't unit length scales the answer by its length.
    return dot(Vector3(p), unitVec);
}

inline float distSqrFromOrigin(const Point3& p)
{
    return lengthSqr(Vector3(p));
}

inline float distFromOrigin(const Point3& p)
{
    return length(Vector3(p));
}

inline float distSqr(const Point3& a, const Point3& b)
{
    // The difference of two points is a Vector3, so the vector overload is used; squaring makes
    // the order of a and b irrelevant.
    return lengthSqr(b - a);
}

inline float dist(const Point3& a, const Point3& b)
{
    return length(b - a);
}

inline Point3 lerp(float t, const Point3& a, const Point3& b)
{
    // The types carry the reasoning: b - a is a displacement, and a fraction of it moves the point
    // a. From (0, 0, 0) to (10, 0, 0), t = 0.25 gives (2.5, 0, 0).
    return a + (b - a) * t;
}

inline Point3 select(const Point3& a, const Point3& b, bool selectB)
{
    return selectB ? b : a;
}

inline void print(const Point3& p)
{
    std::printf("( %f %f %f )\n", p.getX(), p.getY(), p.getZ());
}

inline void print(const Point3& p, const char* name)
{
    std::printf("%s: ( %f %f %f )\n", name, p.getX(), p.getY(), p.getZ());
}

// ---- Vector4 ---------------------------------------------------------------------------

inline Vector4 mulPerElem(const Vector4& a, const Vector4& b)
{
    return Vector4(a.getX() * b.getX(), a.getY() * b.getY(), a.getZ() * b.getZ(), a.getW() * b.getW());
}

inline Vector4 divPerElem(const Vector4& a, const Vector4& b)
{
    return Vector4(a.getX() / b.getX(), a.getY() / b.getY(), a.getZ() / b.getZ(), a.getW() / b.getW());
}

inline Vector4 absPerElem(const Vector4& v)
{
    return Vector4(std::fabs(v.getX()), std::fabs(v.getY()), std::fabs(v.getZ()), std::fabs(v.getW()));
}

inline Vector4 maxPerElem(const Vector4& a, const Vector4& b)
{
    return Vector4(std::fmax(a.getX(), b.getX()), std::fmax(a.getY(), b.getY()), std::fmax(a.getZ(), b.getZ()),
                   std::fmax(a.getW(), b.getW()));
}

inline Vector4 minPerElem(const Vector4& a, const Vector4& b)
{
    return Vector4(std::fmin(a.getX(), b.getX()), std::fmin(a.getY(), b.getY()), std::fmin(a.getZ(), b.getZ()),
                   std::fmin(a.getW(), b.getW()));
}

inline float maxElem(const Vector4& v)
{
    // w competes with the other three, so take getXYZ first if only the spatial part matters.
    return std::fmax(std::fmax(v.getX(), v.getY()), std::fmax(v.getZ(), v.getW()));
}

inline float minElem(const Vector4& v)
{
    return std::fmin(std::fmin(v.getX(), v.getY()), std::fmin(v.getZ(), v.getW()));
}

inline float sum(const Vector4& v)
{
    return v.getX() + v.getY() + v.getZ() + v.getW();
}

inline float dot(const Vector4& a, const Vector4& b)
{
    // Includes the product of the w components. Two positions with w = 1 therefore score 1 more
    // than their xyz parts alone.
    return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ() + a.getW() * b.getW();
}

inline float lengthSqr(const Vector4& v)
{
    return dot(v, v);
}

inline float length(const Vector4& v)
{
    return std::sqrt(lengthSqr(v));
}

inline Vector4 normalize(const Vector4& v)
{
    // Divides by the four-component length, which is not the perspective division by w: (3, 0, 0,
    // 4) has length 5 and becomes (0.6, 0, 0, 0.8).
    return v * (1.0f / length(v));
}

inline Vector4 lerp(float t, const Vector4& a, const Vector4& b)
{
    return a + (b - a) * t;
}

inline Vector4 slerp(float t, const Vector4& unitA, const Vector4& unitB)
{
    const float cosAngle = dot(unitA, unitB);
    // The same limit as for Vector3, with the angle measured in four dimensions. Both inputs need
    // unit length over all four components, or acos receives something other than a cosine.
    if (cosAngle < 0.999f)
    {
        const float angle = std::acos(cosAngle);
        const float recipSin = 1.0f / std::sin(angle);
        return unitA * (std::sin((1.0f - t) * angle) * recipSin) + unitB * (std::sin(t * angle) * recipSin);
    }
    return lerp(t, unitA, unitB);
}

inline Vector4 select(const Vector4& a, const Vector4& b, bool selectB)
{
    // Returns a copy of b when the flag is set, otherwise of a. Both arguments are evaluated by
    // the caller either way.
    return selectB ? b : a;
}

inline void print(const Vector4& v)
{
    std::printf("( %f %f %f %f )\n", v.getX(), v.getY(), v.getZ(), v.getW());
}

inline void print(const Vector4& v, const char* name)
{
    std::printf("%s: ( %f %f %f %f )\n", name, v.getX(), v.getY(), v.getZ(), v.getW());
}

} // namespace Aos
} // namespace Vectormath
