#pragma once
// The run-time subscriber list. The callbacks live in an immutable snapshot:
// Invoke walks the snapshot it loaded, so a callback may add or remove
// callbacks (itself included) and the change shows from the next invocation.
// Add and Remove build a new snapshot and publish it with compare-and-exchange,
// retrying when another thread got there first, so concurrent changes are
// never lost. Invoking allocates nothing; an empty list has no snapshot at all.
// An entry whose object was destroyed during the walk (an earlier callback
// destroyed it) is skipped: its snapshot copy still points at freed memory.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Guard.h"

namespace Engine {

namespace Detail {

// The published snapshot pointer. GCC 12's std::atomic<std::shared_ptr> drops
// its internal lock with relaxed order after a load, a race on weakly ordered
// CPUs that ThreadSanitizer reports, so the cell keeps its own lock. The lock
// covers a pointer copy only; snapshots are built and freed outside it.
template <class T>
class SharedCell {
public:
    std::shared_ptr<T> Load() const {
        std::lock_guard guard(lock_);
        return value_;
    }

    // Publishes desired if the cell still holds expected (no ABA: expected
    // keeps its snapshot alive); otherwise expected becomes the current value.
    bool CompareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::shared_ptr<T> current;
        {
            std::lock_guard guard(lock_);
            if (value_ == expected) {
                value_.swap(desired);
                return true;
            }
            current = value_;
        }
        expected = std::move(current);
        return false;
    }

    void Store(std::shared_ptr<T> desired) {
        std::lock_guard guard(lock_);
        value_.swap(desired);
    }

private:
    class SpinLock {
    public:
        void lock() noexcept {
            while (locked_.exchange(true, std::memory_order_acquire)) {
                while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
            }
        }
        void unlock() noexcept { locked_.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> locked_{false};
    };

    mutable SpinLock lock_;
    std::shared_ptr<T> value_;
};

}  // namespace Detail

template <class... Args>
class CallbackList {
public:
    using Callback = Delegate<void(Args...)>;

    CallbackList() = default;
    // Copies share the (immutable) snapshot; later changes to either stay apart.
    CallbackList(const CallbackList& other) { snapshot_.Store(other.Load()); }
    CallbackList& operator=(const CallbackList& other) {
        if (this != &other) snapshot_.Store(other.Load());
        return *this;
    }

    // An empty delegate has nothing to call and is not added.
    void Add(Callback callback) {
        if (!callback) return;
        Update([&](const Items* current) -> Next {
            auto next = std::make_shared<Items>();
            next->reserve((current ? current->size() : 0) + 1);
            if (current) next->assign(current->begin(), current->end());
            next->push_back(callback);
            return next;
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
        return Update([&](const Items* current) -> Next {
            const std::size_t index = LastIndexOf(current, callback);
            if (index == kNone) return std::nullopt;
            if (current->size() == 1) return std::shared_ptr<const Items>();
            auto next = std::make_shared<Items>();
            next->reserve(current->size() - 1);
            next->insert(next->end(), current->begin(), current->begin() + index);
            next->insert(next->end(), current->begin() + index + 1, current->end());
            return next;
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
        const auto snapshot = Load();
        return LastIndexOf(snapshot.get(), callback) != kNone;
    }

    std::size_t Count() const {
        const auto snapshot = Load();
        return snapshot ? snapshot->size() : 0;
    }

    void Clear() { snapshot_.Store(nullptr); }

    // A throwing callback ends the walk; the exception goes to the caller.
    void Invoke(Args... args) const {
        // Held for the whole walk: a callback that changes the list must not
        // free the entries still being called.
        const auto snapshot = Load();
        if (!snapshot) return;
        for (const Callback& callback : *snapshot)
            if (callback.OwnerAlive()) callback(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    // fn(callback) for each live entry, over the snapshot Invoke would walk; for
    // callers that call each entry their own way (guarded, or skipping some).
    template <class F>
    void ForEach(F&& fn) const {
        const auto snapshot = Load();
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

    std::shared_ptr<const Items> Load() const { return snapshot_.Load(); }

    static std::size_t LastIndexOf(const Items* items, const Callback& callback) {
        if (!items) return kNone;
        for (std::size_t i = items->size(); i-- > 0;) {
            if ((*items)[i] == callback) return i;
        }
        return kNone;
    }

    using Next = std::optional<std::shared_ptr<const Items>>;

    // make(current) yields the snapshot to publish (null when no callback is
    // left), or nullopt to leave the list alone. A lost race rebuilds from the
    // snapshot that won.
    template <class Make>
    bool Update(Make&& make) {
        auto current = Load();
        for (;;) {
            Next next = make(current.get());
            if (!next) return false;
            if (snapshot_.CompareExchange(current, std::move(*next))) return true;
        }
    }

    Detail::SharedCell<const Items> snapshot_;
};

}  // namespace Engine
