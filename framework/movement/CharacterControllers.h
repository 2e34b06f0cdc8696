#pragma once
// The simple player rig: compositions propose displacements each physics
// step, PlayerMovementController adds them up and a movement controller
// applies the sum through a capsule controller or a rigid body.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "framework/economy/VelocityProgressionManager.h"
#include "framework/input/TouchInputSystem.h"

namespace Strova {

class MovementController : public Engine::Component {
public:
    virtual Engine::Vector3 Postion() const = 0;
    virtual Engine::Quaternion Rotation() const = 0;
    virtual void Move(Engine::Vector3 movement) = 0;
    virtual void Rotate(Engine::Quaternion rotation) = 0;
};

class MovementComposition : public Engine::Component {
public:
    virtual Engine::Vector3 Process(float deltaTime, Engine::Vector3 currentPosition) = 0;
};

// Gravity is its own: the capsule is pushed down by the time spent off the
// ground, so it sticks to slopes while grounded and falls faster in the air.
class CharacterMovementController : public MovementController {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;

    Engine::Vector3 Velocity() const { return rigidbody->velocity(); }
    Engine::Vector3 Postion() const override { return rigidbody->position(); }
    Engine::Quaternion Rotation() const override { return rigidbody->rotation(); }
    // Replaces what is pending: only the last call of a step counts.
    void Move(Engine::Vector3 movement) override { nextMovement = movement; }
    void Rotate(Engine::Quaternion rotation) override { rigidbody->MoveRotation(rotation); }
    void AddForce(Engine::Vector3 force, Engine::ForceMode mode) { rigidbody->AddForce(force, mode); }

    Engine::Ref<Engine::RigidBody> rigidbody;
    Engine::Ref<Engine::CharacterController> characterController;
    Engine::Vector3 nextMovement;
    float jumpingTime = 0;
};

class RigibodyMovementController : public MovementController {
public:
    void OnCreate() override;

    Engine::Vector3 Velocity() const { return rigidbody->velocity(); }
    Engine::Vector3 Postion() const override { return rigidbody->position(); }
    Engine::Quaternion Rotation() const override { return rigidbody->rotation(); }
    void Move(Engine::Vector3 movement) override { rigidbody->MovePosition(rigidbody->position() + movement); }
    void Rotate(Engine::Quaternion rotation) override { rigidbody->MoveRotation(rotation); }
    void AddForce(Engine::Vector3 force, Engine::ForceMode mode) { rigidbody->AddForce(force, mode); }

    Engine::Ref<Engine::RigidBody> rigidbody;
};

// Runs along world forward; the speed follows one curve while accelerating
// and another while slowing down, both over the normalised acceleration clock.
class PhysicForwardMovement : public MovementComposition, public IMotor {
public:
    void OnStart() override { SetMaxTimeVelocity(); }
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 currentPosition) override;

    float MaxVelocity() const override { return maxVelocity; }
    void SetMaxVelocity(float value) override { maxVelocity = value; }
    float Acceleration() const { return acceleration; }
    void SetAcceleration(float value) { acceleration = value < maxVelocity ? value : maxVelocity; }
    float CurrentVelocity() const { return currentVelocity; }
    bool Accelerating() const { return accelerating_; }
    void SetAccelerating(bool value) { accelerating_ = value; }
    // Setting MaxVelocity or Acceleration leaves the clock's span as it was.
    void SetMaxTimeVelocity() { timeToMaxVelocity = maxVelocity / acceleration; }

    float maxVelocity = 30;
    float acceleration = 10;
    Engine::AnimationCurve accelerationCurve;
    Engine::AnimationCurve slowdownCurve;
    float currentVelocity = 0;
    float timeToMaxVelocity = 3;
    float accelerationTime = 0;

private:
    bool accelerating_ = true;
};

// Steers sideways by the touch's horizontal movement, inside ±horizontalLimit.
class PhysicHorizontalMovement : public MovementComposition {
public:
    void OnStart() override;
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 currentPosition) override;

    bool CanMove() const { return canMove_; }
    void SetCanMove(bool value) { canMove_ = value; }

    float velocity = 10;
    float sensibility = 10;
    float horizontalLimit = 5;
    Engine::Ref<TouchInputManager> inputManager;

private:
    bool canMove_ = true;
};

class PlayerMovementController : public Engine::Component {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;

    bool TurnOn() const { return turnOn; }
    // Switches this component and every composition together.
    void SetTurnOn(bool value);

    bool turnOn = false;
    Engine::Ref<MovementController> movementController;
    std::vector<Engine::Ref<MovementComposition>> movements;
};

}  // namespace Strova
