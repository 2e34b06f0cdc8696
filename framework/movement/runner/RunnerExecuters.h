#pragma once
// The two executers of a runner: each physics step they read the rigid body,
// pass a state through the drive chain found on their object and apply the
// result. The kinematic one moves positions and adds its own gravity; the
// physical one writes velocities.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RigidBody.h"
#include "framework/movement/runner/MovementDrive.h"

namespace Strova::Runner {

namespace detail {
// A drive and a handle on the component behind it, so that a drive destroyed
// after the chain was built is skipped instead of called through a dangling
// pointer.
template <class Drive>
struct DriveSlot {
    Engine::Ref<Engine::Component> owner;
    Drive* drive = nullptr;
};

template <class Drive>
std::vector<DriveSlot<Drive>> FindDrives(const Engine::Component& self) {
    std::vector<DriveSlot<Drive>> slots;
    for (Drive* d : self.GetComponents<Drive>()) slots.push_back({dynamic_cast<Engine::Component*>(d), d});
    return slots;
}

// The body on the object; one is added when the author left it out.
Engine::RigidBody* RequireBody(Engine::Component& self, const char* type);
// Logs the first dropped step of an executer.
void WarnNonFinite(const Engine::Component& self, const char* type, bool& warned);
}  // namespace detail

class RunnerKinematicMovementExecuter : public Engine::Component, public IRunnerUserInputInterface {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void SetInput(RunnerInputMovement inputMovement) override { _inputMovement = inputMovement; }

    // Velocity the chain produced in the last step, the executer's own
    // gravity excluded.
    const Engine::Vector3& Velocity() const { return _velocity; }
    float CurrentGravity() const { return _currentGravity; }
    const RunnerInputMovement& InputMovement() const { return _inputMovement; }

    float _gravity = -9.8f;
    bool _useGravity = true;

private:
    std::vector<detail::DriveSlot<IKinematicMovementDrive>> _movements;
    Engine::Ref<Engine::RigidBody> _rigibody;
    RunnerInputMovement _inputMovement;
    Engine::Vector3 _velocity;
    float _currentGravity = 0;  // fall speed, never positive
    bool _warnedNonFinite = false;
};

class RunnerMovementExecuter : public Engine::Component, public IRunnerUserInputInterface {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void SetInput(RunnerInputMovement inputMovement) override { _movementInput = inputMovement; }

    const RunnerInputMovement& MovementInput() const { return _movementInput; }

private:
    std::vector<detail::DriveSlot<IPhysicMovementDrive>> _movements;
    Engine::Ref<Engine::RigidBody> _rigibody;
    RunnerInputMovement _movementInput;
    bool _warnedNonFinite = false;
};

}  // namespace Strova::Runner
