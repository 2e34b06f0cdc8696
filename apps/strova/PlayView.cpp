/*
 * Decides from the options whether a run is shown and, if so, opens an engine viewer and wraps it
 * in a Presenter for the play loop. The wrapper owns the viewer and passes the loop's calls on to
 * it. The C-named function at the end lets a program that loads this code as a module find the
 * opening function by a fixed name.
 */
#include "apps/strova/PlayView.h"

#include "engine/core/Scenes.h"
#include "engine/viewer/Viewer.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"

namespace StrovaCli {

namespace {
class ViewerPresenter final : public Presenter {
public:
    explicit ViewerPresenter(std::unique_ptr<Engine::Viewer> viewer) : viewer_(std::move(viewer)) {}
    std::unique_ptr<Engine::Clock> MakeClock() override { return viewer_->MakeClock(); }
    bool Begin(Engine::Application& app, std::string&) override {
        viewer_->Begin(app);
        return true;
    }
    void AfterFrame(Engine::Application& app, int frame) override { viewer_->AfterFrame(app, frame); }
    bool End(Engine::Application& app) override { return viewer_->End(app); }
    bool WantsQuit() const override { return viewer_->WantsQuit(); }
    // Off-screen pictures are not a person playing, so such a run keeps its script, built-in
    // player and frame limit.
    bool Interactive() const override { return !viewer_->offscreen(); }

private:
    std::unique_ptr<Engine::Viewer> viewer_;
};
}  // namespace

std::unique_ptr<Presenter> OpenViewerPresenter(const PlayOptions& o, const Engine::ProjectSettings& project,
                                               std::string& error) {
    const bool shots = !o.screenshot.empty() || !o.shotsDir.empty();
    bool window = o.window;
    // A display alone opens a window only when no pictures are asked for, so --screenshot on a
    // desktop still draws off-screen.
    if (!window && !o.headless && !shots && Engine::Viewer::DisplayAvailable()) window = true;
    // Null with the error untouched means a headless run; the later null returns are failures.
    if (!window && !shots) return nullptr;
    if (window && shots) {
        error = "screenshots are drawn off-screen; leave out --window";
        return nullptr;
    }
    Engine::ViewerOptions options;
    options.offscreen = !window;
    options.width = o.width > 0 ? o.width : project.screenWidth;
    options.height = o.height > 0 ? o.height : project.screenHeight;
    options.title = project.productName;
    options.screenshot = o.screenshot;
    options.screenshotFrame = o.screenshotAt;
    options.shotsFolder = o.shotsDir;
    options.every = o.shotsEvery;
    // Looks the state up anew on each call, because the active scene can change during a run.
    options.status = [] {
        if (!Engine::Scenes::Active()) return std::string();
        auto* state = Engine::Scenes::FindFirst<Strova::GameStateManager>();
        return state ? std::string("game state ") + Strova::ToString(state->GameState()) : std::string();
    };
    auto viewer = std::make_unique<Engine::Viewer>(options);
    if (!viewer->Open(error)) return nullptr;
    return std::make_unique<ViewerPresenter>(std::move(viewer));
}

}  // namespace StrovaCli

// Returns the function's address, so only this lookup needs C linkage and the real call keeps its
// C++ signature.
extern "C" __attribute__((visibility("default"))) StrovaCli::ViewerEntry StrovaOpenViewerPresenter() {
    return &StrovaCli::OpenViewerPresenter;
}
