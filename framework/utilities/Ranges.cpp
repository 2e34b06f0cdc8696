#include "framework/utilities/Ranges.h"

#include <climits>
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

namespace Strova {

float FloatRange::GetRandom() const { return Engine::Random::Range(min, max + 0.1f); }

float FloatRange::Lerp(float evaluator) const { return Engine::Mathf::Lerp(min, max, evaluator); }

float FloatRange::InverseLerp(float position) const { return Engine::Mathf::InverseLerp(min, max, position); }

int IntRange::GetRandom() const {
    // The engine's int draw excludes its upper end; max + 1 would overflow at
    // INT_MAX, so there the draw is shifted down by one instead.
    if (max < INT_MAX) return Engine::Random::Range(min, max + 1);
    if (min > INT_MIN) return Engine::Random::Range(min - 1, max) + 1;
    return static_cast<int>(static_cast<uint32_t>(Engine::Random::NextU64() >> 32));
}

float IntRange::Lerp(float evaluator) const {
    return Engine::Mathf::Lerp(static_cast<float>(min), static_cast<float>(max), evaluator);
}

float IntRange::InverseLerp(float position) const {
    return Engine::Mathf::InverseLerp(static_cast<float>(min), static_cast<float>(max), position);
}

}  // namespace Strova
