/*
 * Produces input from stored sources in place of a viewer. Each Sample writes the recorded pointer
 * frame first, then scheduled events that are due, then the autoplay script's actions, so later
 * sources act on top of earlier ones. The script moves a main cursor and a reaction cursor through
 * step lists: RunSteps begins a step, advances it once per frame and goes on when it is done. The
 * host answers for game state, channels and screen positions, and steps that need it fail without
 * one. A failure halts the script until it is restarted.
 */
#include "engine/input/ScriptedInputProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/DataAsset.h"
#include "engine/core/Guard.h"
#include "engine/core/RunStats.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

ScriptedInputProvider::ScriptedInputProvider(PointerRecording recording, bool loop)
    : recording_(std::move(recording)), hasRecording_(true), loop_(loop) {}

ScriptedInputProvider::ScriptedInputProvider(AutoplayScript script, AutoplayHost* host)
    : script_(std::move(script)), host_(host), hasScript_(true) {}

void ScriptedInputProvider::SetRecording(PointerRecording recording, bool loop) {
    recording_ = std::move(recording);
    hasRecording_ = true;
    loop_ = loop;
}

// The first active match wins over an inactive one, even if the inactive one comes earlier in the
// scenes. Objects being destroyed are skipped, and the result is null if nothing matches.
SceneObject* FindObjectByFileId(std::string_view id) {
    SceneObject* inactive = nullptr;
    SceneObject* found = nullptr;
    Scenes::ForEachLoaded([&](Scene& s) {
        for (const auto& o : s.objects()) {
            if (found || !o || o->IsDestroying() || o->fileId() != id) continue;
            if (o->activeInHierarchy()) found = o.get();
            else if (!inactive) inactive = o.get();
        }
    });
    return found ? found : inactive;
}

// Both lists grow together, because applied_[i] is the done flag of events_[i]. Events need not be
// added in time order.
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
    // Both events fall on one frame and are applied in the order added, so the press must be added
    // first. The frame then shows down and up without held.
    PointerDown(frame, position, button);
    return PointerUp(frame, position, button);
}
ScriptedInputProvider& ScriptedInputProvider::KeyDown(int frame, KeyCode key) {
    return At(frame, {Kind::KeyDown, {}, 0, key});
}
ScriptedInputProvider& ScriptedInputProvider::KeyUp(int frame, KeyCode key) { return At(frame, {Kind::KeyUp, {}, 0, key}); }
ScriptedInputProvider& ScriptedInputProvider::KeyPress(int frame, KeyCode key) {
    // Released one frame later, so the key reads as held for one frame, unlike the button in
    // Click.
    KeyDown(frame, key);
    return KeyUp(frame + 1, key);
}

