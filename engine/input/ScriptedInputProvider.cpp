#include "engine/input/ScriptedInputProvider.h"

#include "engine/core/Time.h"

namespace Engine {

ScriptedInputProvider::ScriptedInputProvider(PointerRecording recording, bool loop)
    : recording_(std::move(recording)), hasRecording_(true), loop_(loop) {}

ScriptedInputProvider& ScriptedInputProvider::Add(const Event& event) {
    events_.push_back(event);
    applied_.push_back(false);
    return *this;
}

using Kind = InputEvent::Kind;

ScriptedInputProvider& ScriptedInputProvider::PointerDown(int frame, const Vector2& position, int button) {
    return At(frame, {Kind::PointerDown, position, button});
}
ScriptedInputProvider& ScriptedInputProvider::PointerUp(int frame, const Vector2& position, int button) {
    return At(frame, {Kind::PointerUp, position, button});
}
ScriptedInputProvider& ScriptedInputProvider::PointerMove(int frame, const Vector2& position) {
    return At(frame, {Kind::PointerMove, position});
}
ScriptedInputProvider& ScriptedInputProvider::Click(int frame, const Vector2& position, int button) {
    PointerDown(frame, position, button);
    return PointerUp(frame, position, button);
}
ScriptedInputProvider& ScriptedInputProvider::KeyDown(int frame, KeyCode key) {
    return At(frame, {Kind::KeyDown, {}, 0, key});
}
ScriptedInputProvider& ScriptedInputProvider::KeyUp(int frame, KeyCode key) { return At(frame, {Kind::KeyUp, {}, 0, key}); }
ScriptedInputProvider& ScriptedInputProvider::KeyPress(int frame, KeyCode key) {
    KeyDown(frame, key);
    return KeyUp(frame + 1, key);
}

bool ScriptedInputProvider::finished() const {
    if (firstPending_ < events_.size()) return false;
    if (!hasRecording_) return true;
    // One frame past the end, in which a held pointer is let go.
    return !loop_ && frame_ > static_cast<int>(recording_.frames.size());
}

void ScriptedInputProvider::ApplyRecorded(InputFrame& frame, int index) {
    const auto& frames = recording_.frames;
    ButtonState& b = frame.buttons[0];
    const int n = static_cast<int>(frames.size());
    if (n == 0 || (!loop_ && index >= n)) {
        // Past the end: let go of a held pointer once, then stay up.
        if (b.held) {
            b.held = false;
            b.up = true;
        }
        return;
    }
    const PointerState& s = frames[index % n];
    frame.pointerPosition = s.position;
    // The recorded phase is reproduced exactly, whatever the previous frame
    // held, so that sampling this frame gives back the recorded sample.
    b = {};
    switch (s.phase) {
        case PointerPhase::Up: break;
        case PointerPhase::Down: {
            b.down = true;
            const bool hasNext = loop_ || index + 1 < n;
            const PointerPhase next = hasNext ? frames[(index + 1) % n].phase : PointerPhase::Held;
            const bool continues = next == PointerPhase::Held || next == PointerPhase::Released;
            b.held = continues;
            b.up = !continues;
            break;
        }
        case PointerPhase::Held: b.held = true; break;
        case PointerPhase::Released: b.up = true; break;
    }
}

void ScriptedInputProvider::Sample(InputFrame& frame) {
    const double now = Time::unscaledTime();
    if (frame_ == 0) startTime_ = now;
    const double elapsed = now - startTime_;
    if (hasRecording_) ApplyRecorded(frame, frame_);
    for (size_t i = firstPending_; i < events_.size(); ++i) {
        if (applied_[i]) continue;
        const Event& e = events_[i];
        const bool due = e.time >= 0 ? elapsed + 1e-9 >= e.time : e.frame <= frame_;
        if (!due) continue;
        applied_[i] = true;
        frame.Apply(e.event);
    }
    while (firstPending_ < events_.size() && applied_[firstPending_]) ++firstPending_;
    frame.CountPointerAsTouch();
    ++frame_;
}

}  // namespace Engine
