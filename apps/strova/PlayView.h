#pragma once
// What `strova play` shows: nothing (headless), a window, or off-screen
// screenshots. Screenshots draw off-screen with the headless clock, so a run
// with them plays exactly as the same run without them.
#include <memory>
#include <string>

#include "apps/strova/Commands.h"
#include "engine/core/Application.h"
#include "engine/viewer/Viewer.h"

namespace StrovaCli {

struct PlayView {
    bool window = false, headless = false;
    std::string screenshot;
    int at = 0;  // 0: after the last frame
    std::string shots;
    int every = 0;
    int width = 0, height = 0;  // 0: the project's screen size
};

extern const char* const kPlayViewUsage;

// 1: args[i] was a viewer option (i now at its last value), 0: it was not,
// -1: it was malformed (the reason printed).
int ParseViewOption(const Args& args, size_t& i, PlayView& view);

// The viewer the options ask for, opened; null both when none is asked for
// and on failure (error then says why).
std::unique_ptr<Engine::Viewer> OpenPlayViewer(PlayView& view, const Engine::ProjectSettings& project,
                                               std::string& error);

}  // namespace StrovaCli
