/*
 * Supplies a simulated and a real clock, and turns successive clock readings into per-frame game
 * time. AdvanceFrame takes the difference from the last reading, limits it, and adds it to the
 * unscaled total and, times the scale, to the scaled one. Setters for the step and the scale
 * ignore values out of range and keep the old ones.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Engine {

void SimulatedClock::BeginFrame(int targetFrameRate) {
    // Every frame, the first included, is exactly one frame long.
    now_ += 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
}

RealClock::RealClock()
    : startNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count()) {}

double RealClock::Now() {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return static_cast<double>(ns - startNs_) * 1e-9;
}

void Time::setFixedDeltaTime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) fixedDeltaTime_ = seconds;
}

void Time::setTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0) timeScale_ = scale;
}

void Time::Reset() {
    // With lastReal_ at 0, the next frame's delta is the whole clock reading before the limit
    // applies.
    time_ = unscaledTime_ = realtime_ = fixedTime_ = lastReal_ = 0;
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 0.3333333f;
    timeScale_ = 1;
    frameCount_ = 0;
    inPhysicsStep_ = false;
}

void Time::AdvanceFrame(double realNow) {
    double dt = realNow - lastReal_;
    lastReal_ = realNow;
    realtime_ = realNow;
    // A 1 second gap at scale 2 and the default limit adds 0.3333333 to unscaled and 0.6666666 to
    // scaled time, while realtime_ follows the clock fully. The lower bound stops a backward
    // reading from reducing time.
    dt = std::clamp(dt, 0.0, static_cast<double>(maximumDeltaTime_));
    unscaledDeltaTime_ = static_cast<float>(dt);
    unscaledTime_ += dt;
    deltaTime_ = static_cast<float>(dt * timeScale_);
    time_ += dt * timeScale_;
    ++frameCount_;
}

}  // namespace Engine
