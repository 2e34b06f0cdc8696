#pragma once
// What the input system knows about one frame, and the source that fills it.
// A provider runs once per frame in FramePhase::Input; it receives the frame
// with last frame's held buttons, held keys and pointer position carried over
// and the "went down / went up" edges cleared, and applies this frame's events.
#include <array>
#include <bitset>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace Engine {

struct ButtonState {
    bool down = false;  // went down in this frame
    bool held = false;  // pressed at the end of this frame
    bool up = false;    // went up in this frame
};

// One thing the pointer or the keyboard did.
struct InputEvent {
    enum class Kind { PointerMove, PointerDown, PointerUp, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    Vector2 position;  // pointer events
    int button = 0;    // PointerDown / PointerUp
    KeyCode key = KeyCode::None;
};

struct InputFrame {
    static constexpr int kButtons = 3;

    // Pixels, origin at the bottom left, y up.
    Vector2 pointerPosition;
    std::array<ButtonState, kButtons> buttons{};
    int touchCount = 0;
    std::bitset<kKeyCodeLimit> keysHeld, keysDown, keysUp;

    // Keeps what lasts (held state, position), clears the edges.
    void BeginNext();
    // A press while held and a release while not held change nothing, so a
    // press and a release in one frame give down and up without held.
    void PressButton(int button);
    void ReleaseButton(int button);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Pointer events move the pointer to their position first.
    void Apply(const InputEvent& event);
    // 1 while button 0 is down or held this frame, else 0 (single pointer).
    void CountPointerAsTouch();
};

class InputProvider {
public:
    virtual ~InputProvider() = default;
    virtual void Sample(InputFrame& frame) = 0;
};

}  // namespace Engine
