#pragma once
// Real time for a windowed run, at most the target frame rate: each frame
// waits until 1 / rate seconds after the last one began. A frame that ran
// late is not made up for, so a stall never turns into a burst of frames.
#include <chrono>

#include "engine/core/Time.h"

namespace Engine {

class PacedClock final : public Clock {
public:
    PacedClock();
    double Now() override;
    void BeginFrame(int targetFrameRate) override;

private:
    using Steady = std::chrono::steady_clock;
    Steady::time_point start_, next_;
};

}  // namespace Engine
