/*
 * Moves the player rig in physics steps. The player component hands its position to each
 * composition, adds up the displacements they return and passes the sum to the movement controller
 * on its object. The capsule controller stores that sum and applies it in its own physics step
 * together with a downward push. One composition runs forward along speed curves, the other steers
 * by touch within a limit.
 */
#include "framework/movement/CharacterControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

void CharacterMovementController::OnCreate() {
    rigidbody = GetComponent<Engine::RigidBody>();
    characterController = GetComponent<Engine::CharacterController>();
}

void CharacterMovementController::OnPhysicsStep() {
    const float step = Engine::Time::fixedDeltaTime();
    if (characterController->isGrounded()) {
        // Held at one step rather than zero, so a grounded capsule is still pressed down. With a
        // step of 0.02 the push is 0.02 units, and after five steps in the air it is 0.12.
        jumpingTime = step;
    } else {
        jumpingTime += step;
    }
    characterController->Move(nextMovement + Engine::Vector3(0, -1, 0) * jumpingTime);
    // Cleared so that a step without a new Move does not repeat the old one.
    nextMovement = Engine::Vector3::zero;
}

void RigibodyMovementController::OnCreate() { rigidbody = GetComponent<Engine::RigidBody>(); }

// The curve is read before the clock moves. With the default span of 3, a clock of 1.5 and a step
// of 0.02, u is 0.5; the clock then goes to 1.52 when accelerating or 1.2 when slowing down.
Engine::Vector3 PhysicForwardMovement::Process(float deltaTime, Engine::Vector3) {
    const float t = accelerationTime;
    // A zero span (top speed 0) would give 0 / 0: count the clock as full.
    const float u = timeToMaxVelocity > 0 ? t / timeToMaxVelocity : 1.0f;
    if (accelerating_) {
        currentVelocity = accelerationCurve.Evaluate(u) * maxVelocity;
        accelerationTime = std::min(t + deltaTime, timeToMaxVelocity);
    } else {
        currentVelocity = slowdownCurve.Evaluate(u) * maxVelocity;
        // The clock runs back much faster than it runs forward.
        accelerationTime = std::max(t - 15 * deltaTime, 0.0f);
    }
    return Engine::Vector3(0, 0, 1) * currentVelocity * deltaTime;
}

void PhysicHorizontalMovement::OnStart() {
    inputManager = ServiceContainer::Instance().GetFromScene<TouchInputManager>();
}

Engine::Vector3 PhysicHorizontalMovement::Process(float deltaTime, Engine::Vector3 currentPosition) {
    if (!canMove_) return Engine::Vector3::zero;
    const float h = inputManager->Horizontal();
    // With the defaults, h = 0.01 and a step of 0.02 give 0.01 * 10 * 10 * 0.02 = 0.02 units. The
    // asset's own sensibility plays no part.
    const Engine::Vector3 d = Engine::Vector3(1, 0, 0) * h * sensibility * velocity * deltaTime;
    // A step that would reach the limit is dropped, not shortened.
    return std::abs(currentPosition.x + d.x) < horizontalLimit ? d : Engine::Vector3::zero;
}

void PlayerMovementController::OnCreate() {
    // Emptied first so that a repeated call does not list a composition twice, which would double
    // its displacement.
    movements.clear();
    for (auto* m : sceneObject()->GetComponents<MovementComposition>()) movements.emplace_back(m);
    movementController = GetComponent<MovementController>();
    // Comes after the list is filled, so the initial switch reaches the compositions too.
    SetTurnOn(turnOn);
}

void PlayerMovementController::SetTurnOn(bool value) {
    turnOn = value;
    setEnabled(value);
    for (auto& m : movements)
        if (auto* c = m.Get()) c->setEnabled(value);
}

void PlayerMovementController::OnPhysicsStep() {
    const float step = Engine::Time::fixedDeltaTime();
    // Read once, so each composition judges the same position and not what the others propose.
    const Engine::Vector3 position = transform()->position();
    Engine::Vector3 sum;
    for (auto& m : movements) sum = sum + m->Process(step, position);
    // One call with the whole sum, because the capsule controller keeps only the last Move.
    movementController->Move(sum);
}

}  // namespace Strova
