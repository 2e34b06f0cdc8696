#pragma once
// Small free helpers shared by the games.
namespace Strova::Utils {

// min <= value <= max, both ends included; false for NaN.
constexpr bool IsBetween(float value, float min, float max) { return min <= value && value <= max; }

}  // namespace Strova::Utils
