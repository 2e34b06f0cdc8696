#pragma once
// The viewer of a running game: an SDL2 window (or SDL's off-screen driver
// with EGL, for screenshots without a display) with an OpenGL 3.3 context,
// drawing the render list after every frame. In a window the mouse (button
// 0 and position, origin bottom left) and touch fingers feed the pointer,
// keys feed key presses, the drawable size is the screen size, F1 toggles
// the field editor and changed project files reload the scene.
//
//   Viewer viewer(options);
//   if (!viewer.Open(error)) ...;          // before the Application
//   Application app(settings, {viewer.MakeClock(), seed, true});
//   viewer.Begin(app);                     // before app.Start()
//   app.Start();
//   for (int f = 1; !viewer.WantsQuit() && ...; ++f) { app.RunFrame(); viewer.AfterFrame(app, f); }
//   viewer.End(app);                       // before Shutdown
//
// Off-screen the frame loop and its clock are the headless ones, so a run
// with screenshots plays exactly as the same run without them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/renderlist/RenderList.h"

namespace Engine {

struct ViewerOptions {
    bool offscreen = false;
    // The drawing size; 0: the current application's screen size. A window
    // too big for the display is scaled down by halves.
    int width = 0, height = 0;
    std::string title = "Strova";
    // One PNG after the given frame (counting from 1), or after the last
    // frame when screenshotFrame is 0.
    std::string screenshot;
    int screenshotFrame = 0;
    // A numbered PNG every `every` frames into this folder.
    std::string shotsFolder;
    int every = 0;
    // Watch the project's files and reload the scene when one changes.
    bool liveReload = true;
    // The game's own line in the field editor (its state, say).
    std::function<std::string()> status;
};

class FieldEditor;
class LiveReload;

class Viewer {
public:
    explicit Viewer(ViewerOptions options);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Whether a window can be shown here: an X11 or Wayland display, and
    // STROVA_HEADLESS unset (the test runner sets it).
    static bool DisplayAvailable();
    // Creates the window or off-screen surface, the context and the
    // renderer; false with the reason (a missing driver among them).
    bool Open(std::string& error);
    // Real time capped at the target frame rate for a window; null (the
    // simulated clock) off-screen.
    std::unique_ptr<Clock> MakeClock() const;

    void Begin(Application& app);
    void AfterFrame(Application& app, int frame);
    // Writes the end-of-run screenshot. False when any screenshot failed.
    bool End(Application& app);
    bool WantsQuit() const { return quit_; }
    bool offscreen() const { return options_.offscreen; }
    // Window only; null off-screen.
    FieldEditor* inspector() const;
    LiveReload* liveReload() const { return reload_.get(); }
    // The reasons screenshots failed, one a line.
    const std::vector<std::string>& errors() const { return errors_; }

    // Draws the current state and writes it as a PNG.
    bool Screenshot(const std::string& path, std::string& error);
    // Draws the current state and reads it back: RGBA rows from the top.
    bool Capture(std::vector<uint8_t>& rgba, std::string& error);
    int width() const { return drawW_; }
    int height() const { return drawH_; }

private:
    void Draw();
    void PumpEvents();
    void UpdateSize();
    void Shot(const std::string& path);

    ViewerOptions options_;
    struct Platform;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<LiveReload> reload_;
    double lastPoll_ = 0;
    RenderList list_;
    int drawW_ = 0, drawH_ = 0;
    int frame_ = 0;
    bool quit_ = false, shotTaken_ = false;
    std::vector<std::string> errors_;
};

}  // namespace Engine
