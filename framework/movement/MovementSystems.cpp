/*
 * Computes the next position or rotation from the current one, the input, a speed and a frame
 * time, and returns it for the caller to apply. Movement and rotation rules work out a target and
 * step towards it by at most speed times deltaTime, which the horizontal slide also scales by a
 * curve. The follow rule covers a share of the remaining gap instead. CreateState supplies the
 * state a caller passes back to Process; only the horizontal slide reads it.
 */
#include "framework/movement/MovementSystems.h"

#include <typeinfo>

#include "engine/math/Mathf.h"

namespace Strova {

using Engine::Mathf::Clamp01;
using Engine::Quaternion;
using Engine::Vector3;

// One instance can serve all users because it holds no data.
const std::shared_ptr<EmptyMovementState> EmptyMovementState::Instance = std::make_shared<EmptyMovementState>();

std::shared_ptr<IMovementSystemState> MovementSystemSO::CreateState(Vector3) { return EmptyMovementState::Instance; }

Vector3 MovementSystemSO::Process(float deltaTime, Vector3 movement, float speed, Vector3 currentPosition,
                                  IMovementSystemState*) {
    return Process(deltaTime, movement, speed, currentPosition);
}

Vector3 DirectionMovementSO::Process(float deltaTime, Vector3 movement, float speed, Vector3 currentPosition) {
    const float length = movement.magnitude();
    // Only the direction counts: (3, 4, 0) becomes (0.6, 0.8, 0). Near-zero input gives a zero
    // vector, which avoids dividing by zero and leaves the position unchanged.
    const Vector3 n = length > 1e-5f ? movement / length : Vector3();
    return Vector3::MoveTowards(currentPosition, currentPosition + n, deltaTime * speed);
}

Vector3 Slide2DMovementSO::Process(float deltaTime, Vector3 movement, float speed, Vector3 currentPosition) {
    // Movement is added to the position's fraction of each range, so it is measured in range
    // fractions, not in world units.
    const float h = _horizontal.InverseLerp(currentPosition.x);
    const float v = _vertical.InverseLerp(currentPosition.y);
    const Vector3 target(_horizontal.Lerp(h + movement.x), _vertical.Lerp(v - movement.y), currentPosition.z);
    return Vector3::MoveTowards(currentPosition, target, deltaTime * speed);
}

float SlideHorizontalMovementSO::Fraction(float x) const {
    return Engine::Mathf::InverseLerp(_leftLimit, _rightLimit, x);
}

// Starting from the current position's fraction keeps the first step from heading for some other
// place.
std::shared_ptr<IMovementSystemState> SlideHorizontalMovementSO::CreateState(Vector3 currentPosition) {
    return std::make_shared<SlideHorizontalState>(Fraction(currentPosition.x));
}

// Without a state the target is derived afresh from the current x, so input not yet covered is
// forgotten on the next call. The overload with a state accumulates it, and the slide goes on to
// the target after input stops.
Vector3 SlideHorizontalMovementSO::Process(float deltaTime, Vector3 movement, float speed, Vector3 currentPosition) {
    return ProcessMovement(deltaTime, movement, speed, currentPosition, Fraction(currentPosition.x) + movement.x);
}

Vector3 SlideHorizontalMovementSO::Process(float deltaTime, Vector3 movement, float speed, Vector3 currentPosition,
                                           IMovementSystemState* state) {
    if (!state) throw Engine::MissingReferenceError("Strova::SlideHorizontalMovementSO.SlideHorizontalState");
    auto* slide = dynamic_cast<SlideHorizontalState*>(state);
    if (!slide) throw std::bad_cast();
    // Clamping the stored value keeps input from piling up past a limit: 0.9 plus 0.4 is kept as
    // 1, so a following -0.1 takes effect at once and gives 0.9.
    slide->currentEval = Clamp01(slide->currentEval + movement.x);
    return ProcessMovement(deltaTime, movement, speed, currentPosition, slide->currentEval);
}

Vector3 SlideHorizontalMovementSO::ProcessMovement(float deltaTime, Vector3, float speed, Vector3 currentPosition,
                                                   float evaluation) const {
    // The stateless call can pass a sum outside 0 to 1. With limits -5 and 5, a fraction of 0.7
    // gives x = 2.
    const float t = Clamp01(evaluation);
    const Vector3 target(_leftLimit + (_rightLimit - _leftLimit) * t, currentPosition.y, currentPosition.z);
    const float scaler = GetAccelerationScaler(currentPosition, target);
    return Vector3::MoveTowards(currentPosition, target, scaler * speed * deltaTime);
}

float SlideHorizontalMovementSO::GetAccelerationScaler(Vector3 currentPosition, Vector3 targetPosition) const {
    // Distances above 1 count as 1. With a factor of 1, the curve is read at 1 from 3 units away
    // and at 0.25 from a quarter unit away.
    const float remaining = std::min(std::abs(currentPosition.x - targetPosition.x), 1.0f);
    return _accelerationCurve.Evaluate(remaining / _deltaMotionFactor);
}

Quaternion AngleRotationSO::Process(Vector3 direction, float deltaTime, float speed, Quaternion currentRotation,
                                    Engine::Matrix4x4 matrix) {
    // Input sets a turn rate: 100 over 0.02 s at sensibility 1 asks for a yaw of 2. The final
    // RotateTowards still limits the step by speed.
    const float yaw = direction.x * deltaTime * sensibility;
    Quaternion target = currentRotation * Quaternion::AngleAxis(yaw, Vector3::up);

    const Vector3 ref = matrix.MultiplyVector(Vector3::forward);
    const float angle = Vector3::SignedAngle(ref, target * Vector3::forward, Vector3::up);
    if (angle > maxAngle || angle < -maxAngle) {
        // Take back what the turn went past the limit by.
        const float bound = angle > maxAngle ? maxAngle : -maxAngle;
        const Vector3 limit = Quaternion::AngleAxis(bound, Vector3::up) * ref;
        target = target * Quaternion::Inverse(Quaternion::FromToRotation(limit, currentRotation * Vector3::forward));
    }
    return Quaternion::RotateTowards(currentRotation, target, deltaTime * speed);
}

Quaternion PointRotationSO::Process(Vector3 direction, float deltaTime, float speed, Quaternion currentRotation,
                                    Engine::Matrix4x4) {
    return Quaternion::RotateTowards(currentRotation, Quaternion::LookRotation(direction), deltaTime * speed);
}

Quaternion ResetAxisesRotationSO::Process(Vector3, float deltaTime, float speed, Quaternion currentRotation,
                                          Engine::Matrix4x4 matrix) {
    using Engine::Mathf::Repeat;
    using Engine::Mathf::Round;
    const Vector3 e = currentRotation.eulerAngles();
    // Repeat maps an angle of -30 to 330 before the axis factor applies; a factor of 1 removes
    // that angle, to the nearest whole number, and 0 keeps it.
    const Vector3 removed(Round(Repeat(e.x, 360) * axises.x), Round(Repeat(e.y, 360) * axises.y),
                          Round(Repeat(e.z, 360) * axises.z));
    const Quaternion kept = currentRotation * Quaternion::Inverse(Quaternion::Euler(removed));
    const Vector3 forward = matrix.MultiplyVector(kept * Vector3::forward);
    return Quaternion::RotateTowards(currentRotation, Quaternion::LookRotation(forward), deltaTime * speed);
}

Vector3 SmoothFollowTransformSystemSO::Process(Vector3 currentPosition, float deltaTime) {
    const Engine::Transform* target = Target();
    if (!target) return currentPosition;
    const Vector3 p = target->position();
    const Vector3 goal(_offset.x + (_folowX ? p.x : 0), _offset.y + (_folowY ? p.y : 0),
                       _offset.z + (_folowZ ? p.z : 0));
    // At speed 10 and 0.02 s this covers 0.2 of the gap, so from 0 towards 5 it reaches 1. The
    // clamp stops a long frame from overshooting the goal.
    return currentPosition + (goal - currentPosition) * Clamp01(_speed * deltaTime);
}

}  // namespace Strova
