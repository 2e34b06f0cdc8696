/*
 * Implements scalar rounding, angle wrapping, easing, powers of two, sRGB curves and gradient
 * noise. Conversions to int, including the noise lattice coordinates, pass through SaturateToInt.
 * Repeat is the base of PingPong and DeltaAngle, and DeltaAngle in turn carries LerpAngle and
 * MoveTowardsAngle, so a change to its edge behaviour reaches them all. The functions keep no
 * state; SmoothDamp leaves its velocity with the caller.
 */
#include "engine/math/Mathf.h"

#include <climits>
#include <cstdint>

#include "engine/math/Vector3.h"

namespace Engine::Mathf {

namespace {

template <class T>
T Extreme(std::initializer_list<T> values, bool wantMax) {
    if (values.size() == 0) return T(0);
    T best = *values.begin();
    for (T v : values)
        if (wantMax ? v > best : v < best) best = v;
    return best;
}

// Casting an out-of-range float to int is undefined; saturate instead.
int SaturateToInt(float f) {
    // NaN fails both limit comparisons below and would otherwise reach the cast.
    if (std::isnan(f)) return 0;
    // As a float this limit is 2^31, one above INT_MAX, so >= is needed; the next float below,
    // 2147483520, converts exactly.
    if (f >= 2147483647.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

}  // namespace

float Min(std::initializer_list<float> values) { return Extreme(values, false); }
float Max(std::initializer_list<float> values) { return Extreme(values, true); }
int Min(std::initializer_list<int> values) { return Extreme(values, false); }
int Max(std::initializer_list<int> values) { return Extreme(values, true); }

float Round(float f) {
    // Independent of the FPU rounding mode: only exact halves need care.
    float r = std::round(f);
    // std::round sends halves away from zero. Rounding f / 2 and doubling gives the even
    // neighbour: 2.5 -> 1.25 -> 1 -> 2, and 3.5 -> 1.75 -> 2 -> 4.
    if (std::fabs(f - std::trunc(f)) == 0.5f) r = 2.0f * std::round(f * 0.5f);
    return r;
}

int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
int RoundToInt(float f) { return SaturateToInt(Round(f)); }

bool Approximately(float a, float b) {
    // The denormal floor keeps the strict < true for two zeros, where the relative tolerance is 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Repeat(float t, float length) {
    // floor, unlike fmod, wraps negatives upwards: -30 with length 360 gives 330. A tiny negative
    // t can round to length itself, so callers needing a half-open range must handle that value.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 Repeat gives 340, which becomes -20, the shorter way round.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on target prevents overshoot. A negative maxDelta fails this test and moves away
    // from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Returns target as given rather than current + delta, so 350 towards 10 yields 10 once in
    // reach, but 355 for a step of 5.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Runs the vector spring on the x axis alone, so scalar and vector damping follow the same
    // rule.
    Vector3 velocity(currentVelocity, 0.0f, 0.0f);
    Vector3 result =
        Vector3::SmoothDamp({current, 0.0f, 0.0f}, {target, 0.0f, 0.0f}, velocity, smoothTime, maxSpeed, deltaTime);
    currentVelocity = velocity.x;
    return result.x;
}

// value - 1 flips the lowest set bit and those below it, so the AND is 0 only for a single bit: 8
// & 7 = 0, 6 & 5 = 4.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

int ClosestPowerOfTwo(int value) {
    int next = NextPowerOfTwo(value);
    int prev = next > 1 ? next >> 1 : 1;
    // For 5 the distances to 4 and 8 are 1 and 3, giving 4; for 6 they tie at 2 and the strict <
    // picks 8.
    return (value - prev < next - value) ? prev : next;
}

float GammaToLinearSpace(float value) {
    // Negative inputs take this branch too, which keeps them out of pow, where a fractional
    // exponent would give NaN.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

namespace {

// Depends on the corner coordinates alone, so neighbouring cells get the same gradient at a shared
// corner and the noise joins up.
uint32_t HashLattice(uint32_t ix, uint32_t iy) {
    uint32_t h = ix * 0x8da6b343u ^ iy * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

// Dot of the offset with one of eight fixed gradients.
float Gradient(uint32_t hash, float dx, float dy) {
    switch (hash & 7u) {
        case 0: return dx + dy;
        case 1: return dx - dy;
        case 2: return -dx + dy;
        case 3: return -dx - dy;
        case 4: return dx;
        case 5: return -dx;
        case 6: return dy;
        default: return -dy;
    }
}

// Quintic ease whose first and second derivatives are 0 at both ends, which hides the cell
// borders.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

}  // namespace

float PerlinNoise(float x, float y) {
    float fx = std::floor(x), fy = std::floor(y);
    // Unsigned so that the lattice wraps instead of overflowing.
    uint32_t ix = static_cast<uint32_t>(SaturateToInt(fx)), iy = static_cast<uint32_t>(SaturateToInt(fy));
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);
    // Each corner's gradient is dotted with the offset from that corner. At whole-number
    // coordinates the offset and fades are 0, so the noise there is 0.5.
    float n00 = Gradient(HashLattice(ix, iy), dx, dy);
    float n10 = Gradient(HashLattice(ix + 1u, iy), dx - 1.0f, dy);
    float n01 = Gradient(HashLattice(ix, iy + 1u), dx, dy - 1.0f);
    float n11 = Gradient(HashLattice(ix + 1u, iy + 1u), dx - 1.0f, dy - 1.0f);
    float n = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
    // Diagonal gradients reach about +-1 at most; map to [0, 1].
    return Clamp01(n * 0.5f + 0.5f);
}

}  // namespace Engine::Mathf
