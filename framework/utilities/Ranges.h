#pragma once
// Min/max records authored on components: random draws and interpolation
// between the two ends. Draws use the engine's seeded random source.
namespace Strova {

struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    constexpr FloatRange() = default;
    constexpr FloatRange(float min, float max) : min(min), max(max) {}

    // Uniform in [min, max + 0.1]: the upper end is deliberately past max.
    float GetRandom() const;
    // min + clamp(evaluator, 0, 1) * (max - min).
    float Lerp(float evaluator) const;
    // Where position lies between min and max, in [0, 1]; 0 when min == max.
    float InverseLerp(float position) const;

    bool operator==(const FloatRange&) const = default;
};

struct IntRange {
    int min = 0;
    int max = 0;

    constexpr IntRange() = default;
    constexpr IntRange(int min, int max) : min(min), max(max) {}

    // Uniform in [min, max], both ends included.
    int GetRandom() const;
    // As FloatRange, in float arithmetic.
    float Lerp(float evaluator) const;
    float InverseLerp(float position) const;

    bool operator==(const IntRange&) const = default;
};

}  // namespace Strova
