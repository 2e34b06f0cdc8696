/*
 * Advances the body by speed times delta time: at 10 metres per second, a step of 0.02 s moves it
 * 0.2 m.
 */
#include "framework/flow/KinematicMover.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"

namespace Strova {

void KinematicMover::OnPhysicsStep() {
    const GameStateManager* state = ServiceContainer::Instance().GetFromScene<GameStateManager>();
    // A scene with no manager leaves the body at rest; it is not an error here.
    if (!state || state->GameState() != GameState::PLAYING) return;
    auto* body = GetComponent<Engine::RigidBody>();
    if (!body) throw std::runtime_error("KinematicMover: '" + sceneObject()->name() + "' has no RigidBody");
    body->MovePosition(body->position() + transform()->forward() * (_speed * Engine::Time::deltaTime()));
}

}  // namespace Strova
