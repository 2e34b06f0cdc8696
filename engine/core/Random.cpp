/*
 * Draws everything from one shared 256-bit state that NextU64 advances, with floats, integers,
 * vectors and identifiers as conversions on top of it. Because the state is shared, adding,
 * removing or reordering a draw changes all results after it for the same seed. The vector shapes
 * use rejection, so one call may consume a varying number of draws.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <cstdio>

namespace Engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Needs k in 1..63; with 0 the right shift would be by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // SplitMix maps distinct inputs to distinct outputs, so at most one of the four words is zero.
    // An all-zero state would make xoshiro return zero forever.
    for (auto& s : s_) s = SplitMix(x);
}

// xoshiro256**
uint64_t Random::NextU64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so both 0 and 1 are reachable.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float u = value();
    const float span = max - min;
    // A span beyond the float range would throw the draw outside [min, max].
    if (std::isinf(span)) return min * (1 - u) + max * u;
    return min + span * u;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, because a range such as INT_MIN to INT_MAX overflows int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // The limit is a multiple of span. With span 10, UINT64_MAX % 10 is 5, so the top six values
    // are redrawn and each remainder stays equally likely.
    do r = NextU64(); while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        // Separate declarators fix the order, x before y; as arguments of one call the draws could
        // be evaluated in either order.
        const float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return Vector2(x, y);
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f) return Vector3(x, y, z);
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 v = insideUnitSphere();
        const float m = v.magnitude();
        // Very short vectors are redrawn, since dividing by a length near zero would lose the
        // direction.
        if (m > 1e-3f) return v / m;
    }
}

Guid Random::NewGuid() {
    Guid g{NextU64(), NextU64()};
    g.high = (g.high & ~0xF000ull) | 0x4000ull;                            // version 4
    g.low = (g.low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;       // variant 1
    return g;
}

std::string Guid::ToString() const {
    char buf[40];
    // The text takes 36 characters plus the terminator, so it fits the buffer.
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace Engine