// True once every source has run out. With 3 recorded frames, indexes 0 to 2 play, index 3 lets go
// of the pointer, and frame_ then stands at 4, which is greater than 3. A looping recording never
// finishes.
bool ScriptedInputProvider::finished() const {
    if (firstPending_ < events_.size()) return false;
    // A failed script counts as finished, since its remaining steps will not run.
    if (hasScript_ && (main_.active() || reaction_.active() || !queued_.empty()) && failure_.empty()) return false;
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
    // The remainder only matters when looping; without a loop, an index past the end has already
    // returned.
    const PointerState& s = frames[index % n];
    frame.pointerPosition = s.position;
    // The recorded phase is reproduced exactly, whatever the previous frame
    // held, so that sampling this frame gives back the recorded sample.
    b = {};
    switch (s.phase) {
        case PointerPhase::Up: break;
        case PointerPhase::Down: {
            b.down = true;
            // A recorded Down does not say whether the pointer also went up in that frame, so the
            // next sample decides. Down then Held keeps the button held; Down then Up means both
            // happened in one frame, giving down and up without held. A final Down without a loop
            // is taken as held, and the frame past the end releases it.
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
    const double now = Time::unscaledTimeAsDouble();
    // Times of scheduled events count from the first sampled frame, not from the start of the
    // application.
    if (frame_ == 0) startTime_ = now;
    const double elapsed = now - startTime_;
    if (hasRecording_) ApplyRecorded(frame, frame_);
    // Later events may be due before earlier ones, so the scan covers everything from
    // firstPending_ on. That index only moves past an unbroken run of applied events, which keeps
    // finished ones from being scanned again.
    for (size_t i = firstPending_; i < events_.size(); ++i) {
        if (applied_[i]) continue;
        const Event& e = events_[i];
        // A time of zero or more takes priority over the frame number. Comparing frames with <=
        // means an event added after its frame has passed still fires at the next sample.
        const bool due = e.time >= 0 ? elapsed + 1e-9 >= e.time : e.frame <= frame_;
        if (!due) continue;
        applied_[i] = true;
        frame.Apply(e.event);
    }
    while (firstPending_ < events_.size() && applied_[firstPending_]) ++firstPending_;
    if (hasScript_) RunScript(frame, now);
    // Comes last because it reads button 0, which any of the three sources may have changed.
    frame.CountPointerAsTouch();
    ++frame_;
}

// ---------------------------------------------------------------- scripts

using StepKind = AutoplayStep::Kind;

namespace {
// Frame times add up in floats; a microsecond keeps "after 3 frames of
// 1/60 s" from missing 0.05 s by a rounding.
constexpr double kTimeSlack = 1e-6;

bool IsPointerStep(StepKind k) {
    return k == StepKind::Tap || k == StepKind::Swipe || k == StepKind::Hold || k == StepKind::Drag;
}
bool Holds(const std::vector<std::string>& states, std::string_view state) {
    return !state.empty() && std::find(states.begin(), states.end(), state) != states.end();
}
}  // namespace

// Only sets a flag; the next sample does the work, since letting go of a pressed pointer needs a
// frame to write to.
void ScriptedInputProvider::RestartScript() { restartPending_ = true; }

bool ScriptedInputProvider::EndReached() const {
    const AutoplayEnd& end = script_.end;
    switch (end.kind) {
        case AutoplayEnd::Kind::None: return false;
        case AutoplayEnd::Kind::State: return host_ && Holds(end.states, host_->GameState());
        case AutoplayEnd::Kind::Frames: return scriptFrames_ >= end.frames;
        // A stat that has not been recorded does not end the run, even if the target is zero or
        // less.
        case AutoplayEnd::Kind::Stat: return RunStats::Has(end.stat) && RunStats::Get(end.stat) >= end.reaches;
    }
    return false;
}

void ScriptedInputProvider::Fail(const AutoplayStep& step, const std::string& why) {
    failure_ = script_.file + ": " + step.where + ": " + Describe(step) + ": " + why;
}

// A replay's pointer comes from the recording; the script's steps then only
// keep their time, so waits and calls fall on the same frames.
void ScriptedInputProvider::Pointer(InputFrame& frame, InputEvent::Kind kind, const Vector2& at) {
    // Tracked during a replay too, although no event is applied then; a restart reads it to decide
    // on a release.
    if (kind == InputEvent::Kind::PointerDown) scriptPointerDown_ = true;
    if (kind == InputEvent::Kind::PointerUp) scriptPointerDown_ = false;
    if (hasRecording_) return;
    frame.Apply({kind, at, 0});
}

// False between two pointer steps, because the next one has not started yet, and that gap is where
// a waiting reaction can cut in.
bool ScriptedInputProvider::Cursor::InPointerStep() const {
    return active() && started && IsPointerStep((*steps)[index].kind);
}

// Channel raises and state entries since the last frame queue their reactions.
void ScriptedInputProvider::QueueReactions() {
    if (script_.on.empty()) return;
    // Watching starts on the first script frame. The raise counts read here are the baseline, so
    // earlier raises get no reaction.
    if (!watching_) {
        watching_ = true;
        reactionSeen_.assign(script_.on.size(), 0);
        for (size_t i = 0; i < script_.on.size(); ++i) {
            const AutoplayReaction& r = script_.on[i];
            if (r.channel.empty()) continue;
            std::string error;
            if (!host_ || !host_->WatchChannel(r.channel, error)) {
                failure_ = script_.file + ": /on/" + std::to_string(i) + ": " +
                           (host_ ? error : "nothing answers for channels");
                return;
            }
            reactionSeen_[i] = host_->ChannelRaises(r.channel);
        }
    }
    const std::string_view state = host_ ? host_->GameState() : std::string_view();
    // A state counts as entered only in the frame where it differs from the last one seen, so
    // staying in it queues nothing more.
    const bool entered = state != lastState_;
    lastState_ = std::string(state);
    for (size_t i = 0; i < script_.on.size(); ++i) {
        const AutoplayReaction& r = script_.on[i];
        if (!r.channel.empty()) {
            const int raises = host_->ChannelRaises(r.channel);
            // Queues one reaction per raise: a count going from 2 to 5 since the last frame queues
            // it three times.
            for (; reactionSeen_[i] < raises; ++reactionSeen_[i]) queued_.push_back(i);
        } else if (entered && Holds(r.states, state)) {
            queued_.push_back(i);
        }
    }
}

void ScriptedInputProvider::RunScript(InputFrame& frame, double now) {
    // Cursors point into the step lists of script_, so those lists must not be replaced or resized
    // while a cursor is in use.
    if (!main_.steps) main_.steps = &script_.steps;
    if (restartPending_) {
        restartPending_ = false;
        // Without this release the button would stay held, and the first press of the new run
        // would be ignored because PressButton skips held buttons.
        if (scriptPointerDown_) Pointer(frame, InputEvent::Kind::PointerUp, frame.pointerPosition);
        main_ = Cursor{};
        main_.steps = &script_.steps;
        reaction_ = Cursor{};
        queued_.clear();
        // Raises before the restart are not answered again.
        for (size_t i = 0; i < script_.on.size() && watching_ && host_; ++i)
            if (!script_.on[i].channel.empty()) reactionSeen_[i] = host_->ChannelRaises(script_.on[i].channel);
        // Forgetting the last state lets the state the game is in at the restart trigger its
        // reactions again.
        lastState_.clear();
        scriptFrames_ = 0;
        failure_.clear();
    }
    // Counted before any step runs, so the first script frame is 1, and counting goes on after the
    // steps are done or have failed.
    ++scriptFrames_;
    if (!failure_.empty()) return;
    QueueReactions();
    // One finger: a reaction waits for a main pointer step to finish, and the
    // main steps wait while reactions run (their clocks keep going).
    while (failure_.empty()) {
        if (!reaction_.active() && !queued_.empty() && !main_.InPointerStep()) {
            reaction_ = Cursor{};
            reaction_.steps = &script_.on[queued_.front()].steps;
            queued_.erase(queued_.begin());
        }
        if (reaction_.active()) {
            // True means the reaction used up this frame, so neither another reaction nor the main
            // steps may act in it.
            if (RunSteps(reaction_, frame, now)) return;
            continue;  // done without taking the frame: the next reaction or the main steps
        }
        RunSteps(main_, frame, now);
        return;
    }
}

// Returns true when the frame is taken: a step is unfinished, could not begin, or was a pointer
// step. Steps that finish at once chain within one frame, so a wait that is met, the call after it
// and the press of a following tap can all happen together. False means the list has run out.
bool ScriptedInputProvider::RunSteps(Cursor& c, InputFrame& frame, double now) {
    while (c.active() && failure_.empty()) {
        const AutoplayStep& s = (*c.steps)[c.index];
        if (!c.started) {
            c.started = true;
            c.start = now;
            // A wait for 3 frames that begins at script frame 5 is done at frame 8.
            c.startFrame = scriptFrames_;
            c.frames = 0;
            if (!BeginStep(c, s)) return true;
        }
        const bool done = AdvanceStep(c, s, frame, now - c.start);
        ++c.frames;
        if (!done) return true;
        ++c.index;
        c.started = false;
        // The next step starts in the next frame, so a pointer step's last
        // sample is seen on its own.
        if (IsPointerStep(s.kind)) return true;
    }
    return false;
}

bool ScriptedInputProvider::Resolve(const AutoplayPoint& p, Vector2& out, std::string& error) {
    switch (p.space) {
        case AutoplayPoint::Space::Screen: out = Vector2(p.value.x, p.value.y); return true;
        case AutoplayPoint::Space::World:
            if (!host_) {
                error = "world points need a camera, and nothing answers for one";
                return false;
            }
            return host_->WorldToScreen(p.value, out, error);
        case AutoplayPoint::Space::Object: {
            SceneObject* o = FindObjectByFileId(p.object);
            if (!o) {
                error = "no object with id '" + p.object + "' in the loaded scenes";
                return false;
            }
            if (!host_) {
                error = "objects are found on the screen through the UI or a camera, and nothing answers for them";
                return false;
            }
            return host_->ScreenPointOf(*o, out, error);
        }
    }
    return false;
}

bool ScriptedInputProvider::BeginStep(Cursor& c, const AutoplayStep& s) {
    std::string error;
    if (IsPointerStep(s.kind)) {
        // Points are resolved once, when the step begins, so a swipe towards a moving object ends
        // where the object was at the start. A pointer step needs at least one point, since later
        // code reads the front of the path.
        c.path.clear();
        for (const AutoplayPoint& p : s.points) {
            Vector2 at;
            if (!Resolve(p, at, error)) {
                Fail(s, error);
                return false;
            }
            c.path.push_back(at);
        }
        // A relative swipe gets its end point here: from (100, 200) by (0, -50) the path ends at
        // (100, 150).
        if (s.kind == StepKind::Swipe && s.relative) c.path.push_back(c.path.front() + Vector2(s.by.x, s.by.y));
        return true;
    }
    if (s.kind == StepKind::WaitState && !host_) {
        Fail(s, "the game has no state to wait for");
        return false;
    }
    if (s.kind == StepKind::WaitChannel) {
        if (!host_ || !host_->WatchChannel(s.channel, error)) {
            Fail(s, host_ ? error : "nothing answers for channels");
            return false;
        }
        // Read when the step begins, so only later raises end the wait: with 4 raises so far, the
        // fifth does.
        c.channelBaseline = host_->ChannelRaises(s.channel);
    }
    return true;
}

// Along the path by length, t from 0 to 1.
Vector2 ScriptedInputProvider::PathPoint(const std::vector<Vector2>& path, double t) {
    if (path.size() == 1) return path.front();
    double total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).magnitude();
    // Covers paths whose points all coincide, where there is no length to divide by.
    if (!(total > 0)) return path.back();
    // For (0,0), (100,0), (100,50) and t 0.8 the total is 150 and 120 is left to walk. The first
    // segment uses 100, and the other 20 of 50 give (100, 20).
    double left = std::clamp(t, 0.0, 1.0) * total;
    for (size_t i = 1; i < path.size(); ++i) {
        const double len = (path[i] - path[i - 1]).magnitude();
        // Zero-length segments from repeated points are passed over, which avoids a division by
        // zero.
        if (left <= len && len > 0) return Vector2::Lerp(path[i - 1], path[i], static_cast<float>(left / len));
        left -= len;
    }
    return path.back();
}

bool ScriptedInputProvider::AdvanceStep(Cursor& c, const AutoplayStep& s, InputFrame& frame, double elapsed) {
    using K = InputEvent::Kind;
    switch (s.kind) {
        case StepKind::Tap:
            // Down in one frame, up in the next, as a quick finger does.
            Pointer(frame, c.frames == 0 ? K::PointerDown : K::PointerUp, c.path.front());
            return c.frames > 0;
        case StepKind::Swipe:
        case StepKind::Hold:
        case StepKind::Drag: {
            // The press has a frame to itself, so even a step of zero seconds takes two frames.
            if (c.frames == 0) {
                Pointer(frame, K::PointerDown, c.path.front());
                return false;
            }
            const double t = s.seconds > 0 ? (elapsed + kTimeSlack) / s.seconds : 1.0;
            const Vector2 at = PathPoint(c.path, t);
            // PathPoint clamps t, so the release lands on the last point even when a long frame
            // overshoots the duration.
            Pointer(frame, t >= 1.0 ? K::PointerUp : K::PointerMove, at);
            return t >= 1.0;
        }
        // A failed call reports the step as not done, which leaves the cursor on it while the
        // script is halted.
        case StepKind::Call: RunCall(s); return failure_.empty();
        // By the script's frames, so frames spent in reactions count too.
        case StepKind::WaitFrames: return scriptFrames_ - c.startFrame >= s.frames;
        case StepKind::WaitSeconds: return elapsed + kTimeSlack >= s.seconds;
        case StepKind::WaitState:
        case StepKind::WaitChannel: {
            // BeginStep has already refused both waits when there is no host, which is why host_
            // is used unchecked. The condition is tested before the timeout, so being met in the
            // very frame the time runs out still counts.
            const bool met = s.kind == StepKind::WaitState ? Holds(s.states, host_->GameState())
                                                           : host_->ChannelRaises(s.channel) > c.channelBaseline;
            if (met) return true;
            // A negative timeout means the wait has no limit.
            if (s.timeout >= 0 && elapsed > s.timeout + kTimeSlack) {
                char text[64];
                std::snprintf(text, sizeof text, "timed out after %g s", s.timeout);
                Fail(s, text);
            }
            return false;
        }
    }
    return true;
}

namespace {
// The overload whose argument kind fits the value, in the order bindings use.
const OperationInfo* PickOperation(const std::vector<const OperationInfo*>& ops, const Json& arg, ArgValue& value) {
    const auto find = [&](ArgKind kind) -> const OperationInfo* {
        for (const OperationInfo* op : ops)
            if (op->arg.kind == kind) return op;
        return nullptr;
    };
    // Null selects the overload without an argument and leaves the value at its default.
    if (arg.is_null()) return find(ArgKind::None);
    if (arg.is_boolean()) {
        value = ArgValue::Bool(arg.get<bool>());
        return find(ArgKind::Bool);
    }
    // Whole numbers prefer Int, then Float, then Enum. A number written as 2.0 is not an integer
    // in JSON and is matched with Float alone.
    if (arg.is_number_integer()) {
        if (const OperationInfo* op = find(ArgKind::Int)) {
            value = ArgValue::Int(arg.get<int64_t>());
            return op;
        }
        if (const OperationInfo* op = find(ArgKind::Float)) {
            value = ArgValue::Float(arg.get<float>());
            return op;
        }
        value = ArgValue::Enum(arg.get<int64_t>());
        return find(ArgKind::Enum);
    }
    if (arg.is_number()) {
        value = ArgValue::Float(arg.get<float>());
        return find(ArgKind::Float);
    }
    if (arg.is_string()) {
        if (const OperationInfo* op = find(ArgKind::String)) {
            value = ArgValue::String(arg.get<std::string>());
            return op;
        }
        // With no String overload, the text is tried as an enum value name, and the first overload
        // whose registered enum knows that name is chosen. Arrays and objects match nothing.
        for (const OperationInfo* op : ops) {
            if (op->arg.kind != ArgKind::Enum || !op->arg.enumType) continue;
            const TypeInfo* e = TypeRegistry::Global().Find(*op->arg.enumType);
            if (const TypeInfo::EnumValue* v = e ? e->FindEnumValue(arg.get<std::string>()) : nullptr) {
                value = ArgValue::Enum(v->value);
                return op;
            }
        }
    }
    return nullptr;
}
}  // namespace

void ScriptedInputProvider::RunCall(const AutoplayStep& s) {
    const TypeRegistry& registry = TypeRegistry::Global();
    Object* target = nullptr;
    const TypeInfo* type = nullptr;
    // A named asset takes precedence; the object id and component are only looked at without one.
    if (!s.asset.empty()) {
        target = Assets::Find(s.asset);
        if (!target) return Fail(s, "no loaded asset named '" + s.asset + "'");
        type = registry.TypeOf(*target);
    } else {
        SceneObject* o = FindObjectByFileId(s.target);
        if (!o) return Fail(s, "no object with id '" + s.target + "' in the loaded scenes");
        if (s.component.empty()) {
            target = o;
            type = registry.Find<SceneObject>();
        } else {
            type = registry.Find(s.component);
            if (!type) return Fail(s, "unknown component type '" + s.component + "'");
            // The first matching component that is not being destroyed is taken, and IsInstance,
            // not an exact type comparison, decides the match.
            for (const auto& c : o->components())
                if (c && !c->IsDestroying() && type->IsInstance(c.get())) {
                    target = c.get();
                    break;
                }
            if (!target) return Fail(s, "'" + s.target + "' has no " + s.component);
        }
    }
    if (!type) return Fail(s, "the target's type is not registered");
    ArgValue value;
    // Overloads share a name, so the kind of the argument settles which one runs and also fills in
    // the value passed to it.
    const OperationInfo* op = PickOperation(type->FindOperations(s.operation), s.arg, value);
    if (!op) return Fail(s, "no operation " + s.operation + " of " + type->name() + " takes " +
                                (s.arg.is_null() ? std::string("no argument") : s.arg.dump()));
    // Like a bound call: an exception is logged and ends only this call.
    Guarded(target, "autoplay call " + s.operation, [&] { op->invoke(*target, value); });
}

}  // namespace Engine
