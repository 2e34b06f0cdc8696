/*
 * Keeps the start, previous and current pixel positions of a touch and computes movements from
 * their differences when asked. Two components can feed the asset: one builds a TouchState and
 * passes it through Tick, the other writes the positions directly. Readers see the movement
 * between the last two samples, so what they get depends on whether the feeder has already run in
 * that frame.
 */
#include "framework/input/TouchInputSystem.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace Strova {

namespace {
// Subtract first, then divide each component by the screen size as floats.
Engine::Vector2 PerScreen(float dx, float dy) {
    // On a 1080 by 1920 screen a movement of (108, 192) pixels gives (0.1, 0.1).
    return {dx / static_cast<float>(Engine::Screen::width()), dy / static_cast<float>(Engine::Screen::height())};
}

Engine::Vector2 PointerPosition() {
    const Engine::Vector3 p = Engine::Input::mousePosition();
    return {p.x, p.y};
}
}  // namespace

Engine::Vector2 TouchInputSystemSO::ScreenDelta() const {
    return PerScreen(currentMousePosition_.x - lastMousePosition_.x, currentMousePosition_.y - lastMousePosition_.y);
}

// Normalised after the division by the screen size, so it differs from the pixel direction unless
// the screen is square: at 1080 by 1920, (108, 108) pixels become about (0.1, 0.056) and then
// (0.87, 0.49).
Engine::Vector2 TouchInputSystemSO::Direction() const {
    const Engine::Vector2 d = ScreenDelta();
    const float length = d.magnitude();
    return length > 1e-5f ? d / length : Engine::Vector2();
}

Engine::Vector3 TouchInputSystemSO::DeltaSinceStartTouch() const {
    const Engine::Vector2 d =
        PerScreen(currentMousePosition_.x - startMousePosition_.x, currentMousePosition_.y - startMousePosition_.y);
    return {d.x, d.y, 0.0f};
}

// In pixels, unlike DeltaSinceStartTouch.
Engine::Vector3 TouchInputSystemSO::RealDeltaSinceStartTouch() const {
    return {currentMousePosition_.x - startMousePosition_.x, currentMousePosition_.y - startMousePosition_.y, 0.0f};
}

Engine::Vector2 TouchInputSystemSO::ToScreenPosition(const Engine::Vector2& position) {
    return PerScreen(position.x, position.y);
}

// DOWN at (100, 200) and then TOUCHING at (130, 200) leave start and last at x = 100 and current
// at 130, a movement of 30 pixels.
void TouchInputSystemSO::Tick(TouchState touchState) {
    const Engine::Vector2 p = touchState.GetMousePosition();
    switch (touchState.state) {
        case TouchState::State::UP:
            // The start stays: DeltaSinceStartTouch is not zero between touches.
            currentMousePosition_ = {};
            lastMousePosition_ = {};
            break;
        case TouchState::State::DOWN:
            // All three meet at the press point, so the first frame shows no jump from the zeroes
            // left by UP.
            startMousePosition_ = currentMousePosition_ = lastMousePosition_ = p;
            break;
        case TouchState::State::TOUCHING:
            // Must come before the new position is stored; the other way round both would be equal
            // and the movement zero.
            lastMousePosition_ = currentMousePosition_;
            currentMousePosition_ = p;
            break;
        case TouchState::State::RELEASED:
            // Nothing moves, so the release frame repeats the last movement.
            break;
    }
    // Kept for each phase, so FrameState has the release position even though the positions above
    // ignore it.
    frameState_ = touchState;
}

void TouchInputSystemSO::TouchInputManager::OnCreate() { Engine::Input::Install(); }

void TouchInputSystemSO::TouchInputManager::OnUpdate() {
    using Engine::Input;
    TouchInputSystemSO& system = *touchInputSystem;
    // The press is tested before the held button, so a frame that reports both still sets a new
    // start.
    if (Input::GetMouseButtonDown(0)) {
        system.startMousePosition_ = system.currentMousePosition_ = system.lastMousePosition_ = PointerPosition();
    } else if (Input::GetMouseButton(0)) {
        system.lastMousePosition_ = system.currentMousePosition_;
        system.currentMousePosition_ = PointerPosition();
    } else if (Input::GetMouseButtonUp(0)) {
        // Idle frames match no branch, so these zeroes stand until the next press.
        system.currentMousePosition_ = {};
        system.lastMousePosition_ = {};
    }
}

void TouchInputManager::OnCreate() { Engine::Input::Install(); }

void TouchInputManager::OnUpdate() { touchInputSystem->Tick(TouchState::FromInput()); }

}  // namespace Strova
