#include "engine/input/LiveInputProvider.h"

namespace Engine {

LiveInputProvider::LiveInputProvider() { queue_.reserve(64); }

void LiveInputProvider::PointerMoved(const Vector2& position) {
    queue_.push_back({Kind::Move, 0, position, KeyCode::None});
}
void LiveInputProvider::PointerPressed(int button, const Vector2& position) {
    queue_.push_back({Kind::Press, button, position, KeyCode::None});
}
void LiveInputProvider::PointerReleased(int button, const Vector2& position) {
    queue_.push_back({Kind::Release, button, position, KeyCode::None});
}
void LiveInputProvider::KeyPressed(KeyCode key) { queue_.push_back({Kind::KeyPress, 0, {}, key}); }
void LiveInputProvider::KeyReleased(KeyCode key) { queue_.push_back({Kind::KeyRelease, 0, {}, key}); }
void LiveInputProvider::SetTouchCount(int count) { touchCount_ = count < 0 ? -1 : count; }

void LiveInputProvider::Sample(InputFrame& frame) {
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Move: frame.pointerPosition = e.position; break;
            case Kind::Press:
                frame.pointerPosition = e.position;
                frame.PressButton(e.button);
                break;
            case Kind::Release:
                frame.pointerPosition = e.position;
                frame.ReleaseButton(e.button);
                break;
            case Kind::KeyPress: frame.PressKey(e.key); break;
            case Kind::KeyRelease: frame.ReleaseKey(e.key); break;
        }
    }
    queue_.clear();
    if (touchCount_ >= 0) frame.touchCount = touchCount_;
    else frame.CountPointerAsTouch();
}

}  // namespace Engine
