#pragma once
// The phase of the primary pointer in one frame, and a recording of one such
// sample per frame. The JSON form is an array of
//   {"state": 0..3, "mousePosition": {"x": px, "y": px}}
// in frame order, the same text the touch recorder keeps in its asset.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputProvider.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class PointerPhase : int32_t {
    Up = 0,        // not pressed, and not released in this frame
    Down = 1,      // went down in this frame (even if it also went up)
    Held = 2,      // pressed since an earlier frame
    Released = 3,  // went up in this frame
};

struct PointerState {
    PointerPhase phase = PointerPhase::Up;
    Vector2 position;  // pixels, bottom-left origin

    friend bool operator==(const PointerState& a, const PointerState& b) {
        return a.phase == b.phase && a.position.x == b.position.x && a.position.y == b.position.y;
    }
};

// Tested in this order: went down, held, went up, otherwise up.
PointerState PointerStateOf(const InputFrame& frame, int button = 0);

class PointerRecording {
public:
    std::vector<PointerState> frames;

    // On failure `out` is left unchanged and `error` says where and what
    // ("/2/state: expected an integer from 0 to 3, got \"x\"").
    static bool FromJson(std::string_view text, PointerRecording& out, std::string& error);
    // Compact (no indentation), members in the order state, mousePosition.
    std::string ToJson() const;

    static bool LoadFile(const std::string& path, PointerRecording& out, std::string& error);
    bool SaveFile(const std::string& path, std::string& error) const;
};

}  // namespace Engine
