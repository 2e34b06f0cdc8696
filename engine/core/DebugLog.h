#pragma once
// Shows wiring at run time without code: bind any event to Log and each call
// prints a line with the frame and the object, e.g.
//   {"target": "coin", "component": "Engine::DebugLog", "call": "Log", "arg": "picked up"}
// prints "[frame 42] Coin: picked up" (to the output of `strova play`).
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace Engine {

class DebugLog : public Component {
public:
    std::string label;  // tells several logs on one object apart

    void Log(std::string text) { Print(text); }
    void Log(int value) { Print(std::to_string(value)); }
    void Log(float value);

private:
    void Print(std::string_view text) const;
};

}  // namespace Engine
