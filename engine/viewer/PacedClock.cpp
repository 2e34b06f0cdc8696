/*
 * Paces frames by sleeping on the steady clock, which adjustments of the system time do not move.
 */
#include "engine/viewer/PacedClock.h"

#include <thread>

namespace Engine {

PacedClock::PacedClock() : start_(Steady::now()), next_(start_) {}

double PacedClock::Now() { return std::chrono::duration<double>(Steady::now() - start_).count(); }

void PacedClock::BeginFrame(int targetFrameRate) {
    if (targetFrameRate <= 0) return;  // uncapped
    const auto now = Steady::now();
    if (next_ > now) std::this_thread::sleep_until(next_);
    const auto period = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    // At 50 frames a second, one due at 100 ms but begun at 130 puts the next at 150, not 120.
    next_ = std::max(next_, now) + period;
}

}  // namespace Engine
