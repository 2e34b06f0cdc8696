/*
 * Gives the engine a plain four-float value type with arithmetic, comparison and conversion to and
 * from Vector3 and GLM. The free binary operators are built on the compound ones, and both
 * magnitude and approximate equality rest on sqrMagnitude, so a change to one of these reaches the
 * others.
 */
#pragma once
// 4D vector, mostly for matrix rows and columns. Vector3 widens implicitly
// with w = 0; narrowing drops w and is explicit.
#include <cmath>
#include <iosfwd>

#include <glm/vec4.hpp>

#include "engine/math/Vector3.h"

namespace Engine {

struct Vector4 {
    float x, y, z, w;

    constexpr Vector4() : x(0), y(0), z(0), w(0) {}
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z), w(0) {}
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0) {}
    // Sets w explicitly, for instance to 1 so that a matrix's translation applies to a position;
    // the implicit widening above leaves w at 0, which suits directions.
    constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6).
    explicit constexpr operator Vector3() const { return {x, y, z}; }

    // Only declared here because the struct is still incomplete at this point; the constexpr
    // definitions follow it.
    static const Vector4 zero, one;

    // Out-of-range indices throw std::out_of_range.
    float operator[](int index) const;
    float& operator[](int index);

    // Squares overflow a float long before the components do: a component of 1e20 already gives
    // infinity, and so an infinite magnitude.
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const;

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // A zero divisor does not throw; it yields infinities or NaN per component under IEEE
    // arithmetic.
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

    glm::vec4 ToGlm() const { return {x, y, z, w}; }
    static Vector4 FromGlm(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

// The left operand is taken by value, so the compound operator changes a copy and the caller's
// vector stays as it was.
constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
constexpr Vector4 operator*(Vector4 v, float s) { return v *= s; }
constexpr Vector4 operator*(float s, Vector4 v) { return v *= s; }
constexpr Vector4 operator/(Vector4 v, float s) { return v /= s; }
// Tolerant comparison: a difference of 1e-6 on all four axes sums to 4e-12 and counts as equal,
// 2e-5 on one axis gives 4e-10 and does not. It is not transitive, and a NaN component makes
// vectors unequal even to themselves.
inline bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 1e-10f; }
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace Engine
