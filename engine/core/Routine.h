#pragma once
// Stepwise routines: C++20 coroutines a component starts, resumed by the
// frame loop. A routine may wait on game time, real time, the next frame, the
// next physics step, a condition, or another routine (co_await it).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class Component;
using RoutineId = uint32_t;  // 0 means none

enum class RoutineWait : uint8_t { None, GameSeconds, RealSeconds, NextFrame, NextPhysicsStep, Until, Child };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double until = 0;
        uint64_t stamp = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // co_await a routine: the caller resumes once it has run to its end.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept {
            parent.promise().wait = RoutineWait::Child;
            parent.promise().child = child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
double RoutineGameNow();
double RoutineRealNow();
uint64_t RoutineFrameStamp();
uint64_t RoutinePhysicsStamp();
}  // namespace detail

// Waits that many seconds of game (scaled) time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::GameSeconds;
        h.promise().until = detail::RoutineGameNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits that many seconds of unscaled time.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::RealSeconds;
        h.promise().until = detail::RoutineRealNow() + seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::NextFrame;
        h.promise().stamp = detail::RoutineFrameStamp();
    }
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::NextPhysicsStep;
        h.promise().stamp = detail::RoutinePhysicsStamp();
    }
    void await_resume() const noexcept {}
};

// Checked once per frame, after the frame's updates.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = RoutineWait::Until;
        h.promise().predicate = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// Owns every running routine. Main thread only.
class RoutineScheduler {
public:
    static RoutineId Start(Component* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineId id);
    static size_t Count();

    // Frame loop: after each physics step's hooks, and after the frame's updates.
    static void ResumePhysicsStep();
    static void ResumeFrame();
    static void AdvanceFrameStamp() { ++frameStamp_; }
    static void AdvancePhysicsStamp() { ++physicsStamp_; }
    static uint64_t FrameStamp() { return frameStamp_; }
    static uint64_t PhysicsStamp() { return physicsStamp_; }
    static void Clear();

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle root;
        bool running = false;  // inside resume(): destroyed only afterwards
        bool stopped = false;
    };
    static void Step(size_t index, bool physicsPhase, bool firstRun);
    static void Resume(bool physicsPhase);
    static void Compact();
    static void Finish(size_t index);
    static inline std::vector<Entry>* entries_ = new std::vector<Entry>();
    static inline RoutineId nextId_ = 0;
    static inline uint64_t frameStamp_ = 0, physicsStamp_ = 0;
    static inline int depth_ = 0;  // walks and resumes in progress; no compaction inside
};

}  // namespace Engine
