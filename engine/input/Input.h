#pragma once
// What the pointer and the keys did in this frame. The input system samples
// its provider once per frame, in FramePhase::Input, before any OnStart or
// OnUpdate, so every component of a frame sees the same values.
//
// Pointer buttons: 0 primary (the touch), 1 secondary, 2 middle. Positions are
// pixels with the origin at the bottom left, y up.
#include <memory>

#include "engine/input/InputProvider.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PointerRecording.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Input {
public:
    static bool GetMouseButton(int button);      // pressed at the end of this frame
    static bool GetMouseButtonDown(int button);  // went down in this frame
    static bool GetMouseButtonUp(int button);    // went up in this frame
    // z is always 0.
    static Vector3 mousePosition();
    static int touchCount();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();      // a key or button is held
    static bool anyKeyDown();  // a key or button went down in this frame

    // The primary pointer's phase this frame, as a recorder stores it.
    static PointerState pointerState() { return PointerStateOf(current()); }
    static const InputFrame& current();

    // Replaces the source of input (null: the live provider, which reports
    // nothing until a viewer feeds it) and joins the current application's
    // frame loop. The provider is kept until replaced or the run ends.
    static void SetProvider(std::unique_ptr<InputProvider> provider);
    static InputProvider* provider();
    // The default provider the viewer feeds.
    static class LiveInputProvider& live();
    // Joins the current application's frame loop without changing the
    // provider; modules that read input call it when they start.
    static void Install();
};

}  // namespace Engine
