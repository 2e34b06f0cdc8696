// The pool of slots, the lanes and the per-update advance of every tween.
#include "engine/tween/TweenPool.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"

namespace Engine {

namespace TweenDetail {

// Keeps the slots of all tweens and moves their clocks. Allocate hands out a slot, KillSlot marks
// it dead, and only Flush, once no pass is running, makes it free again. RunLane walks one lane
// and tries AdvanceFast for each playing tween; when that declines, Advance runs Startup if
// needed, finds the loop and the time within it, writes the value through Apply and SetValue, and
// then fires OnUpdate and OnComplete. Any callback may kill the tween, so these steps return false
// once it is gone and the caller must stop there.
Pool* gPool = nullptr;
// Must run only once: a second call would replace gPool and strand every slot of the first pool.
[[gnu::noinline]] Pool& MakePool() {
    gPool = new Pool();
    return *gPool;
}

// KillSlot raises the generation, so a handle to slot 7 with generation 3 stops matching once that
// tween is killed, even after the slot is reused.
Core* Resolve(Id id) {
    Pool& p = P();
    if (id.index == 0 || id.index >= p.capacity()) return nullptr;
    Core& c = C(id.index);
    return c.live && c.generation == id.generation ? &c : nullptr;
}

// For code that already holds a valid index: unlike Resolve, it does not check the range.
bool Alive(uint32_t index, uint32_t generation) {
    const Core& c = C(index);
    return c.live && c.generation == generation;
}

// Lane 0 runs once per frame for both frame clocks, lane 1 in the physics step.
int LaneOf(UpdateMode mode) { return mode == UpdateMode::PhysicsStep ? 1 : 0; }

void GrowBlock() {
    Pool& p = P();
    const uint32_t first = p.capacity();
    // The list owns blocks by pointer, so when it grows the existing blocks stay put and
    // references to their cores remain valid.
    p.blocks.push_back(std::make_unique<Block>());
    const size_t cap = p.capacity();
    // A slot is in free or dead at most once, so with room for every slot neither KillSlot nor
    // Flush allocates when pushing there.
    p.free.reserve(cap);
    p.dead.reserve(cap);
    for (auto& lane : p.lanes) lane.reserve(cap);
    p.curveStash.reserve(cap);
    p.pathStash.reserve(cap);
    p.childStash.reserve(cap);
    // Lowest index handed out first; slot 0 stays unused so a zero Id is null.
    for (uint32_t i = first + kBlockSize; i-- > first;)
        if (i != 0) p.free.push_back(i);
}

void ResetSlot(uint32_t index) {
    Core& c = C(index);
    // The generation outlives the reset; starting it over could let an old handle match the slot's
    // next tween.
    const uint32_t generation = c.generation;
    c = Core{};
    c.generation = generation;
    Extra& x = X(index);
    // Releases whatever the delegates captured.
    for (auto& cb : x.callbacks) cb = TweenCallback{};
    for (auto& o : x.owners) o = ObjectHandle{};
    x.getter = {};
    x.setter = {};
    Pool& p = P();
    Stash(p.curveStash, x.curve);
    Stash(p.pathStash, x.path);
    Stash(p.childStash, x.children);
    x.lastStart = 0;
    x.vibrato = 10;
    x.elasticity = 1;
}

void Flush() {
    Pool& p = P();
    // While a pass runs, lanes must keep their positions and dead slots their contents, so the
    // cleanup waits.
    if (p.depth > 0 || (p.dead.empty() && !p.lanesDirty)) return;
    // Dead indices leave the lanes before their slots are freed. A leftover entry would match the
    // slot's next tween as well, and that tween would then advance twice per pass.
    for (int lane = 0; lane < kLaneCount; ++lane)
        std::erase_if(p.lanes[lane], [lane](uint32_t i) { return i == 0 || !C(i).live || C(i).lane != lane; });
    for (uint32_t i : p.dead) {
        ResetSlot(i);
        p.free.push_back(i);
    }
    p.dead.clear();
    p.lanesDirty = false;
}

void RemoveFromLane(uint32_t index) {
    Core& c = C(index);
    if (c.lane == kNoLane) return;
    auto& lane = P().lanes[c.lane];
    // Searched from the back, where recently made tweens sit.
    for (size_t i = lane.size(); i-- > 0;)
        if (lane[i] == index) {
            lane[i] = 0;  // a tombstone: a pass may be walking this lane
            break;
        }
    c.lane = kNoLane;
    // Moving a tween adds nothing to the dead list, so this is what tells Flush to sweep out the
    // zero.
    P().lanesDirty = true;
}

uint32_t Allocate(Kind kind) {
    Pool& p = P();
    // Recycles dead slots before the pool has to grow; during a pass it does nothing.
    Flush();
    if (p.free.empty()) GrowBlock();
    const uint32_t index = p.free.back();
    p.free.pop_back();
    Core& c = C(index);
    c.live = true;
    c.kind = kind;
    c.flags = kPlaying;
    c.ease = p.defaultEase;
    c.easeParams = DefaultEaseParams(c.ease);
    c.lane = 0;
    // RunLane fixes its count beforehand, so a tween made in a callback is first advanced by the
    // next pass.
    p.lanes[0].push_back(index);
    ++p.live;
    TweenSystem::EnsureRegistered();
    return index;
}

void Invoke(uint32_t index, CallbackSlot slot) {
    Extra& x = X(index);
    // Index 0 means no owner was given, and the callback then runs unconditionally.
    if (x.owners[slot].index != 0 && !ObjectSlots::IsAlive(x.owners[slot])) return;
    // A copy: the callback may replace or clear its own slot.
    const TweenCallback cb = x.callbacks[slot];
    Guarded(C(index).target.Get(), kHookNames[slot], [&] { cb(); });
}

// False when the tween did not survive the callback.
bool Fire(uint32_t index, CallbackSlot slot) {
    Core& c = C(index);
    if (!(c.callbackMask & (1u << slot))) return c.live;
    // Taken before the call, because a kill inside the callback changes it.
    const uint32_t generation = c.generation;
    Invoke(index, slot);
    return Alive(index, generation);
}

// A top-level tween whose target is gone dies without callbacks; a nested one
// stops being applied while its sequence goes on.
void Drop(uint32_t index) {
    Core& c = C(index);
    if (c.flags & kNested) c.flags |= kMuted;
    else KillSlot(index, false);
}

void KillSlot(uint32_t index, bool fireKill) {
    Pool& p = P();
    Core& c = C(index);
    // Makes a second kill harmless, for instance when OnComplete kills its own tween.
    if (!c.live) return;
    // Marked dead before OnKill runs, so inside that callback the handle is already inactive and
    // cannot kill again.
    c.live = false;
    // Generation 0 is skipped on wrap-around: 4294967295 goes to 1.
    if (++c.generation == 0) c.generation = 1;
    c.flags &= ~kPlaying;
    --p.live;
    // Only queued: the slot keeps its contents until Flush, so callers further up can still read
    // the core.
    p.dead.push_back(index);
    // Children end with their sequence and without OnKill; the recursion covers sequences inside
    // sequences.
    if (c.kind == Kind::Sequence)
        for (const Child& child : X(index).children) KillSlot(child.index, false);
    if (fireKill && (c.callbackMask & (1u << kOnKill))) Invoke(index, kOnKill);
}

// Damped oscillation over u in [0, 1]: zero at both ends, first swing towards
// the punch; swings past the start are scaled by elasticity.
float PunchWave(float u, int vibrato, float elasticity) {
    // Written as a negation so that NaN also gives 0.
    if (!(u > 0) || u >= 1) return 0;
    // Vibrato counts half waves. With 10, u = 0.05 is the first peak and gives 0.95; u = 0.15 is
    // the first swing back and gives -0.85, or -0.425 with elasticity 0.5.
    const float s = std::sin(3.14159265358979323846f * static_cast<float>(vibrato) * u);
    return (1 - u) * (s >= 0 ? s : s * elasticity);
}

// Calls the getter; false (and the tween dropped) when it threw.
bool ReadFloat(uint32_t index, float& out) {
    Core& c = C(index);
    const auto& getter = X(index).getter;
    // A nested tween is only muted by Drop and stays live, yet false is still returned, since
    // there is no start value to use.
    if (Guarded(c.target.Get(), "getter (tween)", [&] { out = getter(); })) return true;
    Drop(index);
    return false;
}

// Sets the eased value; false when the tween was dropped (its setter threw).
// The target was checked alive by the caller.
bool SetValue(uint32_t index, Core& c, Object* target, float e, bool exactStart) {
    // Cast only for transform kinds: float tweens target other objects.
    auto tr = [target] { return static_cast<Transform*>(target); };
    switch (c.kind) {
        case Kind::Position: tr()->setPosition(Mix(V(c.a), V(c.b), e)); break;
        case Kind::LocalPosition: tr()->setLocalPosition(Mix(V(c.a), V(c.b), e)); break;
        case Kind::LocalScale: tr()->setLocalScale(Mix(V(c.a), V(c.b), e)); break;
        case Kind::Rotation: tr()->setRotation(Mix(Q(c.a), Q(c.b), e)); break;
        case Kind::LocalRotation: tr()->setLocalRotation(Mix(Q(c.a), Q(c.b), e)); break;
        case Kind::PunchScale:
        case Kind::PunchPosition:
        case Kind::PunchRotation: {
            const Extra& x = X(index);
            // At the end of the run the weight is forced to 0, so the property returns to its
            // start value even when a custom curve does not end at 1.
            const float w = exactStart ? 0.0f : PunchWave(e, x.vibrato, x.elasticity);
            if (c.kind == Kind::PunchRotation) {
                // With no swing the stored start is written as it is, free of rounding from a
                // multiplication.
                tr()->setLocalRotation(w == 0 ? Q(c.a) : Q(c.a) * Quaternion::Euler(V(c.b) * w));
            } else {
                const Vector3 v = w == 0 ? V(c.a) : V(c.a) + V(c.b) * w;
                if (c.kind == Kind::PunchScale) tr()->setLocalScale(v);
                else tr()->setLocalPosition(v);
            }
            break;
        }
        case Kind::Float: {
            const float v = Mix(c.a[0], c.b[0], e);
            const auto& setter = X(index).setter;
            // A throwing setter ends a top-level tween and mutes a nested one, so it is not called
            // again on each update.
            if (!Guarded(target, "setter (tween)", [&] { setter(v); })) {
                Drop(index);
                return false;
            }
            break;
        }
        case Kind::Path: {
            const Extra& x = X(index);
            const Vector3 p = PathAt(x, e);
            if (x.pathSpace == PathSpace::World) tr()->setPosition(p);
            else tr()->setLocalPosition(p);
            break;
        }
        default: break;
    }
    return true;
}

// Reads where the tween starts from; false when it was dropped.
bool ReadStartValues(uint32_t index) {
    Core& c = C(index);
    // SetFrom has already filled both ends.
    if (c.flags & kFromMode) return true;
    const bool relative = c.flags & kRelative;
    if (IsVectorKind(c.kind)) {
        const Vector3 start = ReadVector(c.kind, *TargetTransform(c));
        Put(c.a, start);
        // Turns the offset into an absolute end: start 1 and offset 2 give 3.
        if (relative) Put(c.b, start + V(c.b));
    } else if (IsRotationKind(c.kind)) {
        const Transform* t = TargetTransform(c);
        const Quaternion start = c.kind == Kind::Rotation ? t->rotation() : t->localRotation();
        Put(c.a, start);
        // The offset goes on the left, so it is applied after the start rotation, the same order
        // SetFrom uses.
        if (relative) Put(c.b, Q(c.b) * start);
    } else if (c.kind == Kind::PunchRotation) {
        // The start is a quaternion, while b keeps the punch as Euler angles for SetValue to
        // scale.
        Put(c.a, TargetTransform(c)->localRotation());
    } else if (IsPunchKind(c.kind)) {
        Put(c.a, ReadVector(c.kind, *TargetTransform(c)));
    } else if (c.kind == Kind::Float) {
        float v = 0;
        if (!ReadFloat(index, v)) return false;
        c.a[0] = v;
        if (relative) c.b[0] += v;
    } else if (c.kind == Kind::Path) {
        BuildPath(c, X(index));
    }
    return true;
}

bool Startup(uint32_t index, bool firePlay) {
    Core& c = C(index);
    // Set before OnStart runs, so SetRelative and From are refused inside that callback too.
    c.flags |= kStarted;
    // Kept apart from kStarted, so OnStart fires once even if Startup runs again.
    if (!(c.flags & kStartFired)) {
        c.flags |= kStartFired;
        if (!Fire(index, kOnStart)) return false;
    }
    // OnStart may have destroyed the target, and the start values are read from it next.
    if (TargetGone(c)) {
        Drop(index);
        return false;
    }
    if (!ReadStartValues(index)) return false;
    // OnPlay is left out for a forced completion, for a nested tween and when OnStart paused the
    // tween.
    if (firePlay && !(c.flags & kNested) && (c.flags & kPlaying)) return Fire(index, kOnPlay);
    return true;
}

float EaseAt(uint32_t index, const Core& c, float t) {
    if (c.flags & kCurveEase) return X(index).curve.Evaluate(t);
    return EvaluateEase(c.ease, t, c.easeParams);
}

bool Apply(uint32_t index, Core& c, Object* target, int64_t loop, double local, bool done) {
    // A delayed call has no value to write; its work is the OnComplete callback.
    if (c.kind == Kind::Call) return true;
    if (c.kind == Kind::Sequence) return ApplySequence(index, loop, local);
    if (c.flags & kMuted) return true;
    // The cap absorbs rounding from the reciprocal, and a zero duration goes straight to the end.
    float t = c.duration > 0 ? std::min(static_cast<float>(local) * c.invDuration, 1.0f) : 1.0f;
    // Flipped before easing, so a backward loop retraces the forward one: a quarter of the way in,
    // it shows the value for t = 0.75.
    if (LoopBackward(c, loop)) t = 1 - t;
    return SetValue(index, c, target, EaseAt(index, c, t), done && IsPunchKind(c.kind));
}

// Moves the tween to `elapsed` on its clock (delay included), firing what it
// passes. False when the tween is gone afterwards.
bool Advance(uint32_t index, Core& c, double elapsed, bool forceDone) {
    Object* target = c.target.Get();
    if (!target && (c.flags & kHasTarget)) {
        Drop(index);
        return false;
    }
    const uint32_t generation = c.generation;
    // Compared before the clock is overwritten. An unchanged clock counts as forward, which
    // CompleteSlot relies on.
    const bool forward = elapsed >= c.elapsed;
    c.elapsed = elapsed;
    if (elapsed < c.delay && !forceDone) {
        // Moved back into its delay, a started tween is put at its start value; one that has not
        // started is left alone.
        if ((c.flags & kStarted) && !forward) Apply(index, c, target, 0, 0, false);
        return true;
    }
    if (!(c.flags & kStarted)) {
        if (!Startup(index, !forceDone)) return false;
        target = c.target.Get();  // checked by Startup after its callbacks
    }
    const double duration = c.duration;
    const bool endless = c.loops < 0;
    const double total = TotalDuration(c);
    const double pos = std::max(0.0, elapsed - c.delay);
    // The tolerance stops a clock that is a rounding error short from needing one more update. A
    // zero duration is done at once, even with endless loops.
    const bool done = forceDone || duration <= 0 || (!endless && pos >= total - kTimeEpsilon);
    int64_t loop = 0;
    double local = 0;
    if (done) {
        if (duration > 0) {
            loop = endless ? static_cast<int64_t>(std::floor(pos / duration)) : c.loops - 1;
            local = duration;
        }
    } else if (pos < duration) {
        local = pos;  // the first loop: no division
    } else {
        loop = static_cast<int64_t>(std::floor(pos / duration));
        // With duration 2, position 5 is loop 2, counted from 0, at local time 1.
        local = pos - static_cast<double>(loop) * duration;
    }
    // Setters and nested callbacks run in here and may kill the tween, so the generation is
    // checked as well as the result.
    if (!Apply(index, c, target, loop, local, done) || !(c.live && c.generation == generation)) return false;
    // Away from the end, completion is armed again, so a nested tween can fire OnComplete on the
    // sequence's next pass.
    if (!done) c.flags &= ~kCompleteFired;
    if ((c.callbackMask & (1u << kOnUpdate)) && !Fire(index, kOnUpdate)) return false;
    if (done && forward && !(c.flags & kCompleteFired)) {
        c.flags |= kCompleteFired;
        if (!Fire(index, kOnComplete)) return false;
        // A nested tween stays alive after its end, because its sequence may go back over it.
        if (!(c.flags & kNested)) {
            KillSlot(index, true);
            return false;
        }
    }
    return true;
}

void CompleteSlot(uint32_t index) {
    Core& c = C(index);
    double end = c.delay + TotalDuration(c);
    // An endless tween has no total to aim for, so the clock goes to the next loop boundary:
    // duration 2 and position 3 give 4.
    if (c.loops < 0 && c.duration > 0) {
        const double pos = std::max(0.0, c.elapsed - c.delay);
        end = c.delay + (std::floor(pos / c.duration) + 1) * c.duration;
    }
    // The clock must not move back, or Advance would see a backward step and skip both OnComplete
    // and the kill.
    Advance(index, c, std::max(end, c.elapsed), true);
}

// The common update, inlined: a started, playing, top-level position or
// scale tween past its delay, inside its first loop and not ending now, with
// a built-in ease and no update callback. It computes exactly what Advance
// and Apply would; anything else returns false and takes the general path.
inline bool AdvanceFast(Core& c, double elapsed) {
    constexpr uint16_t kMustHave = kStarted | kPlaying;
    constexpr uint16_t kMustLack = kNested | kCurveEase | kMuted;
    // One comparison checks that both required flags are set and all excluded ones are clear.
    if ((c.flags & (kMustHave | kMustLack)) != kMustHave || (c.callbackMask & (1u << kOnUpdate))) return false;
    if (c.kind != Kind::Position && c.kind != Kind::LocalPosition && c.kind != Kind::LocalScale) return false;
    if (elapsed < c.elapsed || elapsed < c.delay || !(c.duration > 0)) return false;
    const double duration = c.duration;
    const double pos = std::max(0.0, elapsed - c.delay);
    // When looping, only the first loop qualifies, which is never reversed: with duration 2 and 3
    // loops, position 1.9 passes and 2.5 does not.
    if (c.loops == 1) {
        if (!(pos < duration - kTimeEpsilon)) return false;
    } else if (!(pos < duration) || (c.loops >= 0 && !(pos < duration * c.loops - kTimeEpsilon))) {
        return false;
    }
    Object* target = c.target.Get();
    if (!target) return false;
    // Written only after every check has passed. Advance compares with the old clock, so each
    // return of false must leave the core untouched.
    c.elapsed = elapsed;
    const float t = std::min(static_cast<float>(pos) * c.invDuration, 1.0f);
    const float e = EvaluateEase(c.ease, t, c.easeParams);
    Transform* tr = static_cast<Transform*>(target);
    const Vector3 v = Mix(V(c.a), V(c.b), e);
    if (c.kind == Kind::Position) tr->setPosition(v);
    else if (c.kind == Kind::LocalPosition) tr->setLocalPosition(v);
    else tr->setLocalScale(v);
    c.flags &= ~kCompleteFired;
    return true;
}

void RunLane(int lane, float scaledDt, float unscaledDt) {
    Pool& p = P();
    PassScope scope;
    // Tweens made during the pass wait for the next one. Neither the lane nor
    // the blocks move during the fast updates, which call nothing back.
    const std::vector<uint32_t>& indices = p.lanes[lane];
    const size_t count = indices.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = indices[i];
        if (index == 0) continue;
        Core& c = p.blocks[index >> kBlockBits]->cores[index & (kBlockSize - 1)];
        // An entry may have died or changed lanes since it was added. Paused tweens are skipped
        // whole, so their delay stands still too.
        if (!c.live || c.lane != lane || !(c.flags & kPlaying)) continue;
        const float dt = c.mode == UpdateMode::UnscaledFrame ? unscaledDt : scaledDt;
        const double elapsed = c.elapsed + dt;
        if (AdvanceFast(c, elapsed)) continue;
        Advance(index, c, elapsed, false);
    }
}

}  // namespace TweenDetail

