/*
 * Turns each call into one log line built from frame, object name, optional label and text.
 */
#include "engine/core/DebugLog.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine {

void DebugLog::Log(float value) {
    char text[32];
    // Six significant digits without trailing zeros: 2.5 gives "2.5", 1234567 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    Print(text);
}

void DebugLog::Print(std::string_view text) const {
    std::string line = "[frame " + std::to_string(Time::frameCount()) + "] ";
    line += sceneObject() ? sceneObject()->name() : std::string("(no object)");
    if (!label.empty()) line += " (" + label + ")";
    line += ": ";
    line += text;
    ::Engine::Log::Info(line);
}

}  // namespace Engine
