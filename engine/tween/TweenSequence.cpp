// Sequences: placing tweens on a timeline and driving them from it.
#include "engine/tween/TweenPool.h"

namespace Engine {

namespace TweenDetail {

// Puts a tween back to its start without callbacks (a sequence restarting).
void Rewind(uint32_t index) {
    Core& c = C(index);
    if (c.kind == Kind::Sequence) {
        const auto& children = X(index).children;
        // Last child first: where several children write the same target, the earliest writes last
        // and its start value stays.
        for (size_t i = children.size(); i-- > 0;) Rewind(children[i].index);
        // Marks that no loop has been applied; ApplySequence then counts from loop 0.
        c.appliedLoop = -1;
    } else if ((c.flags & kStarted) && !(c.flags & kMuted) && !TargetGone(c) && c.kind != Kind::Call) {
        SetValue(index, c, c.target.Get(), EaseAt(index, c, 0), true);
    }
    c.elapsed = 0;
    c.flags &= ~kCompleteFired;
}

// Brings every child to the sequence-local time `local`, in start order.
bool DriveChildren(uint32_t index, double local) {
    // Advance may leave this sequence killed and its slot reused. The generation taken here
    // reveals that, and false tells the caller to stop.
    const uint32_t generation = C(index).generation;
    const auto& children = X(index).children;
    for (size_t i = 0; i < children.size(); ++i) {
        const Child child = children[i];
        Core& cc = C(child.index);
        if (cc.flags & kMuted) continue;
        if (TargetGone(cc)) {
            cc.flags |= kMuted;
            continue;
        }
        const bool started = cc.flags & kStarted;
        if (!started && local < child.start) continue;
        // Child time is held between 0 and span: with start 2 and span 3, local 4 gives 2, local 9
        // gives 3, and local 1 gives 0.
        const double e = std::clamp(local - static_cast<double>(child.start), 0.0, static_cast<double>(child.span));
        if (started && e == cc.elapsed) continue;
        Advance(child.index, cc, e, false);
        if (!Alive(index, generation)) return false;
    }
    return true;
}

// Plays on to `local` seconds into loop number `loop`, counted from 0. After false the sequence's
// Core must not be used.
bool ApplySequence(uint32_t index, int64_t loop, double local) {
    Core& s = C(index);
    const uint32_t generation = s.generation;
    const double duration = s.duration;
    int64_t from = std::max<int64_t>(s.appliedLoop, 0);
    // After a long gap only the last boundary is played out.
    if (loop - from > kMaxLoopsPerUpdate) from = loop - 1;
    // Every loop boundary passed since the last update: finish that loop,
    // then start over (restart) or turn round (yoyo).
    for (int64_t l = from; l < loop; ++l) {
        // Going from loop 2 to loop 5 runs loops 2, 3 and 4 to their ends here; a backward loop
        // ends at 0.
        if (!DriveChildren(index, LoopBackward(s, l) ? 0.0 : duration)) return false;
        if (s.loopType == LoopType::Restart) {
            const auto& children = X(index).children;
            for (size_t i = children.size(); i-- > 0;) Rewind(children[i].index);
        }
        s.appliedLoop = l + 1;
    }
    s.appliedLoop = loop;
    // A backward loop mirrors the time: with duration 10, local 3 is driven as 7.
    const bool ok = DriveChildren(index, LoopBackward(s, loop) ? duration - local : local);
    return ok && Alive(index, generation);
}

// Gives the sequence handle back even on refusal, so calls can be chained. A refused tween is left
// unchanged and outside the sequence.
Sequence Place(Id sequence, Tween tween, float start, bool join, const char* what) {
    Core* s = Resolve(sequence);
    if (!s) return Sequence(sequence);
    if (s->kind != Kind::Sequence) {
        Warn(std::string("Sequence.") + what + ": the handle is not a sequence");
        return Sequence(sequence);
    }
    if ((s->flags & (kStarted | kNested))) {
        Warn(std::string("Sequence.") + what +
             ": the sequence has started or is nested already; build a sequence completely before it plays or is placed");
        return Sequence(sequence);
    }
    Core* t = Resolve(tween.id());
    if (!t || t == s) {
        Warn(std::string("Sequence.") + what + ": the tween is not active (it finished, was killed, or is the sequence itself)");
        return Sequence(sequence);
    }
    if (t->flags & (kStarted | kNested)) {
        Warn(std::string("Sequence.") + what +
             ": the tween has started or is in a sequence already; place tweens right after making them");
        return Sequence(sequence);
    }
    if (t->loops < 0) {
        Warn(std::string("Sequence.") + what + ": endless loops cannot be nested; the tween plays once");
        t->loops = 1;
    }
    Extra& x = X(sequence.index);
    // Join follows the tween placed last, not the one that starts latest, and ignores an interval
    // added since.
    if (join) start = x.lastStart;
    // Delay 0.5, duration 2 and 3 loops give a span of 6.5; the delay counts once.
    const float span = t->delay + t->duration * static_cast<float>(t->loops);
    RemoveFromLane(tween.id().index);
    t->flags |= kNested;
    t->parent = sequence.index;
    const Child child{tween.id().index, start, span};
    Borrow(P().childStash, x.children);
    // DriveChildren needs the children sorted by start; equal starts keep the order of the calls.
    auto at = std::upper_bound(x.children.begin(), x.children.end(), start,
                               [](float v, const Child& c) { return v < c.start; });
    x.children.insert(at, child);
    x.lastStart = start;
    // Duration 5 stays 5 for start 1 and span 2, and becomes 7 for start 4 and span 3.
    s->duration = std::max(s->duration, start + span);
    return Sequence(sequence);
}

}  // namespace TweenDetail

using namespace TweenDetail;

Sequence Sequence::Create() {
    const uint32_t index = Allocate(Kind::Sequence);
    return Sequence(MakeId(index));
}

Sequence Sequence::Append(Tween tween) const {
    const Core* s = Resolve(id());
    return Place(id(), tween, s ? s->duration : 0, false, "Append");
}

Sequence Sequence::Join(Tween tween) const { return Place(id(), tween, 0, true, "Join"); }

Sequence Sequence::Insert(float time, Tween tween) const {
    return Place(id(), tween, std::isfinite(time) ? std::max(0.0f, time) : 0.0f, false, "Insert");
}

Sequence Sequence::AppendInterval(float seconds) const {
    Core* s = Resolve(id());
    if (!s) return *this;
    if (s->flags & (kStarted | kNested)) {
        Log::Warning("Sequence.AppendInterval: the sequence has started or is nested already");
        return *this;
    }
    // No child is added, only the end moves: after 2 seconds, an interval of 1.5 puts the next
    // Append at 3.5.
    if (std::isfinite(seconds) && seconds > 0) s->duration += seconds;
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback callback) const {
    const Core* s = Resolve(id());
    if (!s) return *this;
    return InsertCallback(s->duration, std::move(callback));
}

Sequence Sequence::InsertCallback(float time, TweenCallback callback) const {
    if (!Resolve(id())) return *this;
    const Tween call = Tween::DelayedCall(0, std::move(callback));
    const Sequence result = Insert(time, call);
    // A call that Place refused would still run by itself, outside the sequence, so it is killed.
    if (call.IsActive() && !call.IsNested()) call.Kill();
    return result;
}

// The frame system.

}  // namespace Engine
