#pragma once
// Step operations shared by the drives: exact thresholds matter because
// authored movement is tuned against them.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Strova::Runner::DriveMath {

Engine::Vector3 MoveTowards(const Engine::Vector3& current, const Engine::Vector3& target, float maxStep);
// Near-equal rotations (|dot| > 0.999999) snap to the target.
Engine::Quaternion RotateTowards(const Engine::Quaternion& current, const Engine::Quaternion& target,
                                 float maxDegrees);
// Identity for a zero direction; world up is the up hint.
Engine::Quaternion LookRotation(const Engine::Vector3& direction);
// Unit vector, or zero when the length is 1e-5 or less.
Engine::Vector3 UnitOrZero(const Engine::Vector3& v);

}  // namespace Strova::Runner::DriveMath
