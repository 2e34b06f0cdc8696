#pragma once
// Input from a script, for tests and replays: a list of timed pointer and key
// events, a pointer recording (one sample per frame), and/or an autoplay
// script (AutoplayScript.h) whose steps it plays. Frames are counted from the
// first frame this provider samples (frame 0); event times are unscaled
// seconds since that frame. Several events in one frame apply in the order
// they were added, so a press and a release in one frame is a click.
//
//   auto script = std::make_unique<ScriptedInputProvider>();
//   script->Click(3, {540, 960}).KeyDown(5, KeyCode::Space);
//   Input::SetProvider(std::move(script));
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/AutoplayScript.h"
#include "engine/input/InputProvider.h"
#include "engine/input/PointerRecording.h"

namespace Engine {

class SceneObject;

// What an autoplay script asks of the game it plays. The program that runs
// the game answers (game states and channels belong to the framework, screen
// rectangles and cameras to the UI and render modules).
class AutoplayHost {
public:
    virtual ~AutoplayHost() = default;
    // The running game's state by name ("READY"); empty when it has none.
    virtual std::string_view GameState() { return {}; }
    // Starts counting the raises of the channel asset of that name; false,
    // with why, when there is none.
    virtual bool WatchChannel(std::string_view name, std::string& error) {
        error = "no channel '" + std::string(name) + "'";
        return false;
    }
    virtual int ChannelRaises(std::string_view name) {
        (void)name;
        return 0;
    }
    // Where a finger touches the object: its UI rectangle's centre, else its
    // position as the main camera sees it.
    virtual bool ScreenPointOf(const SceneObject& object, Vector2& out, std::string& error) = 0;
    virtual bool WorldToScreen(const Vector3& world, Vector2& out, std::string& error) = 0;
};

// The first object of the loaded scenes whose scene file gave it this id
// (active ones first).
SceneObject* FindObjectByFileId(std::string_view id);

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
    // Plays the script's steps; the host may be null for scripts that use no
    // game state, channel, object or world point. With a recording set too
    // (SetRecording), the recording drives the pointer and the script's
    // pointer steps only take their time: a replay of a scripted run.
    ScriptedInputProvider(AutoplayScript script, AutoplayHost* host);
    void SetRecording(PointerRecording recording, bool loop = false);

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
    // Every event applied, every script step done, and the recording (if any,
    // and not looping) played with its pointer let go.
    bool finished() const;
    const PointerRecording& recording() const { return recording_; }

    // The script from its first step again (a new level); a held pointer is
    // let go first.
    void RestartScript();
    bool hasScript() const { return hasScript_; }
    const AutoplayScript& script() const { return script_; }
    // Its end rule holds now (never without one).
    bool EndReached() const;
    // A step could not run or a wait timed out; the script stops there.
    bool scriptFailed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    void ApplyRecorded(InputFrame& frame, int index);
    // Where a list of steps is: the main steps, or a reaction's.
    struct Cursor {
        const std::vector<AutoplayStep>* steps = nullptr;
        size_t index = 0;
        bool started = false;
        double start = 0;
        int startFrame = 0;
        int frames = 0;
        int channelBaseline = 0;
        std::vector<Vector2> path;  // the running pointer step's points on the screen
        bool active() const { return steps && index < steps->size(); }
        bool InPointerStep() const;
    };
    void RunScript(InputFrame& frame, double now);
    void QueueReactions();
    // Runs the cursor's steps until one takes this frame; true when it did.
    bool RunSteps(Cursor& c, InputFrame& frame, double now);
    bool BeginStep(Cursor& c, const AutoplayStep& step);
    // True when the step is done in this frame.
    bool AdvanceStep(Cursor& c, const AutoplayStep& step, InputFrame& frame, double elapsed);
    bool Resolve(const AutoplayPoint& point, Vector2& out, std::string& error);
    void RunCall(const AutoplayStep& step);
    void Fail(const AutoplayStep& step, const std::string& why);
    void Pointer(InputFrame& frame, InputEvent::Kind kind, const Vector2& at);
    static Vector2 PathPoint(const std::vector<Vector2>& path, double t);
    ScriptedInputProvider& At(int frame, const InputEvent& event) { return Add({event, frame, -1.0}); }

    std::vector<Event> events_;
    std::vector<bool> applied_;
    size_t firstPending_ = 0;
    PointerRecording recording_;
    bool hasRecording_ = false;
    bool loop_ = false;
    int frame_ = 0;
    double startTime_ = 0;

    AutoplayScript script_;
    AutoplayHost* host_ = nullptr;
    bool hasScript_ = false;
    Cursor main_, reaction_;
    std::vector<size_t> queued_;              // reactions waiting to run, in order
    std::vector<int> reactionSeen_;           // raises of each reaction's channel already answered
    std::string lastState_;
    bool watching_ = false;
    int scriptFrames_ = 0;
    bool scriptPointerDown_ = false;
    bool restartPending_ = false;
    std::string failure_;
};

}  // namespace Engine
