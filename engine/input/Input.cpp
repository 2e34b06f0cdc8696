/*
 * Answers input queries from one shared frame of pointer, button and key state. A system object,
 * created on first use, owns that frame, the live provider and an optional custom one; in the
 * input phase it clears the frame's edge flags and has the provider in charge write into it. The
 * static queries only read the frame, so its values start changing once the system has joined an
 * application's loop.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/LiveInputProvider.h"

namespace Engine {

namespace {

// Samples the provider once per frame; the run's end resets everything so the
// next application starts from an idle pointer and the live provider.
class InputSystem final : public FrameSystem {
public:
    InputFrame frame;
    LiveInputProvider live;
    std::unique_ptr<InputProvider> custom;

    // The custom provider wins while one is set. The pointer stays owned by this system and
    // dangles once SetProvider or OnQuit drops that provider.
    InputProvider* provider() { return custom ? custom.get() : static_cast<InputProvider*>(&live); }

    // Does nothing without a current application or when this system is already in its loop, so
    // repeated calls add it once.
    void Install() {
        if (Application* app = Application::Current(); app && !app->HasSystem(this)) app->AddSystem(this);
    }

    void OnPhase(FramePhase phase, float) override {
        if (phase != FramePhase::Input) return;
        // Must come before Sample: pressing and releasing only set edges, so last frame's down
        // would otherwise be reported again.
        frame.BeginNext();
        provider()->Sample(frame);
    }
    uint32_t Phases() const override { return PhaseBit(FramePhase::Input); }
    // Input comes before everything else that runs in this phase.
    int Order() const override { return -1000; }
    void OnQuit() override {
        custom.reset();
        live = LiveInputProvider();
        frame = InputFrame();
    }
};

InputSystem& System() {
    // Never destroyed: applications in static storage may quit after it.
    static InputSystem* system = new InputSystem();
    return *system;
}

// Callers test this before indexing the button array, so a bad number logs an error and reads as
// not pressed.
bool ValidButton(int button) {
    if (button >= 0 && button < InputFrame::kButtons) return true;
    Log::Error("Input: pointer button " + std::to_string(button) + " does not exist; use 0 (primary), 1 or 2");
    return false;
}

int KeyIndex(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeLimit ? k : -1;
}

// Mouse0..Mouse2 name the pointer buttons.
int MouseButtonOf(KeyCode key) {
    // Mouse0 is 323, so Mouse1 (324) gives 1, while 326 gives 3 and is refused.
    const int k = static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
    return k >= 0 && k < InputFrame::kButtons ? k : -1;
}

}  // namespace

const InputFrame& Input::current() { return System().frame; }

bool Input::GetMouseButton(int button) { return ValidButton(button) && current().buttons[button].held; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && current().buttons[button].down; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && current().buttons[button].up; }
Vector3 Input::mousePosition() { return Vector3(current().pointerPosition); }
int Input::touchCount() { return current().touchCount; }

bool Input::GetKey(KeyCode key) {
    // Pointer events set button states and no key bits, so mouse codes have to be answered from
    // the buttons.
    if (const int b = MouseButtonOf(key); b >= 0) return current().buttons[b].held;
    const int k = KeyIndex(key);
    return k >= 0 && current().keysHeld[static_cast<size_t>(k)];
}
bool Input::GetKeyDown(KeyCode key) {
    if (const int b = MouseButtonOf(key); b >= 0) return current().buttons[b].down;
    const int k = KeyIndex(key);
    return k >= 0 && current().keysDown[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode key) {
    if (const int b = MouseButtonOf(key); b >= 0) return current().buttons[b].up;
    const int k = KeyIndex(key);
    return k >= 0 && current().keysUp[static_cast<size_t>(k)];
}

bool Input::anyKey() {
    const InputFrame& f = current();
    for (const auto& b : f.buttons)
        if (b.held) return true;
    return f.keysHeld.any();
}
bool Input::anyKeyDown() {
    const InputFrame& f = current();
    for (const auto& b : f.buttons)
        if (b.down) return true;
    return f.keysDown.any();
}

void Input::SetProvider(std::unique_ptr<InputProvider> provider) {
    // Destroys the previous custom provider at once, even when there is no application to join.
    System().custom = std::move(provider);
    System().Install();
}
InputProvider* Input::provider() { return System().provider(); }
LiveInputProvider& Input::live() { return System().live; }
void Input::Install() { System().Install(); }

}  // namespace Engine
