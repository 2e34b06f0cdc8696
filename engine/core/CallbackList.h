#pragma once
// The run-time subscriber list. The callbacks live in an immutable snapshot:
// Invoke walks the snapshot it loaded, so a callback may add or remove
// callbacks (itself included) and the change shows from the next invocation.
// Add and Remove build a new snapshot and publish it with compare-and-exchange,
// retrying when another thread got there first, so concurrent changes are
// never lost. Replaced snapshots are freed at the end of the frame, so an
// invocation is one pointer load, with no reference count to touch; invoking
// allocates nothing, and an empty list has no snapshot at all. Invocations run
// on the frame loop's thread; changes may come from any thread.
// An entry whose object was destroyed during the walk (an earlier callback
// destroyed it) is skipped: its snapshot copy still points at freed memory.
#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Guard.h"

namespace Engine {

namespace Detail {

// Snapshots replaced by Add, Remove, Clear or a list's destruction may still
// be walked by an invocation in progress (a callback that removes itself), so
// they are freed later, by CollectRetiredCallbackSnapshots at the end of each
// frame, instead of being reference-counted on every invocation.
void RetireCallbackSnapshot(const void* snapshot, void (*destroy)(const void*));

// Held shared by every change while it reads the snapshot it copies, and
// exclusively by the collection, so nothing still being copied is freed.
class SnapshotReadGuard {
public:
    SnapshotReadGuard();
    ~SnapshotReadGuard();
    SnapshotReadGuard(const SnapshotReadGuard&) = delete;
    SnapshotReadGuard& operator=(const SnapshotReadGuard&) = delete;
};

}  // namespace Detail

// Frees every snapshot retired since the last collection. The frame loop calls
// it at the end of each frame; call it only where no invocation is running.
void CollectRetiredCallbackSnapshots();
// How many snapshots wait for the next collection.
std::size_t RetiredCallbackSnapshotCount();

template <class... Args>
class CallbackList {
public:
    using Callback = Delegate<void(Args...)>;

    CallbackList() = default;
    // Copies take the other's callbacks; later changes to either stay apart.
    CallbackList(const CallbackList& other) { snapshot_.store(other.CopyItems(), std::memory_order_release); }
    CallbackList& operator=(const CallbackList& other) {
        if (this != &other) Retire(snapshot_.exchange(other.CopyItems(), std::memory_order_acq_rel));
        return *this;
    }
    // A callback may destroy the list's owner while the list is being walked.
    ~CallbackList() { Retire(snapshot_.load(std::memory_order_acquire)); }

    // An empty delegate has nothing to call and is not added.
    void Add(Callback callback) {
        if (!callback) return;
        Update([&](const Items* current) {
            auto* next = new Items();
            next->reserve((current ? current->size() : 0) + 1);
            if (current) next->assign(current->begin(), current->end());
            next->push_back(callback);
            return Publish(next);
        });
    }
    template <class T, class C>
    void Add(T* obj, void (C::*method)(Args...)) {
        Add(Callback(obj, method));
    }
    template <class T, class C>
    void Add(T* obj, void (C::*method)(Args...) const) {
        Add(Callback(obj, method));
    }

    // Takes out the most recently added equal entry; false when there is none.
    bool Remove(const Callback& callback) {
        return Update([&](const Items* current) {
            const std::size_t index = LastIndexOf(current, callback);
            if (index == kNone) return kUnchanged;
            if (current->size() == 1) return Publish(nullptr);
            auto* next = new Items();
            next->reserve(current->size() - 1);
            next->insert(next->end(), current->begin(), current->begin() + index);
            next->insert(next->end(), current->begin() + index + 1, current->end());
            return Publish(next);
        });
    }
    template <class T, class C>
    bool Remove(T* obj, void (C::*method)(Args...)) {
        return Remove(Callback(obj, method));
    }
    template <class T, class C>
    bool Remove(T* obj, void (C::*method)(Args...) const) {
        return Remove(Callback(obj, method));
    }

    bool Contains(const Callback& callback) const {
        Detail::SnapshotReadGuard guard;
        return LastIndexOf(Load(), callback) != kNone;
    }

    std::size_t Count() const {
        Detail::SnapshotReadGuard guard;
        const Items* snapshot = Load();
        return snapshot ? snapshot->size() : 0;
    }

    void Clear() { Retire(snapshot_.exchange(nullptr, std::memory_order_acq_rel)); }

    // A throwing callback ends the walk; the exception goes to the caller.
    void Invoke(Args... args) const {
        // A callback that changes the list retires this snapshot; it stays
        // valid until the end of the frame.
        const Items* snapshot = Load();
        if (!snapshot) return;
        for (const Callback& callback : *snapshot)
            if (callback.OwnerAlive()) callback(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    // fn(callback) for each live entry, over the snapshot Invoke would walk; for
    // callers that call each entry their own way (guarded, or skipping some).
    template <class F>
    void ForEach(F&& fn) const {
        const Items* snapshot = Load();
        if (!snapshot) return;
        for (const Callback& callback : *snapshot)
            if (callback.OwnerAlive()) fn(callback);
    }

    // Like Invoke, but each callback runs in the engine's guard: one that
    // throws is logged (under `what`) and the rest still run. For engine
    // notifications that must reach every listener.
    template <class... A>
    void InvokeGuarded(const char* what, A&&... args) const {
        ForEach([&](const Callback& callback) {
            try {
                callback(args...);
            } catch (...) {
                ReportGuardedException(nullptr, what, std::current_exception());
            }
        });
    }

private:
    using Items = std::vector<Callback>;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // What a change yields: leave the list as it is, or publish `next` (null
    // when no callback is left).
    struct Change {
        bool publish;
        const Items* next;
    };
    static constexpr Change kUnchanged{false, nullptr};
    static Change Publish(const Items* next) { return {true, next}; }

    const Items* Load() const { return snapshot_.load(std::memory_order_acquire); }

    Items* CopyItems() const {
        Detail::SnapshotReadGuard guard;
        const Items* items = Load();
        return items ? new Items(*items) : nullptr;
    }

    static void Retire(const Items* items) {
        if (items) Detail::RetireCallbackSnapshot(items, [](const void* p) { delete static_cast<const Items*>(p); });
    }

    static std::size_t LastIndexOf(const Items* items, const Callback& callback) {
        if (!items) return kNone;
        for (std::size_t i = items->size(); i-- > 0;) {
            if ((*items)[i] == callback) return i;
        }
        return kNone;
    }

    // make(current) yields the change to make. A lost race rebuilds from
    // the snapshot that won; the replaced one is retired.
    template <class Make>
    bool Update(Make&& make) {
        Detail::SnapshotReadGuard guard;
        const Items* current = Load();
        for (;;) {
            const Change change = make(current);
            if (!change.publish) return false;
            if (snapshot_.compare_exchange_strong(current, change.next, std::memory_order_acq_rel,
                                                  std::memory_order_acquire)) {
                Retire(current);
                return true;
            }
            delete change.next;
        }
    }

    std::atomic<const Items*> snapshot_{nullptr};
};

}  // namespace Engine
