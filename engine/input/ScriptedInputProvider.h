#pragma once
// Input from a script, for tests and replays: a list of timed pointer and key
// events, and/or a pointer recording (one sample per frame). Frames are
// counted from the first frame this provider samples (frame 0); event times
// are unscaled seconds since that frame. Several events in one frame apply in
// the order they were added, so a press and a release in one frame is a click.
//
//   auto script = std::make_unique<ScriptedInputProvider>();
//   script->Click(3, {540, 960}).KeyDown(5, KeyCode::Space);
//   Input::SetProvider(std::move(script));
#include <cstdint>
#include <vector>

#include "engine/input/InputProvider.h"
#include "engine/input/PointerRecording.h"

namespace Engine {

class ScriptedInputProvider final : public InputProvider {
public:
    struct Event {
        InputEvent event;
        int frame = 0;       // used when time is negative
        double time = -1.0;  // seconds since frame 0; >= 0 selects timing by time
    };

    ScriptedInputProvider() = default;
    // Recorded frame k drives frame k. A Down directly followed by an Up (or
    // by another Down) was a press and release within one frame and is played
    // so. After the end the pointer is released (if it was held) and stays up,
    // unless `loop` starts the recording over.
    explicit ScriptedInputProvider(PointerRecording recording, bool loop = false);

    ScriptedInputProvider& Add(const Event& event);
    ScriptedInputProvider& PointerDown(int frame, const Vector2& position, int button = 0);
    ScriptedInputProvider& PointerUp(int frame, const Vector2& position, int button = 0);
    ScriptedInputProvider& PointerMove(int frame, const Vector2& position);
    // Down and up in the same frame.
    ScriptedInputProvider& Click(int frame, const Vector2& position, int button = 0);
    ScriptedInputProvider& KeyDown(int frame, KeyCode key);
    ScriptedInputProvider& KeyUp(int frame, KeyCode key);
    // Down in `frame`, up in the next one.
    ScriptedInputProvider& KeyPress(int frame, KeyCode key);

    void Sample(InputFrame& frame) override;

    // Frames sampled so far.
    int framesSampled() const { return frame_; }
    // Every event applied, and the recording (if any, and not looping) played
    // with its pointer let go.
    bool finished() const;
    const PointerRecording& recording() const { return recording_; }

private:
    void ApplyRecorded(InputFrame& frame, int index);
    ScriptedInputProvider& At(int frame, const InputEvent& event) { return Add({event, frame, -1.0}); }

    std::vector<Event> events_;
    std::vector<bool> applied_;
    size_t firstPending_ = 0;
    PointerRecording recording_;
    bool hasRecording_ = false;
    bool loop_ = false;
    int frame_ = 0;
    double startTime_ = 0;
};

}  // namespace Engine
