#pragma once
// Small movement rules a runner is composed of. Each drive sits on the runner's
// object next to an executer, which runs it in component order. Whatever a
// drive does not mention passes through from the state it is given.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "framework/economy/VelocityProgressionManager.h"
#include "framework/movement/TransformData.h"
#include "framework/movement/runner/MovementDrive.h"
#include "framework/utilities/Ranges.h"

namespace Strova::Runner {

namespace detail {
// The on/off switch every drive shares; CanMove is the authored default.
template <class Interface, bool CanMove>
class DriveComponent : public Engine::Component, public Interface {
public:
    bool CanRun() const override { return _canMove; }
    void SetCanRun(bool canRun) override { _canMove = canRun; }

    bool _canMove = CanMove;
};

template <bool CanMove>
using KinematicDrive = DriveComponent<IKinematicMovementDrive, CanMove>;
template <bool CanMove>
using PhysicDrive = DriveComponent<IPhysicMovementDrive, CanMove>;

inline bool Pressing(const RunnerInputMovement& input) {
    return input.interactionState == RunnerInputMovement::InteractionState::PRESSING;
}
}  // namespace detail

// Moves along a fixed world direction; its step includes the state's gravity.
class ConstantKinematicMovement : public detail::KinematicDrive<false> {
public:
    bool ShouldRun(const RunnerInputMovement&) override { return CanRun(); }
    KinematicState Tick(KinematicMovementIntent intent) override;

    Engine::Vector3 _direction;
    float _speed = 1;
};

// Runs along the runner's own forward axis. Its speed is its top speed, so a
// VelocityProgressionManager can raise it with the level.
class ForwardKinematicMovement : public detail::KinematicDrive<true>, public IMotor {
public:
    bool ShouldRun(const RunnerInputMovement&) override { return CanRun(); }
    KinematicState Tick(KinematicMovementIntent intent) override;
    float MaxVelocity() const override { return _speed; }
    void SetMaxVelocity(float value) override { _speed = value; }

    float _speed = 1;
};

// Speeds up while the finger is held and slows down otherwise.
class TapAndHoldKinematicMovement : public detail::KinematicDrive<false> {
public:
    bool ShouldRun(const RunnerInputMovement&) override { return CanRun(); }
    KinematicState Tick(KinematicMovementIntent intent) override;

    Engine::Vector3 _direction;  // used with its own length
    float _speed = 1;
    Engine::AnimationCurve _acceleration;
    float _timeToMaxSpeed = 1;
    float _evaluator = 0;  // run-time
};

// The stick moves a target point on a plane and the runner chases it.
class JoystickKinematicMovement : public detail::KinematicDrive<false>, public IMovementInitializer {
public:
    enum class MovingPlane : int32_t { XZ = 0, YZ = 1, XY = 2 };

    void OnCreate() override;
    void Init(KinematicState state) override { _targetPosition = state.position; }
    bool ShouldRun(const RunnerInputMovement&) override { return CanRun(); }
    KinematicState Tick(KinematicMovementIntent intent) override;

    float _speed = 1;
    float _timeToMaxSpeed = 1;
    Engine::AnimationCurve _acceleration;
    MovingPlane _plane = MovingPlane::XZ;
    Engine::Vector3 _targetPosition;  // run-time
    Engine::Matrix4x4 _planeMatrix;   // run-time
    float _evaluator = 0;             // run-time
};

namespace detail {
// Maps the accumulated swipe along one axis (0 = x, 1 = y) onto that
// coordinate between _range.min and _range.max.
template <int Axis>
class SlideDrive : public KinematicDrive<true>, public IMovementInitializer {
public:
    void Init(KinematicState state) override { _evaluator = _range.InverseLerp(state.position[Axis]); }
    bool ShouldRun(const RunnerInputMovement& input) override { return CanRun() && Pressing(input); }
    KinematicState Tick(KinematicMovementIntent intent) override;

    float _speed = 1;
    FloatRange _range;
    Engine::Vector3 _targetPosition;  // run-time
    float _evaluator = 0;             // run-time
};
extern template class SlideDrive<0>;
extern template class SlideDrive<1>;
}  // namespace detail

class SlideLeftAndRightKinematicMovement : public detail::SlideDrive<0> {};
class SlideUpAndDownKinematicMovement : public detail::SlideDrive<1> {};

// Keeps _distanceOffset from a shared transform and turns to face it.
class FollowAndLockAtKinemacticMovement : public detail::KinematicDrive<false> {
public:
    bool ShouldRun(const RunnerInputMovement&) override { return CanRun(); }
    KinematicState Tick(KinematicMovementIntent intent) override;

    Engine::Ref<TransformDataSO> _transformDataSO;
    float _movementSpeed = 10;
    float _rotationSpeed = 250;
    float _distanceOffset = 0;
    bool _lockAt = true;
};

// Turns to face the input direction on the ground plane while the finger is
// held; deliberately ignores CanRun.
class DirectionKinemacticRotation : public detail::KinematicDrive<false> {
public:
    bool ShouldRun(const RunnerInputMovement& input) override { return detail::Pressing(input); }
    KinematicState Tick(KinematicMovementIntent intent) override;

    float _rotationSpeed = 50;
};

// Imposes a constant velocity on the axes its direction names.
class ConstantVelocityPhysicalMovement : public detail::PhysicDrive<false> {
public:
    bool ShouldRun(const RunnerInputMovement& input) override {
        return CanRun() && (_auto || detail::Pressing(input));
    }
    PhysicState Tick(PhysicalMovementIntent intent) override;

    float _speed = 1;
    Engine::Vector3 _direction;
    bool _auto = true;
};

// Steers at a constant speed along the input direction.
class InfinityPhysicMovement : public detail::PhysicDrive<false> {
public:
    bool ShouldRun(const RunnerInputMovement&) override { return CanRun(); }
    PhysicState Tick(PhysicalMovementIntent intent) override;

    float _movementSpeed = 0;
    float _rotationSpeed = 0;
    bool _normalized = false;
};

}  // namespace Strova::Runner
