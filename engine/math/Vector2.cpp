/*
 * Vector2's out-of-line members: checked indexing, interpolation, and the angle and motion
 * helpers. Arguments convert implicitly to Vector3 and vector results are cast back, so a change
 * to the Vector3 function changes the 2D result too. Nothing is kept between calls; SmoothDamp's
 * state is the velocity its caller passes in.
 */
#include "engine/math/Vector2.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

// The 2D versions of the non-trivial operations run through Vector3 so each
// rule has one implementation.
namespace Engine {

// Casting const away is harmless here: the other overload only picks a component, and its value is
// returned by copy.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Vector2 index must be 0 or 1");
    }
}

Vector2 Vector2::normalized() const { return static_cast<Vector2>(Vector3(*this).normalized()); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

// t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return static_cast<Vector2>(Vector3::MoveTowards(current, target, maxDistanceDelta));
}

float Vector2::Angle(const Vector2& from, const Vector2& to) { return Vector3::Angle(from, to); }

// The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1 * 1 - 0 * 0 = 1, hence +90.
float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }

Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    return static_cast<Vector2>(Vector3::ClampMagnitude(v, maxLength));
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    return static_cast<Vector2>(Vector3::Reflect(direction, normal));
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // A Vector2 cannot bind to the Vector3& parameter, so the velocity goes through a local and
    // must be copied back, or the next step would start from stale motion.
    Vector3 velocity = currentVelocity;
    Vector3 result = Vector3::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    currentVelocity = static_cast<Vector2>(velocity);
    return static_cast<Vector2>(result);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << '(' << v.x << ", " << v.y << ')'; }

}  // namespace Engine
