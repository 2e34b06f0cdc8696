#pragma once
// Unit quaternion rotations. `q * v` rotates v; `a * b` applies b first, then
// a. Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward), angles in degrees; +90 about up turns forward into
// right. Precision-sensitive work is done in double internally.
#include <iosfwd>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Vector3.h"

namespace Engine {

struct Quaternion {
    float x, y, z, w;

    // Default is the identity, not the all-zero quaternion.
    constexpr Quaternion() : x(0), y(0), z(0), w(1) {}
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    // Out-of-range indices throw std::out_of_range.
    float operator[](int index) const;
    float& operator[](int index);

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // A zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // +Z along forward, +Y in the plane of up and forward. A zero forward
    // gives the identity; an up parallel to forward falls back to the
    // shortest arc from world forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest arc. Opposite directions turn 180 degrees about
    // Vector3::AnyPerpendicular(from); a zero vector gives the identity.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Along the shorter path; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear blend along the shorter path.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta; returns `to` itself
    // once within reach (including when the two are already equal).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // Angle in degrees, [0, 180], between the two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Inverse(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Unit length; a (near) zero quaternion gives the identity.
    static Quaternion Normalize(const Quaternion& q);

    // Each angle in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // angle in degrees in [0, 360]; the identity gives angle 0, axis right.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    glm::quat ToGlm() const;
    static Quaternion FromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& q, const Vector3& v);
// Same rotation: q and -q compare equal.
bool operator==(const Quaternion& a, const Quaternion& b);
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace Engine
