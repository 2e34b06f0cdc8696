#pragma once
// One seedable random engine for the whole run. Our own generator and
// conversions (not <random>'s distributions, which differ between standard
// libraries), so a seed gives the same draws everywhere.
#include <cstdint>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Guid {
    uint64_t high = 0, low = 0;
    bool operator==(const Guid&) const = default;
    auto operator<=>(const Guid&) const = default;
    // 32 lower-case hex digits with dashes (8-4-4-4-12).
    std::string ToString() const;
};

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed() { return seed_; }
    // Uniform in [min, max], both ends reachable.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    // A random 128-bit identifier (version 4 layout).
    static Guid NewGuid();
    static uint64_t NextU64();
    // The generator's state word i (0..3), for hashes of a run's state.
    static uint64_t StateWord(int i) { return s_[i & 3]; }

private:
    static inline uint64_t seed_ = 0x5EED;
    static inline uint64_t s_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

}  // namespace Engine
