/*
 * Drives coroutines from a table of entries, each holding the root of a chain of routines awaiting
 * one another. Start runs a routine at once up to its first wait; later the frame and physics
 * passes call Step on each entry, which resumes only the innermost routine. Stopping marks an
 * entry and destroys its frames at once, unless it is executing, in which case Step destroys them
 * after control returns. Entries are addressed by index during a pass, so finished ones are erased
 * only when depth_ is back to zero.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace Engine {

namespace detail {
double RoutineGameNow() { return Time::timeAsDouble(); }
double RoutineRealNow() { return Time::unscaledTime(); }
uint64_t RoutineFrameStamp() { return RoutineScheduler::FrameStamp(); }
uint64_t RoutinePhysicsStamp() { return RoutineScheduler::PhysicsStamp(); }
}  // namespace detail

namespace {
// Sums of frame times drift a little below the exact target.
constexpr double kTimeSlack = 1e-7;

// The child handle is read first because the promise lives inside the frame being destroyed.
// Destroying a parent does not free its child, hence the loop.
void DestroyChain(Routine::Handle h) {
    while (h) {
        Routine::Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

// Only NextPhysicsStep passes in the physics phase; the other waits hold until the frame pass.
// Stamps must have moved on: a routine that suspended at frame stamp 7 resumes at 8.
bool Ready(const Routine::promise_type& p, bool physicsPhase) {
    switch (p.wait) {
        case RoutineWait::None: return !physicsPhase;
        case RoutineWait::GameSeconds: return !physicsPhase && Time::timeAsDouble() + kTimeSlack >= p.until;
        case RoutineWait::RealSeconds: return !physicsPhase && Time::unscaledTime() + kTimeSlack >= p.until;
        case RoutineWait::NextFrame: return !physicsPhase && RoutineScheduler::FrameStamp() > p.stamp;
        case RoutineWait::NextPhysicsStep: return physicsPhase && RoutineScheduler::PhysicsStamp() > p.stamp;
        case RoutineWait::Until: return !physicsPhase && (!p.predicate || p.predicate());
        case RoutineWait::Child: return false;
    }
    return false;
}
}  // namespace

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = ++nextId_;
    // The counter may wrap around, and 0 is reserved for "none".
    if (id == 0) id = ++nextId_;
    entries_->push_back({id, owner, h});
    ++depth_;
    // The routine may already be finished when this returns, so the id handed back can belong to
    // no running routine.
    Step(entries_->size() - 1, false, true);
    --depth_;
    if (!depth_) Compact();
    return id;
}

// Resumes the innermost routine of a chain when its wait is over; a finished
// child hands control back to its parent in the same pass.
void RoutineScheduler::Step(size_t index, bool physicsPhase, bool firstRun) {
    for (;;) {
        Entry* e = &(*entries_)[index];
        if (!e->root || e->stopped) return;
        Routine::Handle parent{}, leaf = e->root;
        while (leaf.promise().wait == RoutineWait::Child && leaf.promise().child) {
            parent = leaf;
            leaf = leaf.promise().child;
        }
        // A first run skips the wait check: the routine is fresh, or is a parent whose child just
        // ended.
        if (!firstRun && !Ready(leaf.promise(), physicsPhase)) return;
        firstRun = false;
        leaf.promise().wait = RoutineWait::None;
        leaf.promise().predicate = nullptr;
        e->running = true;
        Component* owner = e->owner;
        const bool ok = Guarded(owner, "routine", [&] {
            leaf.resume();
            // The promise caught the exception inside the coroutine; rethrowing it here brings it
            // to the guard. A failure in a child ends the whole chain, and the parent does not get
            // to catch it.
            if (leaf.promise().error) std::rethrow_exception(std::exchange(leaf.promise().error, nullptr));
        });
        e = &(*entries_)[index];  // the table may have grown meanwhile
        e->running = false;
        // Covers a routine that stopped itself or had its owner's routines stopped during the
        // resume; its frames can be destroyed now that it is suspended.
        if (e->stopped || !ok) return Finish(index);
        if (!leaf.done()) {
            // It started a child: run the child up to its first wait.
            if (leaf.promise().wait == RoutineWait::Child && leaf.promise().child) {
                firstRun = true;
                continue;
            }
            return;
        }
        if (!parent) return Finish(index);
        leaf.destroy();
        // Cleared so that DestroyChain cannot free the finished child twice. The next turn of the
        // loop then finds the parent as the leaf and resumes it, in whichever phase the child
        // ended.
        parent.promise().child = {};
        parent.promise().wait = RoutineWait::None;
        firstRun = true;
    }
}

void RoutineScheduler::Finish(size_t index) {
    Entry& e = (*entries_)[index];
    e.stopped = true;
    // The root is emptied before the frames go, so destructors that run here already see this
    // entry as finished.
    DestroyChain(std::exchange(e.root, {}));
}

void RoutineScheduler::Resume(bool physicsPhase) {
    ++depth_;
    // Routines started during this walk wait for the next one.
    const size_t n = entries_->size();
    for (size_t i = 0; i < n; ++i) Step(i, physicsPhase, false);
    --depth_;
    if (!depth_) Compact();
}

void RoutineScheduler::ResumePhysicsStep() { Resume(true); }
void RoutineScheduler::ResumeFrame() { Resume(false); }

void RoutineScheduler::Stop(RoutineId id) {
    for (size_t i = 0; i < entries_->size(); ++i) {
        Entry& e = (*entries_)[i];
        if (e.id != id || e.stopped) continue;
        e.stopped = true;
        // A frame must not be destroyed while it executes, so a running entry is only marked.
        if (!e.running) Finish(i);
    }
    if (!depth_) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < entries_->size(); ++i) {
        Entry& e = (*entries_)[i];
        if (e.owner != owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running) Finish(i);
    }
    if (!depth_) Compact();
}

// False as soon as a stop is requested, even while the routine is still executing towards its next
// suspension.
bool RoutineScheduler::IsRunning(RoutineId id) {
    for (const auto& e : *entries_)
        if (e.id == id) return !e.stopped && e.root;
    return false;
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (const auto& e : *entries_) n += !e.stopped && e.root;
    return n;
}

// Erasing shifts later indexes, so callers check that depth_ is zero first.
void RoutineScheduler::Compact() {
    std::erase_if(*entries_, [](const Entry& e) { return !e.root && !e.running; });
}

void RoutineScheduler::Clear() {
    for (size_t i = 0; i < entries_->size(); ++i) {
        Entry& e = (*entries_)[i];
        e.stopped = true;
        if (!e.running) Finish(i);
    }
    if (!depth_) Compact();
}

}  // namespace Engine
