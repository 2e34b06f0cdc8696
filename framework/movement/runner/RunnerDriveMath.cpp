#include "framework/movement/runner/RunnerDriveMath.h"

#include <algorithm>
#include <cmath>

namespace Strova::Runner::DriveMath {

using Engine::Quaternion;
using Engine::Vector3;

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxStep) {
    const Vector3 delta = target - current;
    const float d = delta.magnitude();
    if (d == 0.0f || (maxStep >= 0.0f && d <= maxStep)) return target;
    return current + delta / d * maxStep;
}

Quaternion RotateTowards(const Quaternion& current, const Quaternion& target, float maxDegrees) {
    const float c = std::min(std::fabs(Quaternion::Dot(current, target)), 1.0f);
    if (c > 0.999999f) return target;
    const float angle = 2.0f * std::acos(c) * 57.29578f;
    if (angle == 0.0f) return target;
    return Quaternion::SlerpUnclamped(current, target, std::min(1.0f, maxDegrees / angle));
}

Quaternion LookRotation(const Vector3& direction) {
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) return Quaternion::identity;
    return Quaternion::LookRotation(direction, Vector3(0, 1, 0));
}

Vector3 UnitOrZero(const Vector3& v) {
    const float length = v.magnitude();
    return length > 1e-5f ? v / length : Vector3();
}

}  // namespace Strova::Runner::DriveMath
