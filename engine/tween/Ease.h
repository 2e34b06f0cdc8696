/*
 * Computes eased progress from linear progress. EvaluateEase handles the ends of the range first,
 * then picks a formula by ease; the helpers in EaseDetail supply the power, bounce and elastic
 * curves. Many "In" forms are the "Out" curve turned round, 1 - f(1 - t), and the "InOut" forms
 * join two half-size curves at 0.5. Only the back and elastic eases read the parameters.
 */
#pragma once
// The standard easing set. Every ease maps 0 to 0 and 1 to 1 exactly; back
// and elastic overshoot in between.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace Engine {

// The values index the name table in Ease.cpp, so a new ease must take the same place in both.
enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Counts from the last enumerator, giving 30 + 1 = 31; an ease added after InOutBounce must be
// named here instead.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

struct EaseParams {
    // Back: how far it overshoots (1.70158 gives about 10 %). Elastic: the
    // amplitude (below 1 counts as 1).
    float strength;
    // Elastic: seconds per oscillation as a fraction of the duration.
    float period;
};

// What SetEase(ease) uses when no parameters are given.
EaseParams DefaultEaseParams(Ease ease);

namespace EaseDetail {
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kHalfPi = kPi * 0.5f;
inline constexpr float kTwoPi = kPi * 2.0f;

// t to the power n, by n - 1 multiplications.
inline float PowIn(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
inline float PowOut(float t, int n) { return 1 - PowIn(1 - t, n); }
inline float PowInOut(float t, int n) {
    return t < 0.5f ? PowIn(2 * t, n) * 0.5f : 1 - PowIn(2 - 2 * t, n) * 0.5f;
}

inline float OutBounce(float t) {
    // Four parabolas of the same steepness. n is d squared, so the first reaches 1 exactly at t =
    // 1 / d.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        // Moves t to the middle of the arc. At either edge it is 0.5 / d away, so n * t * t is
        // 0.25 and the added 0.75 brings the arc back to 1; the later arcs work the same way.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Damped sine that settles at 1; shared by the three elastic forms.
inline float ElasticOut(float t, float amplitude, float period) {
    // asin needs an argument of at most 1, so the amplitude may not fall below 1.
    const float a = std::max(amplitude, 1.0f);
    // The period is a divisor below, so zero and negative values are replaced.
    const float p = period > 0 ? period : 0.3f;
    // Shifts the sine so that the curve starts at 0: at t = 0 the sine is -1 / a, and a * (-1 / a)
    // + 1 = 0.
    const float s = p / kTwoPi * std::asin(1 / a);
    return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}
}  // namespace EaseDetail

// t is clamped to [0, 1]. Inline: tweens evaluate it once per update.
[[gnu::always_inline]] inline float EvaluateEase(Ease ease, float t, EaseParams params) {
    using namespace EaseDetail;
    // Written as a negation so that NaN also gives 0. These two returns make the ends exact where
    // a formula is not: InExpo would start at 2^-10, about 0.001.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) * 0.5f;
        case Ease::InQuad: return PowIn(t, 2);
        case Ease::OutQuad: return PowOut(t, 2);
        case Ease::InOutQuad: return PowInOut(t, 2);
        case Ease::InCubic: return PowIn(t, 3);
        case Ease::OutCubic: return PowOut(t, 3);
        case Ease::InOutCubic: return PowInOut(t, 3);
        case Ease::InQuart: return PowIn(t, 4);
        case Ease::OutQuart: return PowOut(t, 4);
        case Ease::InOutQuart: return PowInOut(t, 4);
        case Ease::InQuint: return PowIn(t, 5);
        case Ease::OutQuint: return PowOut(t, 5);
        case Ease::InOutQuint: return PowInOut(t, 5);
        case Ease::InExpo: return std::exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) * 0.5f : (2 - std::exp2(-20 * t + 10)) * 0.5f;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) * 0.5f
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) * 0.5f;
        case Ease::InBack: {
            const float s = params.strength;
            // Below zero while t < s / (s + 1), which is about 0.63 for the default strength.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            const float s = params.strength, u = t - 1;
            return 1 + u * u * ((s + 1) * u + s);
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would also halve the overshoot. The default
            // 1.70158 becomes about 2.595, whose overshoot of about 20 % is halved to about 10 %
            // again.
            const float s = params.strength * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((s + 1) * u - s) * 0.5f;
            }
            const float u = 2 * t - 2;
            return (u * u * ((s + 1) * u + s) + 2) * 0.5f;
        }
        case Ease::InElastic:
            return 1 - ElasticOut(1 - t, params.strength, params.period);
        case Ease::OutElastic: return ElasticOut(t, params.strength, params.period);
        case Ease::InOutElastic:
            // The halves meet at 0.5 because ElasticOut starts at 0.
            return t < 0.5f ? (1 - ElasticOut(1 - 2 * t, params.strength, params.period)) * 0.5f
                            : (1 + ElasticOut(2 * t - 1, params.strength, params.period)) * 0.5f;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25, OutBounce(0.5) is 0.765625, so the result is (1 - 0.765625) * 0.5,
            // about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : (1 + OutBounce(2 * t - 1)) * 0.5f;
    }
    // Reached only by a value that is no enumerator; it acts as Linear, the name ToString gives
    // it.
    return t;
}

// Looks the defaults up on each call; the form above takes parameters the caller already holds.
inline float EvaluateEase(Ease ease, float t) { return EvaluateEase(ease, t, DefaultEaseParams(ease)); }

// "OutQuad" and back; false for an unknown name.
const char* ToString(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace Engine
