/*
 * Maps each haptic pattern to a fixed lower-case word; a value outside the enumeration, such as
 * one cast from an integer, gives "?" instead.
 */
#include "engine/sdk/Haptics.h"

namespace Engine {

const char* ToString(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Light: return "light";
        case HapticPattern::Medium: return "medium";
        case HapticPattern::Heavy: return "heavy";
        case HapticPattern::Success: return "success";
        case HapticPattern::Failure: return "failure";
        case HapticPattern::Warning: return "warning";
        case HapticPattern::Selection: return "selection";
    }
    return "?";
}

}  // namespace Engine
