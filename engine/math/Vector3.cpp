/*
 * The 3D vector operations, which the 2D ones also run through. AngleRadians measures an angle and
 * TurnTowards rotates by one; RotateTowards and SlerpUnclamped combine them, handling direction
 * and length separately. Vectors too short to have a direction fall back to straight-line movement
 * or a fixed result. Products that feed angles and projections are taken in double, as float would
 * lose small differences. The functions keep no state, so SmoothDamp relies on the caller to hold
 * its velocity.
 */
#include "engine/math/Vector3.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Angle in radians between two vectors; 0 when the product of their lengths
// is below 1e-15. atan2 keeps it accurate near 0 and 180 degrees.
double AngleRadians(const Vector3& a, const Vector3& b) {
    // A product of two floats fits exactly in a double, so only the additions can round, and
    // squares of large floats do not overflow.
    double sqrA = double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z;
    double sqrB = double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z;
    if (std::sqrt(sqrA * sqrB) < Vector3::kEpsilonNormalSqrt) return 0.0;
    // The cross product's length is |a||b|sin and the dot product is |a||b|cos. The common factor
    // cancels in atan2, so the inputs need not be unit length.
    double cx = double(a.y) * b.z - double(a.z) * b.y;
    double cy = double(a.z) * b.x - double(a.x) * b.z;
    double cz = double(a.x) * b.y - double(a.y) * b.x;
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}

// Turns the unit vector `from` by `radians` in the plane it shares with the
// unit vector `to` (towards it when positive). Parallel or opposite vectors
// share no plane; then the turn is about a fixed perpendicular.
Vector3 TurnTowards(const Vector3& from, const Vector3& to, double radians) {
    // Removes the part of `to` that lies along `from`, leaving the perpendicular part: (1, 0, 0)
    // and (0.6, 0.8, 0) leave (0, 0.8, 0), which is then scaled to (0, 1, 0).
    Vector3 ortho = to - from * Vector3::Dot(from, to);
    float orthoLength = ortho.magnitude();
    ortho = orthoLength > 1e-6f ? ortho / orthoLength : Vector3::AnyPerpendicular(from);
    return from * float(std::cos(radians)) + ortho * float(std::sin(radians));
}

}  // namespace

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Vector3 index must be 0, 1 or 2");
    }
}

Vector3 Vector3::normalized() const {
    float length = magnitude();
    // The strict test also sends a NaN length to zero, since a comparison with NaN is false.
    return length > kEpsilon ? *this / length : zero;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 delta = target - current;
    float sqrDistance = delta.sqrMagnitude();
    // The zero test comes first to avoid dividing by a zero distance below. Squaring drops the
    // sign, so without the >= 0 check a delta of -5 at distance 3 would pass 9 <= 25 and jump to
    // the target instead of backing away.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float currentLength = current.magnitude();
    float targetLength = target.magnitude();
    // A near-zero vector has no direction to turn, so the whole change is made as a straight move.
    if (currentLength <= kEpsilon || targetLength <= kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 from = current / currentLength;
    Vector3 to = target / targetLength;
    // The angle lies in [0, pi], so angle - kPi is the most negative step allowed: at angle 1, a
    // request of -3 becomes about -2.14.
    double angle = AngleRadians(from, to);
    // Turning away stops once the direction is opposite.
    double step = std::max(std::min(double(maxRadiansDelta), angle), angle - kPi);
    float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
    // Using `to` itself on arrival avoids the rounding of sin and cos.
    Vector3 direction = step >= angle ? to : TurnTowards(from, to, step);
    return direction * length;
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    if (lengthA <= kEpsilon || lengthB <= kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 from = a / lengthA;
    Vector3 to = b / lengthB;
    // The angle and the length are interpolated separately: halfway from (2, 0, 0) to (0, 4, 0) is
    // 45 degrees at length 3, about (2.12, 2.12, 0).
    Vector3 direction = TurnTowards(from, to, AngleRadians(from, to) * t);
    return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Dividing by the squared length means onNormal need not be unit length: (3, 4, 0) onto (2, 0, 0)
// gives 6 / 4 = 1.5, so (3, 0, 0).
Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    double sqrLength = double(onNormal.x) * onNormal.x + double(onNormal.y) * onNormal.y +
                       double(onNormal.z) * onNormal.z;
    if (sqrLength == 0.0) return zero;
    double dot = double(v.x) * onNormal.x + double(v.y) * onNormal.y + double(v.z) * onNormal.z;
    return onNormal * float(dot / sqrLength);
}

// A zero planeNormal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

// Expects a unit normal: (1, -1, 0) against (0, 1, 0) has dot -1 and becomes (1, 1, 0).
Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) { return float(AngleRadians(from, to) * (180.0 / kPi)); }

// The axis decides the sign: (1, 0, 0) to (0, 1, 0) is +90 about (0, 0, 1) and -90 about (0, 0,
// -1).
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Comparing squares saves the square root for vectors already within the limit.
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::AnyPerpendicular(const Vector3& v) {
    // Crossing with the axis v leans on least keeps the result well conditioned.
    float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    Vector3 axis = (ax <= ay && ax <= az) ? right : (ay <= az ? up : forward);
    Vector3 perpendicular = Cross(v, axis).normalized();
    // A zero v has no usable cross product; returning right still gives callers a unit vector.
    return perpendicular == zero ? right : perpendicular;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Critically damped spring with the usual cubic approximation of exp(-x).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the remaining distance is what limits the speed: maxSpeed 10 with smoothTime 0.5
    // lets the spring see at most 5 units.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 limitedTarget = current - change;
    // Must be computed before currentVelocity is overwritten, since it uses the old velocity. With
    // deltaTime 0, temp is 0 and decay is 1, so position and velocity stay as they were.
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = limitedTarget + (change + temp) * decay;
    // Positive when output lies beyond target in the direction of travel: from 0 to 10, an output
    // of 10.5 gives 10 * 0.5 = 5.
    if (Dot(target - current, output - target) > 0.0f) {
        // Overshot: settle on the target.
        output = target;
        // Leftover velocity would carry the next step past the target again.
        currentVelocity = zero;
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace Engine
