#pragma once
// The standard easing set. Every ease maps 0 to 0 and 1 to 1 exactly; back
// and elastic overshoot in between.
#include <cstdint>
#include <string_view>

namespace Engine {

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

// t is clamped to [0, 1].
float EvaluateEase(Ease ease, float t, EaseParams params);
inline float EvaluateEase(Ease ease, float t) { return EvaluateEase(ease, t, DefaultEaseParams(ease)); }

// "OutQuad" and back; false for an unknown name.
const char* ToString(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace Engine
