/*
 * A pair of floats with value semantics, used for 2D positions, directions and sizes. The binary
 * operators copy their left operand and reuse the compound ones, so the arithmetic is written
 * once. Both Normalize forms go through normalized(), which keeps the short-vector rule in one
 * place. Indexing, interpolation, angles and motion are defined out of line.
 */
#pragma once
// 2D vector. `==` is approximate (squared distance below 1e-10); normalising
// anything of length 1e-5 or less gives zero.
#include <cmath>
#include <iosfwd>

#include <glm/vec2.hpp>

namespace Engine {

struct Vector2 {
    float x, y;

    static constexpr float kEpsilon = 1e-5f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() : x(0), y(0) {}
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    // Only declared here because Vector2 is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

    // Out-of-range indices throw std::out_of_range.
    float operator[](int index) const;
    float& operator[](int index);

    // Needs no square root, so it is the cheaper choice for comparing lengths; compare it with a
    // squared limit.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // A zero divisor is not checked and gives infinite or NaN components under the usual float
    // rules.
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
    // Never steps past target; a negative maxDistanceDelta moves away from it instead.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is ~zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when `to` is counter-clockwise of `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Rotated 90 degrees counter-clockwise.
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // normal must have unit length, since the formula does not divide by its length.
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
    // currentVelocity is both read and written: keep one variable per smoothed value and pass it
    // again on every step.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    glm::vec2 ToGlm() const { return {x, y}; }
    static Vector2 FromGlm(const glm::vec2& v) { return {v.x, v.y}; }
};

// inline gives the whole program one copy of each constant, and constexpr sets it at compile time,
// so other static initialisers can use it.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{HUGE_VALF, HUGE_VALF};
inline constexpr Vector2 Vector2::negativeInfinity{-HUGE_VALF, -HUGE_VALF};

// Taking the left operand by value gives a copy for += to change, so the caller's vector is
// untouched.
constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
constexpr Vector2 operator*(Vector2 v, float s) { return v *= s; }
constexpr Vector2 operator*(float s, Vector2 v) { return v *= s; }
constexpr Vector2 operator/(Vector2 v, float s) { return v /= s; }
// Component-wise, as for scaling.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
// 1e-10 is 1e-5 squared, so points closer than 1e-5 are equal. This is not transitive: x = 0,
// 0.8e-5 and 1.6e-5 match as neighbours, but the first and last do not. An infinite component
// makes the comparison false, even against the same vector, because inf - inf is NaN.
inline bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 1e-10f; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace Engine
