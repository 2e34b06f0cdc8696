/*
 * Buffers platform events in arrival order and replays them into the frame when sampled, so
 * several events between two frames all take effect.
 */
#include "engine/input/LiveInputProvider.h"

namespace Engine {

LiveInputProvider::LiveInputProvider() { queue_.reserve(64); }

using Kind = InputEvent::Kind;

void LiveInputProvider::PointerMoved(const Vector2& position) { queue_.push_back({Kind::PointerMove, position}); }
void LiveInputProvider::PointerPressed(int button, const Vector2& position) {
    queue_.push_back({Kind::PointerDown, position, button});
}
void LiveInputProvider::PointerReleased(int button, const Vector2& position) {
    queue_.push_back({Kind::PointerUp, position, button});
}
void LiveInputProvider::KeyPressed(KeyCode key) { queue_.push_back({Kind::KeyDown, {}, 0, key}); }
void LiveInputProvider::KeyReleased(KeyCode key) { queue_.push_back({Kind::KeyUp, {}, 0, key}); }
void LiveInputProvider::SetTouchCount(int count) { touchCount_ = count < 0 ? -1 : count; }

void LiveInputProvider::Sample(InputFrame& frame) {
    for (const InputEvent& e : queue_) frame.Apply(e);
    // Clearing keeps the vector's capacity, and without it the same events would be applied again
    // next frame.
    queue_.clear();
    // A reported count stays in force for later frames until a negative one returns to deriving
    // it.
    if (touchCount_ >= 0) frame.touchCount = touchCount_;
    else frame.CountPointerAsTouch();
}

}  // namespace Engine
