/*
 * Runs the drive chains of a runner against its rigid body. OnCreate secures the body and collects
 * the drives once; each physics step then builds a state from the body, lets the drives rewrite it
 * in turn, checks the outcome and only then writes to the body. The input stored by SetInput is
 * reused until a controller replaces it, so several steps may see the same record.
 */
#include "framework/movement/runner/RunnerExecuters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Strova::Runner {

// Returns the existing body or the one it adds, so the executers use the result without a null
// check.
Engine::RigidBody* detail::RequireBody(Engine::Component& self, const char* type) {
    if (auto* body = self.GetComponent<Engine::RigidBody>()) return body;
    // A dynamic body falls under world gravity as well: rarely what the author meant.
    Engine::Log::Warning(std::string(type) + " on '" + self.sceneObject()->name() +
                         "' found no RigidBody on its object and added a dynamic one with gravity; add one to the file");
    return self.sceneObject()->AddComponent<Engine::RigidBody>();
}

namespace {
bool Finite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

// The flag belongs to the calling executer and is set through the reference, so a drive that fails
// in each step does not flood the log.
void detail::WarnNonFinite(const Engine::Component& self, const char* type, bool& warned) {
    if (warned) return;
    warned = true;
    Engine::Log::Warning(std::string(type) + " on '" + self.sceneObject()->name() +
                         "': a drive produced a value that is not a finite number; the step was dropped and the "
                         "motion starts afresh (said once)");
}

void RunnerKinematicMovementExecuter::OnCreate() {
    // The body comes first because the start state below is read from it. Drives such as the
    // joystick take their starting point from that state, and without it would chase the world
    // origin.
    _rigibody = detail::RequireBody(*this, "RunnerKinematicMovementExecuter");
    // The list is built once, so a drive added to the object later does not join the chain.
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

    // Gravity travels beside the position instead of inside it, so the velocity worked out after
    // the chain holds the drives' movement alone.
    KinematicState state(body.position(), body.rotation(), gravity, _velocity);
    for (const auto& slot : _movements) {
        if (!slot.owner.IsAlive()) continue;
        // A drive that declines is passed over: the state goes on unchanged and its ramp stands
        // still.
        if (slot.drive->ShouldRun(_inputMovement))
            state = slot.drive->Tick(KinematicMovementIntent(dt, _inputMovement, state));
    }

    // One bad step (an infinite speed, a NaN from a drive) must not stick in
    // the velocity and from there in the fall speed for good.
    const Engine::Vector3 velocity = (state.position - body.position()) / dt;
    // A position that is not finite shows up in the velocity, so it needs no test of its own. The
    // check must precede the writes to the body, which stays where it was on a dropped step.
    if (!Finite(velocity) || !Finite(state.gravity) || !Finite(state.rotation) || !std::isfinite(_currentGravity)) {
        detail::WarnNonFinite(*this, "RunnerKinematicMovementExecuter", _warnedNonFinite);
        _velocity = Engine::Vector3();
        _currentGravity = 0;
        return;
    }
    _velocity = velocity;
    // The fall is added here, after _velocity has been stored; otherwise it would feed back into
    // the fall speed in the next step.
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
    // y starts at 0 because the body's own vertical velocity is added back after the chain. The
    // kinematic state is a snapshot shared by the whole chain; just this PhysicState passes from
    // drive to drive.
    PhysicState state(Engine::Vector3(v.x, 0, v.z), body.angularVelocity());
    for (const auto& slot : _movements) {
        if (!slot.owner.IsAlive()) continue;
        if (slot.drive->ShouldRun(_movementInput))
            state = slot.drive->Tick(PhysicalMovementIntent(dt, _movementInput, state, kinematic));
    }

    // A chain that leaves y at 0 keeps a body falling at -3 at exactly -3.
    const Engine::Vector3 velocity(state.velocity.x, state.velocity.y + body.velocity().y, state.velocity.z);
    if (!Finite(velocity) || !Finite(state.angularVelocity)) {
        detail::WarnNonFinite(*this, "RunnerMovementExecuter", _warnedNonFinite);
        return;  // the body keeps what the simulation gave it
    }
    // With no active drive this writes back the velocities that were read, so the motion is
    // unchanged.
    body.setVelocity(velocity);
    body.setAngularVelocity(state.angularVelocity);
}

}  // namespace Strova::Runner
