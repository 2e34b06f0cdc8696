#pragma once
// `strova play`: runs any project's frame loop until its end. Games built on
// the framework's game state play levels (one per scene load) and report
// each one; other games end by their input script's end rule, a frame count
// or their time limit, and report the stats their project names.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.h"

namespace StrovaCli {

struct PlayOptions {
    std::string game = "runner";  // a game's name, or a path to a project
    std::string scene;            // empty: the first of the build list
    bool window = false;          // shown by the presenter (the viewer)
    bool headless = false;        // no window even where a display is
    int width = 0, height = 0;    // the drawing size; 0: the project's screen
    int levels = 3;               // level games: levels in a row
    int frames = -1;              // level games: most frames a level may take; others: frames to run
    std::string input;            // an input script; empty: the project's autoplay
    std::string record;           // where the run's pointer samples are saved
    std::string replay;           // a recording that drives the pointer
    uint64_t seed = 1;
    std::string prefs;            // empty: the application's own store
    bool fresh = false;           // a store that starts empty and is thrown away
    std::string screenshot;       // handed to the presenter
    int screenshotAt = 0;         // 0: after the last frame
    std::string shotsDir;
    int shotsEvery = 0;
    bool json = false;
    bool hash = false;
    int hashEvery = 0;
    bool quiet = false;
    // The process ends with the run (the command): the loaded project is left
    // for the system to take back instead of being freed piece by piece.
    bool processEnds = false;
};

// What shows a run: a window, off-screen pictures. The play loop calls it
// around every frame; the viewer provides one. Without one, runs are headless.
class Presenter {
public:
    virtual ~Presenter() = default;
    // Before the application exists: a clock other than the simulated one.
    virtual std::unique_ptr<Engine::Clock> MakeClock() { return nullptr; }
    // After the first scene loaded. False (with `error`) stops the run.
    virtual bool Begin(Engine::Application& app, std::string& error) {
        (void)app;
        (void)error;
        return true;
    }
    virtual void AfterFrame(Engine::Application& app, int frame) {
        (void)app;
        (void)frame;
    }
    // Before the application shuts down; false when something it had to
    // make (a screenshot) failed.
    virtual bool End(Engine::Application& app) {
        (void)app;
        return true;
    }
    // The player closed the window.
    virtual bool WantsQuit() const { return false; }
    // A person plays (a window): no input script, built-in player or frame
    // limit, the run lasts until the window closes.
    virtual bool Interactive() const { return false; }
};

// What shows a run, made from the options and the project's settings: null
// for a headless run, or on failure with `error` set. The default opens the
// viewer (PlayView.cpp) when a window or pictures are asked for, or a
// display is there and --headless is not given.
using PresenterFactory = std::function<std::unique_ptr<Presenter>(const PlayOptions&, const Engine::ProjectSettings&,
                                                                   std::string& error)>;
void SetPresenterFactory(PresenterFactory factory);
std::unique_ptr<Presenter> OpenViewerPresenter(const PlayOptions& options, const Engine::ProjectSettings& project,
                                               std::string& error);
// The default factory. The viewer and the window system's libraries are a
// module (strova_viewer.so) loaded only when a run may show something, so a
// headless run does not pay for loading them; the module uses the program's
// own engine (the program exports its symbols), not a copy of it.
std::unique_ptr<Presenter> LoadViewerPresenter(const PlayOptions& options, const Engine::ProjectSettings& project,
                                               std::string& error);
// The name OpenViewerPresenter has in the module.
#define STROVA_VIEWER_ENTRY "StrovaOpenViewerPresenter"
using ViewerEntry = std::unique_ptr<Presenter> (*)(const PlayOptions&, const Engine::ProjectSettings&, std::string&);

// Exit codes: 0 the run reached its end (with a successful outcome), 1 it
// failed or timed out, 2 the options or the game could not be used.
int Play(const PlayOptions& options, std::FILE* out, std::FILE* err);

}  // namespace StrovaCli
