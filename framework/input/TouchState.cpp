/*
 * Builds a touch sample from the live primary button and converts samples to and from the engine's
 * pointer record.
 */
#include "framework/input/TouchState.h"

#include "engine/input/Input.h"

namespace Strova {

TouchState TouchState::FromInput() {
    using Engine::Input;
    State s = State::UP;
    if (Input::GetMouseButtonDown(0)) s = State::DOWN;
    else if (Input::GetMouseButton(0)) s = State::TOUCHING;
    else if (Input::GetMouseButtonUp(0)) s = State::RELEASED;
    // The position is read in every phase, including UP.
    const Engine::Vector3 p = Input::mousePosition();
    return TouchState({p.x, p.y}, s);
}

TouchState TouchState::FromPointer(const Engine::PointerState& p) {
    // Converted by number, as in ToPointer, so both enums must keep equal values.
    return TouchState(p.position, static_cast<State>(p.phase));
}

Engine::PointerState TouchState::ToPointer() const {
    Engine::PointerState p;
    p.phase = static_cast<Engine::PointerPhase>(state);
    p.position = GetMousePosition();
    return p;
}

}  // namespace Strova
