/*
 * Turns touch input into movement records and sends them to the input receiver found on the
 * controller's own object at creation. One controller sends the frame's scaled screen delta; the
 * joystick sends the displacement from a movable origin. Both build records through MakeRecord and
 * deliver them through InputTarget, so OnCreate has to run before the first update.
 */
#include "framework/movement/runner/RunnerControllers.h"

#include "engine/core/Time.h"

namespace Strova::Runner {

using Interaction = RunnerInputMovement::InteractionState;
using TouchPhase = TouchState::State;

// The interface has no lifetime of its own to check, so the cast also finds the component behind
// it; with no receiver the cast gives null.
detail::InputTarget detail::InputTarget::Find(const Engine::Component& self) {
    auto* input = self.GetComponent<IRunnerUserInputInterface>();
    return {dynamic_cast<Engine::Component*>(input), input};
}

void detail::InputTarget::Send(const RunnerInputMovement& record) const {
    // The check comes first because the plain interface pointer cannot tell that its component was
    // destroyed.
    if (!owner.IsAlive()) throw Engine::MissingReferenceError("Strova::Runner::IRunnerUserInputInterface");
    input->SetInput(record);
}

RunnerInputMovement detail::MakeRecord(const Engine::Vector2& delta, Interaction state) {
    const float length = delta.magnitude();
    // A delta of (3, 4) gives the direction (0.6, 0.8); a near-zero one gives zero instead of a
    // division by zero.
    const Engine::Vector2 direction = length > 1e-5f ? delta / length : Engine::Vector2();
    // The frame count widened with its sign.
    const auto frame = static_cast<uint64_t>(static_cast<int64_t>(Engine::Time::frameCount()));
    return {Engine::Vector3(delta.x, delta.y, 0), Engine::Vector3(direction.x, direction.y, 0), state, frame};
}

void RunnerController::OnCreate() { _runnerMovementExecuter = detail::InputTarget::Find(*this); }

void RunnerController::OnUpdate() {
    const TouchInputSystemSO& input = *_input;
    Interaction state = Interaction::RELEASED;
    switch (input.FrameState().state) {
        case TouchPhase::DOWN: state = Interaction::PRESS; break;
        case TouchPhase::TOUCHING: state = Interaction::PRESSING; break;
        case TouchPhase::UP:
        case TouchPhase::RELEASED: state = Interaction::RELEASED; break;
    }
    _runnerMovementExecuter.Send(detail::MakeRecord(input.ScreenDelta() * input.sensibility, state));
}

void RunnerJoystickController::OnCreate() { _runnerMovementExecuter = detail::InputTarget::Find(*this); }

void RunnerJoystickController::OnUpdate() {
    const TouchInputSystemSO& input = *_input;
    switch (input.FrameState().state) {
        case TouchPhase::TOUCHING: {
            // The record carries the displacement measured in the previous frame.
            _runnerMovementExecuter.Send(detail::MakeRecord(_lastDelta, Interaction::PRESSING));
            const Engine::Vector2 d = TouchInputSystemSO::ToScreenPosition(input.currentMousePosition()) - _startPosition;
            const float length = d.magnitude();
            // Returning here leaves _lastDelta and the origin as they were.
            if (length < _deadZone) return;
            _lastDelta = d;
            if (length > _size) {
                const Engine::Vector2 unit = length > 1e-5f ? d / length : Engine::Vector2();
                // Pulls the origin after the touch so that it trails by _size at most: with a size
                // of 0.2 and a length of 0.5 it moves 0.3.
                _startPosition += unit * (length - _size);
            }
            break;
        }
        case TouchPhase::DOWN:
            // Clears the last drag's displacement, which the first TOUCHING frame would otherwise
            // send.
            _lastDelta = Engine::Vector2();
            _startPosition = TouchInputSystemSO::ToScreenPosition(input.TouchPosition());
            break;
        case TouchPhase::UP:
        case TouchPhase::RELEASED:
            _runnerMovementExecuter.Send(detail::MakeRecord(Engine::Vector2(), Interaction::RELEASED));
            break;
    }
}

}  // namespace Strova::Runner
