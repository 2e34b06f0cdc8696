// Controlling tweens through their handles: settings, play state, queries.
#include "engine/tween/TweenPool.h"

#include "engine/tween/TweenSystem.h"

namespace Engine {

namespace TweenDetail {

// Puts handle calls into effect on the pooled cores. Each call that takes an Id resolves it first,
// and a dead handle makes it do nothing or answer zero, false or null. Settings that a sequence's
// layout depends on pass through Settable and the controls through Controllable, so a nested tween
// is refused with a warning. The static functions of Tween take no Id; they walk the lanes or the
// slots, and the lanes can hold zeros and entries of dead or moved tweens, which must be skipped.
void Warn(const std::string& text) { Log::Warning(text); }

// The tween, unless it is nested: then a warning with the advice.
Core* Unnested(Id id, const char* what, const char* advice) {
    Core* c = Resolve(id);
    // Only a live nested tween earns the warning; a dead handle gives null without one.
    if (c && (c->flags & kNested)) {
        Warn(std::string("Tween.") + what + advice);
        return nullptr;
    }
    return c;
}

// Refuses changes that would invalidate a sequence's layout.
Core* Settable(Id id, const char* what) {
    return Unnested(id, what, ": the tween is in a sequence already; set it before placing it");
}

Core* Controllable(Id id, const char* what) {
    return Unnested(id, what, ": a tween in a sequence is controlled by its sequence; control the sequence");
}

// The curve flag must go, because EaseAt looks at it before the built-in ease. Whichever of
// SetEase and SetEaseCurve is called last therefore wins.
void SetEase(Id id, Ease ease, EaseParams params) {
    if (Core* c = Resolve(id)) {
        c->ease = ease;
        c->easeParams = params;
        c->flags &= ~kCurveEase;
    }
}

void SetEaseCurve(Id id, const AnimationCurve& curve) {
    if (Core* c = Resolve(id)) {
        Extra& x = X(id.index);
        // Counterpart of the Stash call in ResetSlot, which gives the curve back when the slot is
        // recycled.
        Borrow(P().curveStash, x.curve);
        x.curve.SetKeys(curve.keys());
        x.curve.preWrapMode = curve.preWrapMode;
        x.curve.postWrapMode = curve.postWrapMode;
        c->flags |= kCurveEase;
    }
}

void SetDelay(Id id, float seconds) {
    // Negative and non-finite values become 0, so the comparisons with the delay in Advance stay
    // meaningful.
    if (Core* c = Settable(id, "SetDelay")) c->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void SetLoops(Id id, int loops, LoopType type) {
    if (Core* c = Settable(id, "SetLoops")) {
        // Leaves either -1 or a count of at least 1: -3 becomes -1, 0 becomes 1 and 5 stays 5.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
}

void SetUpdate(Id id, UpdateMode mode) {
    Core* c = Settable(id, "SetUpdate");
    if (!c) return;
    c->mode = mode;
    const int lane = LaneOf(mode);
    // Frame and UnscaledFrame share lane 0, where RunLane picks the clock by mode, so switching
    // between them moves nothing.
    if (c->lane == lane) return;
    // Must come before the lane is set, since it finds the old entry through c->lane and then
    // clears that field.
    RemoveFromLane(id.index);
    c->lane = static_cast<uint8_t>(lane);
    P().lanes[lane].push_back(id.index);
}

void SetRelative(Id id, bool relative) {
    Core* c = Resolve(id);
    if (!c) return;
    // The flag is read once, when SetFrom or ReadStartValues turns the offset into an absolute
    // value; a later change would have no effect.
    if (c->flags & (kStarted | kFromMode)) {
        Warn("Tween.SetRelative: the tween has started or was turned round with From(); set it right after making it");
        return;
    }
    if (relative) c->flags |= kRelative;
    else c->flags &= ~kRelative;
}

void SetFrom(Id id) {
    Core* c = Resolve(id);
    if (!c) return;
    const bool canTurn = IsVectorKind(c->kind) || IsRotationKind(c->kind) || c->kind == Kind::Float;
    if (TargetGone(*c)) return;
    if (!canTurn || (c->flags & (kStarted | kFromMode))) {
        Warn("Tween.From: only move, rotate, scale and float tweens that have not started can run from a value");
        return;
    }
    // Swaps the ends: a takes the given value and b the current one. A float now at 2 with a
    // target of 10 runs from 10 to 2, or from 12 to 2 when relative. In each branch a is worked
    // out first, because b is overwritten next.
    const bool relative = c->flags & kRelative;
    if (c->kind == Kind::Float) {
        float now = 0;
        if (!ReadFloat(id.index, now)) return;
        c->a[0] = relative ? now + c->b[0] : c->b[0];
        c->b[0] = now;
    } else if (IsVectorKind(c->kind)) {
        const Vector3 now = ReadVector(c->kind, *TargetTransform(*c));
        Put(c->a, relative ? now + V(c->b) : V(c->b));
        Put(c->b, now);
    } else {
        const Transform* t = TargetTransform(*c);
        const Quaternion now = c->kind == Kind::Rotation ? t->rotation() : t->localRotation();
        Put(c->a, relative ? Q(c->b) * now : Q(c->b));
        Put(c->b, now);
    }
    // Makes ReadStartValues leave a and b alone when the tween starts.
    c->flags |= kFromMode;
    // Writes the value at fraction 0 right now, so the target already shows it while the delay
    // runs.
    SetValue(id.index, *c, c->target.Get(), 0, false);
}

void SetTarget(Id id, Object* target) {
    Core* c = Resolve(id);
    if (!c) return;
    // SetValue casts the target of these kinds to Transform, so no other object may take its
    // place.
    if (IsTransformKind(c->kind)) {
        Warn("Tween.SetTarget: a transform tween's target is its transform");
        return;
    }
    c->target = Ref<Object>(target);
    // Records that a target was given, which lets Advance tell a target that died from one that
    // was never set.
    if (target) c->flags |= kHasTarget;
    else c->flags &= ~kHasTarget;
}

void SetCallback(Id id, CallbackSlot slot, TweenCallback callback, ObjectHandle owner) {
    Core* c = Resolve(id);
    if (!c || slot >= kCallbackCount) return;
    Extra& x = X(id.index);
    // Read before the move, after which the delegate's state can't be relied on. An empty callback
    // clears its bit, and Fire then skips the slot.
    const bool set = static_cast<bool>(callback);
    x.callbacks[slot] = std::move(callback);
    x.owners[slot] = owner;
    if (set) c->callbackMask |= static_cast<uint8_t>(1u << slot);
    else c->callbackMask &= static_cast<uint8_t>(~(1u << slot));
}

void Play(Id id) {
    Core* c = Controllable(id, "Play");
    if (!c || (c->flags & kPlaying)) return;
    PassScope scope;
    c->flags |= kPlaying;
    // Before the start only the flag changes; Startup fires OnPlay once the delay has passed.
    if (c->flags & kStarted) Fire(id.index, kOnPlay);
}

void Pause(Id id) {
    Core* c = Controllable(id, "Pause");
    if (!c || !(c->flags & kPlaying)) return;
    PassScope scope;
    c->flags &= ~kPlaying;
    Fire(id.index, kOnPause);
}

void Complete(Id id) {
    if (!Controllable(id, "Complete")) return;
    PassScope scope;
    CompleteSlot(id.index);
}

void Kill(Id id, bool complete) {
    if (!Controllable(id, "Kill")) return;
    PassScope scope;
    if (complete) CompleteSlot(id.index);
    else KillSlot(id.index, true);
}

bool IsActive(Id id) { return Resolve(id) != nullptr; }

// A nested tween is driven from above, so the answer comes from the outermost sequence and not
// from the tween's own playing flag.
bool IsPlaying(Id id) {
    const Core* c = Resolve(id);
    while (c && (c->flags & kNested)) c = &C(c->parent);
    return c && c->live && (c->flags & kPlaying);
}

bool IsNested(Id id) {
    const Core* c = Resolve(id);
    return c && (c->flags & kNested);
}

bool HasStarted(Id id) {
    const Core* c = Resolve(id);
    return c && (c->flags & kStarted);
}

float Elapsed(Id id, bool includeLoops) {
    const Core* c = Resolve(id);
    if (!c || c->duration <= 0) return 0;
    const double pos = std::clamp(c->elapsed - c->delay, 0.0, TotalDuration(*c));
    if (includeLoops) return static_cast<float>(pos);
    // The remainder would be 0 at the very end: with duration 2 and 3 loops, position 6 must give
    // 2. Position 3.5 goes on to the remainder and gives 1.5.
    if (c->loops > 0 && pos >= TotalDuration(*c)) return c->duration;
    return static_cast<float>(std::fmod(pos, static_cast<double>(c->duration)));
}

float ElapsedPercentage(Id id, bool includeLoops) {
    const Core* c = Resolve(id);
    if (!c) return 0;
    // Without a length there is nothing to divide by, so the fraction jumps from 0 to 1 at the
    // start.
    if (c->duration <= 0) return (c->flags & kStarted) ? 1.0f : 0.0f;
    if (includeLoops && c->loops > 0)
        return static_cast<float>(std::clamp((c->elapsed - c->delay) / TotalDuration(*c), 0.0, 1.0));
    return std::clamp(Elapsed(id, false) / c->duration, 0.0f, 1.0f);
}

float Duration(Id id, bool includeLoops) {
    const Core* c = Resolve(id);
    if (!c) return 0;
    return includeLoops ? static_cast<float>(TotalDuration(*c)) : c->duration;
}

int CompletedLoops(Id id) {
    const Core* c = Resolve(id);
    if (!c || c->duration <= 0) return 0;
    // The tolerance matches the one Advance uses for the end, so a clock a hair short of a loop
    // boundary counts that loop as done.
    const double pos = std::max(0.0, c->elapsed - c->delay + kTimeEpsilon);
    const double loops = std::floor(pos / c->duration);
    // Keeps the result within int for endless tweens and within the loop count for others:
    // duration 2, 3 loops and position 9 give 3, not 4.
    const double cap = c->loops < 0 ? 2e9 : c->loops;
    return static_cast<int>(std::min(loops, cap));
}

float Delay(Id id) {
    const Core* c = Resolve(id);
    return c ? c->delay : 0;
}

Object* Target(Id id) {
    const Core* c = Resolve(id);
    return c ? c->target.Get() : nullptr;
}

}  // namespace TweenDetail

using namespace TweenDetail;

int Tween::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectHandle handle = target->handle();
    Pool& p = P();
    PassScope scope;
    int count = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // Callbacks fired below may add tweens to this lane. The size is fixed beforehand and
        // entries are read by index, so new ones are left alone and a reallocation does no harm.
        const size_t n = p.lanes[lane].size();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t index = p.lanes[lane][i];
            if (index == 0) continue;
            Core& c = C(index);
            if (!c.live || c.lane != lane || !(c.flags & kHasTarget) || c.target.handle() != handle) continue;
            ++count;
            if (complete) CompleteSlot(index);
            else KillSlot(index, true);
        }
    }
    return count;
}

