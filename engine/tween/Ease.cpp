/*
 * Converts eases to their names and back through one table, and supplies the default strength and
 * period for each ease.
 */
#include "engine/tween/Ease.h"


namespace Engine {

namespace {

// Indexed by the enum's value, so the order must match Ease exactly. A forgotten name would leave
// a null pointer at the end.
constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

EaseParams DefaultEaseParams(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic: return {1.0f, 0.3f};
        case Ease::InOutElastic: return {1.0f, 0.45f};
        // Eases other than back and elastic get these values too but do not read them.
        default: return {1.70158f, 0.0f};
    }
}

const char* ToString(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

bool ParseEase(std::string_view name, Ease& out) {
    // The match is exact, including case; `out` is left untouched when nothing matches.
    for (int i = 0; i < kEaseCount; ++i)
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

}  // namespace Engine
