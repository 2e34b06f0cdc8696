#pragma once
// Input from the platform: the viewer calls these as its window reports mouse,
// touch and key events, and each frame takes everything queued since the last
// one, in order. With no viewer nothing is queued and the frame stays idle.
#include <vector>

#include "engine/input/InputProvider.h"

namespace Engine {

class LiveInputProvider final : public InputProvider {
public:
    LiveInputProvider();

    // Positions are pixels with the origin at the bottom left; the viewer
    // flips its window coordinates before calling.
    void PointerMoved(const Vector2& position);
    void PointerPressed(int button, const Vector2& position);
    void PointerReleased(int button, const Vector2& position);
    void KeyPressed(KeyCode key);
    void KeyReleased(KeyCode key);
    // Fingers on the screen, when the platform knows it; otherwise the
    // primary button counts as one touch.
    void SetTouchCount(int count);

    void Sample(InputFrame& frame) override;

private:
    std::vector<InputEvent> queue_;
    int touchCount_ = -1;  // -1: derive from the primary button
};

}  // namespace Engine