bool Tween::IsTweening(const Object* target, bool onlyPlaying) {
    if (!target) return false;
    const ObjectHandle handle = target->handle();
    Pool& p = P();
    for (int lane = 0; lane < kLaneCount; ++lane)
        for (uint32_t index : p.lanes[lane]) {
            if (index == 0) continue;
            const Core& c = C(index);
            if (c.live && c.lane == lane && (c.flags & kHasTarget) && c.target.handle() == handle &&
                (!onlyPlaying || (c.flags & kPlaying)))
                return true;
        }
    return false;
}

void Tween::KillAll() {
    Pool& p = P();
    PassScope scope;
    // Slot 0 is never handed out. Nested tweens are skipped because KillSlot takes them down with
    // their sequence.
    for (uint32_t i = 1; i < p.capacity(); ++i)
        if (C(i).live && !(C(i).flags & kNested)) KillSlot(i, false);
}

// Counts lane entries only, whereas TweenSystem::LiveCount counts every live slot.
int Tween::ActiveCount() {
    Pool& p = P();
    int count = 0;
    for (int lane = 0; lane < kLaneCount; ++lane)
        for (uint32_t index : p.lanes[lane])
            if (index != 0 && C(index).live && C(index).lane == lane) ++count;
    return count;
}

// Allocate copies the default into each new tween, so existing ones keep theirs.
void Tween::SetDefaultEase(Ease ease) { P().defaultEase = ease; }

Ease Tween::DefaultEase() { return P().defaultEase; }

}  // namespace Engine
