#pragma once
// Game and real clocks. Headless runs use a simulated clock that advances by
// exactly 1 / target frame rate per frame, so runs are deterministic.
#include <cstdint>

namespace Engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started; called once per frame.
    virtual double Now() = 0;
    // Called at the start of each frame, before Now().
    virtual void BeginFrame(int /*targetFrameRate*/) {}
};

class SimulatedClock final : public Clock {
public:
    double Now() override { return now_; }
    void BeginFrame(int targetFrameRate) override;
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double Now() override;

private:
    int64_t startNs_;
};

class Time {
public:
    // Inside a physics step these return the step length, as hooks expect.
    static float deltaTime() { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float time() { return inPhysicsStep_ ? static_cast<float>(fixedTime_) : static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimeAsDouble() { return realtime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float seconds);
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale);
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void setMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
    static int frameCount() { return frameCount_; }
    static bool inPhysicsStep() { return inPhysicsStep_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Engine side: the frame loop drives these.
    static void Reset();
    static void AdvanceFrame(double realNow);
    static void BeginPhysicsStep() { inPhysicsStep_ = true; }
    static void EndPhysicsStep() {
        fixedTime_ += fixedDeltaTime_;
        inPhysicsStep_ = false;
    }

private:
    static inline double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0, lastReal_ = 0;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f, maximumDeltaTime_ = 0.3333333f, timeScale_ = 1;
    static inline int frameCount_ = 0, targetFrameRate_ = 60;
    static inline bool inPhysicsStep_ = false;
};

}  // namespace Engine
