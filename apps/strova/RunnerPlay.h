#pragma once
// `strova play` of a runner project: levels played headless from the
// persisted state, one level per scene load, the game-state changes printed
// as they happen and one line per finished level.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/viewer/Viewer.h"

namespace StrovaCli {

struct RunnerPlayOptions {
    std::string project;  // empty: games/runner/project.json, found from any folder
    std::string prefsPath;  // empty: the installation's store (or a fresh one)
    bool fresh = false;     // a temporary store that starts empty and is thrown away
    int levels = 1;
    int maxFramesPerLevel = 3600;
    uint64_t seed = 1;
    // Opens the viewer for the project (false: it failed, reason printed);
    // the viewer lands in *viewer, null for a headless run.
    std::function<bool(const Engine::ProjectSettings&)> openViewer;
    std::unique_ptr<Engine::Viewer>* viewer = nullptr;
};

// 0 when every level ended (won or lost); 1 on errors or a level that did not end.
int PlayRunner(const RunnerPlayOptions& options, std::FILE* out);

}  // namespace StrovaCli