using namespace TweenDetail;

TweenSystem& TweenSystem::Instance() {
    static TweenSystem* system = new TweenSystem();
    return *system;
}

void TweenSystem::OnPhase(FramePhase phase, float dt) {
    if (phase == FramePhase::AfterUpdate) RunLane(0, dt, Time::unscaledDeltaTime());
    else if (phase == FramePhase::PhysicsStepHooks) RunLane(1, dt, dt);
}

// Forgetting the application makes the next Allocate register again, even if a new application has
// the same address.
void TweenSystem::OnQuit() {
    Tween::KillAll();
    app_ = nullptr;
}

// Runs the same pass as OnPhase, so using both in one frame would advance the tweens twice.
void TweenSystem::UpdateFrame(float scaledDt, float unscaledDt) { RunLane(0, scaledDt, unscaledDt); }

void TweenSystem::UpdatePhysicsStep(float stepDt) { RunLane(1, stepDt, stepDt); }

// One extra because slot 0 is never handed out: 64 tweens need a capacity of 65. Negative requests
// count as 0.
void TweenSystem::Reserve(int tweens) {
    Pool& p = P();
    while (p.capacity() < static_cast<uint32_t>(std::max(0, tweens)) + 1) GrowBlock();
}

int TweenSystem::Capacity() { return static_cast<int>(P().capacity()); }

int TweenSystem::LiveCount() { return P().live; }

void TweenSystem::EnsureRegistered() {
    TweenSystem& self = Instance();
    Application* app = Application::Current();
    // With no application yet, tweens can still be made; every later Allocate tries again.
    if (app && app != self.app_) {
        app->AddSystem(&self);
        self.app_ = app;
    }
}

}  // namespace Engine
