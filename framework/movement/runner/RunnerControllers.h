#pragma once
// Input controllers of a runner: once per frame they turn the shared touch
// into a RunnerInputMovement and store it in the executer on their object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "framework/input/TouchInputSystem.h"
#include "framework/movement/runner/MovementDrive.h"

namespace Strova::Runner {

namespace detail {
// The executer on the object, with a handle that notices its destruction.
struct InputTarget {
    Engine::Ref<Engine::Component> owner;
    IRunnerUserInputInterface* input = nullptr;

    static InputTarget Find(const Engine::Component& self);
    // A missing executer is a set-up error: it ends the step.
    void Send(const RunnerInputMovement& record) const;
};

RunnerInputMovement MakeRecord(const Engine::Vector2& delta, RunnerInputMovement::InteractionState state);
}  // namespace detail

// Sends the finger's movement of this frame, scaled by the asset's sensibility.
class RunnerController : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    Engine::Ref<TouchInputSystemSO> _input;

private:
    detail::InputTarget _runnerMovementExecuter;
};

// A virtual stick: its centre is placed where the touch begins and dragged
// along when the finger goes farther than _size; it sends the displacement
// from the centre, which stays while the finger rests.
class RunnerJoystickController : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    const Engine::Vector2& StartPosition() const { return _startPosition; }
    const Engine::Vector2& LastDelta() const { return _lastDelta; }

    Engine::Ref<TouchInputSystemSO> _input;
    float _deadZone = 0.1f;  // [0, 1]
    float _size = 0.1f;      // [0, 0.9]

private:
    detail::InputTarget _runnerMovementExecuter;
    Engine::Vector2 _startPosition;
    Engine::Vector2 _lastDelta;
};

}  // namespace Strova::Runner
