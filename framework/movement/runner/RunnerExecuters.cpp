#include "framework/movement/runner/RunnerExecuters.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Strova::Runner {

Engine::RigidBody* detail::RequireBody(Engine::Component& self, const char* type) {
    if (auto* body = self.GetComponent<Engine::RigidBody>()) return body;
    // A dynamic body falls under world gravity as well: rarely what the author meant.
    Engine::Log::Warning(std::string(type) + " on '" + self.sceneObject()->name() +
                         "' found no RigidBody on its object and added a dynamic one with gravity; add one to the file");
    return self.sceneObject()->AddComponent<Engine::RigidBody>();
}

void RunnerKinematicMovementExecuter::OnCreate() {
    _rigibody = detail::RequireBody(*this, "RunnerKinematicMovementExecuter");
    _movements = detail::FindDrives<IKinematicMovementDrive>(*this);
    const KinematicState start(_rigibody->position(), _rigibody->rotation(), Engine::Vector3(), _velocity);
    for (const auto& slot : _movements)
        if (auto* init = dynamic_cast<IMovementInitializer*>(slot.drive)) init->Init(start);
}

void RunnerKinematicMovementExecuter::OnPhysicsStep() {
    Engine::RigidBody& body = *_rigibody;
    const float dt = Engine::Time::fixedDeltaTime();

    Engine::Vector3 gravity;
    if (_useGravity) {
        // Upward speed the drives produced last step slows the fall first.
        _currentGravity = std::clamp(_currentGravity + (dt * _gravity + _velocity.y),
                                     -std::numeric_limits<float>::max(), 0.0f);
        gravity = Engine::Vector3::up * (dt * _currentGravity);
    }

    KinematicState state(body.position(), body.rotation(), gravity, _velocity);
    for (const auto& slot : _movements) {
        if (!slot.owner.IsAlive()) continue;
        if (slot.drive->ShouldRun(_inputMovement))
            state = slot.drive->Tick(KinematicMovementIntent(dt, _inputMovement, state));
    }

    _velocity = (state.position - body.position()) / dt;
    body.MovePosition(state.position + state.gravity);
    body.MoveRotation(state.rotation);
}

void RunnerMovementExecuter::OnCreate() {
    _rigibody = detail::RequireBody(*this, "RunnerMovementExecuter");
    _movements = detail::FindDrives<IPhysicMovementDrive>(*this);
}

void RunnerMovementExecuter::OnPhysicsStep() {
    Engine::RigidBody& body = *_rigibody;
    const float dt = Engine::Time::fixedDeltaTime();
    const Engine::Vector3 v = body.velocity();

    // The vertical velocity stays the simulation's: the chain only sees it.
    const KinematicState kinematic(body.position(), body.rotation(), Engine::Vector3(0, v.y, 0), v);
    PhysicState state(Engine::Vector3(v.x, 0, v.z), body.angularVelocity());
    for (const auto& slot : _movements) {
        if (!slot.owner.IsAlive()) continue;
        if (slot.drive->ShouldRun(_movementInput))
            state = slot.drive->Tick(PhysicalMovementIntent(dt, _movementInput, state, kinematic));
    }

    body.setVelocity(Engine::Vector3(state.velocity.x, state.velocity.y + body.velocity().y, state.velocity.z));
    body.setAngularVelocity(state.angularVelocity);
}

}  // namespace Strova::Runner
