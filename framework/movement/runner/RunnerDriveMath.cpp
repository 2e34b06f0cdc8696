/*
 * Forwards the drives' step and rotation operations to the engine's vector and quaternion math and
 * keeps no state, so a caller passes its limit for this step, already multiplied by delta time,
 * and gets the new value.
 */
#include "framework/movement/runner/RunnerDriveMath.h"

namespace Strova::Runner::DriveMath {

using Engine::Quaternion;
using Engine::Vector3;

// The engine's math holds the one implementation of each movement rule.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxStep) {
    return Vector3::MoveTowards(current, target, maxStep);
}

Quaternion RotateTowards(const Quaternion& current, const Quaternion& target, float maxDegrees) {
    return Quaternion::RotateTowards(current, target, maxDegrees);
}

Quaternion LookRotation(const Vector3& direction) { return Quaternion::LookRotation(direction, Vector3::up); }

Vector3 UnitOrZero(const Vector3& v) { return v.normalized(); }

}  // namespace Strova::Runner::DriveMath
