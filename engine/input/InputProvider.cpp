/*
 * Turns single events into consistent per-frame state: held flags carry over between frames, while
 * down and up edges mark the frame in which a held flag changed. Numbers outside the button or key
 * range are dropped silently before any array or bit set is indexed.
 */
#include "engine/input/InputProvider.h"

namespace Engine {

namespace {
bool ValidKey(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeLimit;
}
}  // namespace

void InputFrame::BeginNext() {
    for (auto& b : buttons) b.down = b.up = false;
    keysDown.reset();
    keysUp.reset();
}

void InputFrame::PressButton(int button) {
    if (button < 0 || button >= kButtons) return;
    ButtonState& b = buttons[button];
    // A repeated press of a held button ends here, so it cannot raise a second down edge.
    if (b.held) return;
    b.down = true;
    b.held = true;
}

void InputFrame::ReleaseButton(int button) {
    if (button < 0 || button >= kButtons) return;
    ButtonState& b = buttons[button];
    if (!b.held) return;
    b.up = true;
    b.held = false;
}

void InputFrame::PressKey(KeyCode key) {
    if (!ValidKey(key)) return;
    const auto k = static_cast<size_t>(key);
    if (keysHeld[k]) return;
    keysDown[k] = true;
    keysHeld[k] = true;
}

void InputFrame::ReleaseKey(KeyCode key) {
    if (!ValidKey(key)) return;
    const auto k = static_cast<size_t>(key);
    if (!keysHeld[k]) return;
    keysUp[k] = true;
    keysHeld[k] = false;
}

void InputFrame::Apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
        case Kind::PointerMove: pointerPosition = e.position; break;
        case Kind::PointerDown:
            pointerPosition = e.position;
            PressButton(e.button);
            break;
        case Kind::PointerUp:
            pointerPosition = e.position;
            ReleaseButton(e.button);
            break;
        case Kind::KeyDown: PressKey(e.key); break;
        case Kind::KeyUp: ReleaseKey(e.key); break;
    }
}

// Testing down as well as held lets a press and release within one frame, which leaves held false,
// still count as a touch.
void InputFrame::CountPointerAsTouch() { touchCount = (buttons[0].down || buttons[0].held) ? 1 : 0; }

}  // namespace Engine
