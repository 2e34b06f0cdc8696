#pragma once
// The values that flow through a runner's pipeline: the input a controller
// stores once per frame, and the states and intents the drives pass along in
// each physics step. All are small and copied by value; nothing allocates.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Strova::Runner {

struct RunnerInputMovement {
    enum class InteractionState : int32_t {
        NONE = 0,
        PRESS = 1,     // the touch began in this frame
        PRESSING = 2,  // the touch is held
        RELEASED = 3,  // no touch is held
    };

    uint64_t frameNumber = 0;
    Engine::Vector3 delta;      // screen units, z = 0; its meaning is the controller's
    Engine::Vector3 direction;  // unit delta or zero, z = 0
    InteractionState interactionState = InteractionState::NONE;

    constexpr RunnerInputMovement() = default;
    constexpr RunnerInputMovement(const Engine::Vector3& delta, const Engine::Vector3& direction,
                                  InteractionState interactionState, uint64_t frameNumber)
        : frameNumber(frameNumber), delta(delta), direction(direction), interactionState(interactionState) {}

    static const RunnerInputMovement Zero;
};
inline constexpr RunnerInputMovement RunnerInputMovement::Zero{};

struct KinematicState {
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    Engine::Vector3 forward{0, 0, 1};
    Engine::Vector3 right{1, 0, 0};
    Engine::Vector3 gravity;
    Engine::Vector3 velocity;

    KinematicState() = default;
    // forward and right always follow the rotation.
    KinematicState(const Engine::Vector3& position, const Engine::Quaternion& rotation, const Engine::Vector3& gravity,
                   const Engine::Vector3& velocity)
        : position(position),
          rotation(rotation),
          forward(rotation * Engine::Vector3(0, 0, 1)),
          right(rotation * Engine::Vector3(1, 0, 0)),
          gravity(gravity),
          velocity(velocity) {}
};

struct PhysicState {
    Engine::Vector3 velocity;
    Engine::Vector3 angularVelocity;

    constexpr PhysicState() = default;
    constexpr PhysicState(const Engine::Vector3& velocity, const Engine::Vector3& angularVelocity)
        : velocity(velocity), angularVelocity(angularVelocity) {}
};

struct KinematicMovementIntent {
    float deltaTime = 0;
    RunnerInputMovement runnerInputMovement;
    KinematicState state;

    KinematicMovementIntent() = default;
    KinematicMovementIntent(float deltaTime, const RunnerInputMovement& runnerInputMovement,
                            const KinematicState& state)
        : deltaTime(deltaTime), runnerInputMovement(runnerInputMovement), state(state) {}

    KinematicMovementIntent WithMovement(const KinematicState& movement) const {
        return {deltaTime, runnerInputMovement, movement};
    }
};

struct PhysicalMovementIntent {
    float deltaTime = 0;
    RunnerInputMovement runnerInput;
    PhysicState physicState;
    KinematicState kinematicState;

    PhysicalMovementIntent() = default;
    PhysicalMovementIntent(float deltaTime, const RunnerInputMovement& runnerInput, const PhysicState& state,
                           const KinematicState& kinematicState)
        : deltaTime(deltaTime), runnerInput(runnerInput), physicState(state), kinematicState(kinematicState) {}

    PhysicalMovementIntent WithMovement(const PhysicState& movement) const {
        return {deltaTime, runnerInput, movement, kinematicState};
    }
};

struct Motion {
    Engine::Vector3 delta;
    Engine::Vector3 direction;

    constexpr Motion() = default;
    constexpr Motion(const Engine::Vector3& delta, const Engine::Vector3& direction)
        : delta(delta), direction(direction) {}

    static const Motion Zero;
};
inline constexpr Motion Motion::Zero{Engine::Vector3(0, 0, 0), Engine::Vector3(0, 0, 1)};

}  // namespace Strova::Runner
