#pragma once
// One pointer sample: the phase of the primary button in a frame and where
// the pointer was, in screen pixels. Recordings store exactly this record.
#include <cstdint>

#include "engine/input/PointerRecording.h"
#include "engine/math/Vector2.h"

namespace Strova {

struct TouchState {
    enum class State : int32_t {
        UP = 0,        // not pressed, and not released in this frame
        DOWN = 1,      // went down in this frame
        TOUCHING = 2,  // held since an earlier frame
        RELEASED = 3,  // went up in this frame
    };

    struct Point2D {
        float x = 0;
        float y = 0;

        Point2D() = default;
        Point2D(float x_, float y_) : x(x_), y(y_) {}
        static Point2D FromVector2(const Engine::Vector2& v) { return {v.x, v.y}; }
        Engine::Vector2 ToVector2() const { return {x, y}; }
    };

    State state = State::UP;
    Point2D mousePosition;

    TouchState() = default;
    TouchState(const Engine::Vector2& position, State s) : state(s), mousePosition(Point2D::FromVector2(position)) {}

    // The sample of the current frame: went down, else held, else went up, else up.
    static TouchState FromInput();
    Engine::Vector2 GetMousePosition() const { return mousePosition.ToVector2(); }

    // The engine's pointer record has the same numbers and fields; recordings
    // are read and written through it.
    static TouchState FromPointer(const Engine::PointerState& p);
    Engine::PointerState ToPointer() const;

    friend bool operator==(const TouchState& a, const TouchState& b) {
        return a.state == b.state && a.mousePosition.x == b.mousePosition.x && a.mousePosition.y == b.mousePosition.y;
    }
};

}  // namespace Strova
