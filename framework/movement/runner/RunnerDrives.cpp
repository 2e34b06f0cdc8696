/*
 * Computes what the runner's drives do in one physics step: Tick takes an intent and returns a new
 * state, which the executer hands to the next drive in the chain. Kinematic drives answer with a
 * position and rotation, physical ones with velocities. Some keep a ramp or a target point between
 * steps, so their result depends on Init or OnCreate having run before the first Tick.
 */
#include "framework/movement/runner/RunnerDrives.h"

#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "framework/movement/runner/RunnerDriveMath.h"

namespace Strova::Runner {

using Engine::Quaternion;
using Engine::Vector3;

namespace {
// Evaluators climb while the finger is held and fall otherwise.
float Accelerate(float evaluator, const KinematicMovementIntent& intent, float timeToMaxSpeed) {
    // With dt 0.02 and a timeToMaxSpeed of 2 the step is 0.01, so a full climb from 0 to 1 takes
    // 100 steps. PRESS, the frame in which a touch begins, still counts as not held.
    const float step = intent.deltaTime / timeToMaxSpeed;
    return Engine::Mathf::Clamp01(evaluator + (detail::Pressing(intent.runnerInputMovement) ? step : -step));
}

KinematicState WithPosition(const KinematicState& s, const Vector3& position) {
    return {position, s.rotation, s.gravity, s.velocity};
}

// The constructor derives forward and right from the new rotation, so a later
// ForwardKinematicMovement already runs along the new heading.
KinematicState WithRotation(const KinematicState& s, const Quaternion& rotation) {
    return {s.position, rotation, s.gravity, s.velocity};
}

// Closes the fraction speed × dt of the way to the target.
Vector3 SlideStep(const Vector3& position, const Vector3& target, float speed, float dt) {
    // Speed 5 and dt 0.02 close a tenth of the gap, from 0 to 0.2 for a target at 2. The clamp
    // keeps a product above 1 from overshooting.
    return position + (target - position) * Engine::Mathf::Clamp01(speed * dt);
}
}  // namespace

KinematicState ConstantKinematicMovement::Tick(KinematicMovementIntent intent) {
    const KinematicState& s = intent.state;
    const Vector3 step = s.gravity + _direction * _speed * intent.deltaTime;
    return {s.position + step, s.rotation, s.gravity, step};
}

KinematicState ForwardKinematicMovement::Tick(KinematicMovementIntent intent) {
    const KinematicState& s = intent.state;
    // The target lies _speed units ahead and the limit cuts the move to one step: speed 5 and dt
    // 0.02 aim 5 units ahead and move 0.1.
    return WithPosition(s, DriveMath::MoveTowards(s.position, s.position + s.forward * _speed,
                                                  _speed * intent.deltaTime));
}

KinematicState TapAndHoldKinematicMovement::Tick(KinematicMovementIntent intent) {
    _evaluator = Accelerate(_evaluator, intent, _timeToMaxSpeed);
    // The curve turns the ramp into a share of _speed: speed 4 at a curve value of 0.5 with dt
    // 0.02 gives a step of 0.04.
    const float step = _speed * _acceleration.Evaluate(_evaluator) * intent.deltaTime;
    const KinematicState& s = intent.state;
    return {s.position + _direction * step, s.rotation, s.gravity, s.velocity + _direction * step};
}

void JoystickKinematicMovement::OnCreate() {
    Vector3 normal;
    switch (_plane) {
        case MovingPlane::XZ: normal = Vector3(0, -1, 0); break;
        case MovingPlane::YZ: normal = Vector3(-1, 0, 0); break;
        case MovingPlane::XY: normal = Vector3(0, 0, 1); break;
        // Stops a value outside the enum here, before a matrix is built from a zero normal.
        default:
            throw std::logic_error("JoystickKinematicMovement: moving plane " +
                                   std::to_string(static_cast<int32_t>(_plane)) + " is not implemented");
    }
    // Turns local z onto the normal, so stick input, whose z is 0, lands in the chosen plane. For
    // XY this is the identity.
    _planeMatrix = Engine::Matrix4x4::Rotate(DriveMath::LookRotation(normal));
}

KinematicState JoystickKinematicMovement::Tick(KinematicMovementIntent intent) {
    const float dt = intent.deltaTime;
    _evaluator = Accelerate(_evaluator, intent, _timeToMaxSpeed);
    // Just the direction of the delta counts: a short push moves the target as fast as a long one.
    const Vector3 u = DriveMath::UnitOrZero(intent.runnerInputMovement.delta);
    // The target advances at full speed from the point Init stored, while the runner's chase is
    // scaled by the curve. At speed 5, dt 0.02 and a curve value of 0.5 the target gains 0.1 and
    // the runner 0.05, so it keeps catching up after the stick rests.
    _targetPosition += _planeMatrix.MultiplyVector(u) * _speed * dt;
    const KinematicState& s = intent.state;
    return WithPosition(s, DriveMath::MoveTowards(s.position, _targetPosition,
                                                  _speed * _acceleration.Evaluate(_evaluator) * dt));
}

template <int Axis>
KinematicState detail::SlideDrive<Axis>::Tick(KinematicMovementIntent intent) {
    const KinematicState& s = intent.state;
    // The swipe is added as a fraction of the range: with a range of -2 to 2, an evaluator of 0.5
    // and a delta of 0.25 give 0.75, which is coordinate 1.
    _evaluator = Engine::Mathf::Clamp01(_evaluator + intent.runnerInputMovement.delta[Axis]);
    _targetPosition = s.position;
    _targetPosition[Axis] = _range.min + (_range.max - _range.min) * _evaluator;
    return WithPosition(s, SlideStep(s.position, _targetPosition, _speed, intent.deltaTime));
}

// Tick's body is visible in this source alone, so both axes the header declares extern must be
// instantiated here or the slide drives fail to link.
template class detail::SlideDrive<0>;
template class detail::SlideDrive<1>;

KinematicState FollowAndLockAtKinemacticMovement::Tick(KinematicMovementIntent intent) {
    const Engine::Transform* target = _transformDataSO->Transform();
    // A shared transform that was never published (or died) is a set-up error.
    if (!target) throw Engine::MissingReferenceError("Engine::Transform");
    const KinematicState& s = intent.state;
    const Vector3 t = target->position();
    const Vector3 toward = DriveMath::UnitOrZero(t - s.position);
    // The goal is on the runner's side of the target: for a target at z 10 and an offset of 2, a
    // runner at z 0 heads for 8, and one at z 9 backs away to 8.
    const Vector3 goal = t + DriveMath::UnitOrZero(s.position - t) * _distanceOffset;
    const Vector3 position = DriveMath::MoveTowards(s.position, goal, _movementSpeed * intent.deltaTime);
    Quaternion rotation = s.rotation;
    // toward is a unit vector or zero, so this asks whether there is a direction at all; on top of
    // the target the runner keeps its rotation.
    if (_lockAt && toward.sqrMagnitude() > 0.1f)
        rotation = DriveMath::RotateTowards(s.rotation, DriveMath::LookRotation(toward),
                                            _rotationSpeed * intent.deltaTime);
    return {position, rotation, s.gravity, s.velocity};
}

KinematicState DirectionKinemacticRotation::Tick(KinematicMovementIntent intent) {
    const Vector3& d = intent.runnerInputMovement.direction;
    const KinematicState& s = intent.state;
    return WithRotation(s, DriveMath::RotateTowards(s.rotation, DriveMath::LookRotation(Vector3(d.x, 0, d.y)),
                                                    _rotationSpeed * intent.deltaTime));
}

PhysicState ConstantVelocityPhysicalMovement::Tick(PhysicalMovementIntent intent) {
    const Vector3 n = DriveMath::UnitOrZero(_direction);
    const Vector3& in = intent.physicState.velocity;
    // An axis the direction leaves at 0 keeps its incoming velocity. The raw direction is
    // multiplied, so its length counts: (0, 0, 2) at speed 3 sets z to 6.
    const Vector3 v(n.x != 0.0f ? _direction.x * _speed : in.x, n.y != 0.0f ? _direction.y * _speed : in.y,
                    n.z != 0.0f ? _direction.z * _speed : in.z);
    return {v, intent.physicState.angularVelocity};
}

PhysicState InfinityPhysicMovement::Tick(PhysicalMovementIntent intent) {
    const Vector3& d = intent.runnerInput.direction;
    float x = d.x, y = d.y;
    if (_normalized) {
        const float length = d.magnitude();
        x = length > 1e-5f ? x / length : 0.0f;
        y = length > 1e-5f ? y / length : 0.0f;
    }
    const Vector3 f =
        Quaternion::FromToRotation(intent.kinematicState.forward, Vector3(x, 0, y)) * Vector3(0, 0, 1);
    return {Vector3(x * _movementSpeed, 0, y * _movementSpeed), Vector3(f.y * _rotationSpeed, f.x * _rotationSpeed, 0)};
}

}  // namespace Strova::Runner
