#include "apps/strova/PlayView.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Scenes.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"

namespace StrovaCli {

const char* const kPlayViewUsage =
    "  --window       show the game in a window (the default when a display is available):\n"
    "                 mouse and touch are the pointer, F1 the inspector; changed files reload the scene\n"
    "  --headless     run without a window\n"
    "  --screenshot PATH [--at FRAME]  write a PNG after FRAME (default: the last frame), drawn off-screen\n"
    "  --shots DIR --every N           write DIR/frame-NNNNNN.png every N frames, drawn off-screen\n"
    "  --size WxH     the drawing size in pixels (default: the project's screen size)\n";

namespace {
bool Positive(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0' || v <= 0 || v > 1000000000) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

int ParseViewOption(const Args& args, size_t& i, PlayView& view) {
    const std::string& a = args[i];
    if (a == "--window") {
        view.window = true;
        return 1;
    }
    if (a == "--headless") {
        view.headless = true;
        return 1;
    }
    if (a != "--screenshot" && a != "--at" && a != "--shots" && a != "--every" && a != "--size") return 0;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        std::fprintf(stderr, "strova play: %s needs a value\n", a.c_str());
        return -1;
    }
    const std::string& v = args[++i];
    if (a == "--screenshot") view.screenshot = v;
    else if (a == "--shots") view.shots = v;
    else if (a == "--size") {
        const size_t x = v.find('x');
        if (x == std::string::npos || !Positive(v.substr(0, x), view.width) || !Positive(v.substr(x + 1), view.height) ||
            view.width > 8192 || view.height > 8192) {
            std::fprintf(stderr, "strova play: --size needs WIDTHxHEIGHT in pixels (up to 8192), got '%s'\n", v.c_str());
            return -1;
        }
    } else if (!Positive(v, a == "--at" ? view.at : view.every)) {
        std::fprintf(stderr, "strova play: %s needs a whole number of frames above 0, got '%s'\n", a.c_str(), v.c_str());
        return -1;
    }
    return 1;
}

std::unique_ptr<Engine::Viewer> OpenPlayViewer(PlayView& view, const Engine::ProjectSettings& project,
                                               std::string& error) {
    const bool shots = !view.screenshot.empty() || !view.shots.empty();
    if (view.headless && view.window) {
        error = "--window and --headless exclude each other";
        return nullptr;
    }
    if (view.at > 0 && view.screenshot.empty()) {
        error = "--at needs --screenshot PATH";
        return nullptr;
    }
    if (view.shots.empty() != (view.every == 0)) {
        error = "--shots DIR and --every N go together";
        return nullptr;
    }
    if (!view.window && !view.headless && !shots && Engine::Viewer::DisplayAvailable()) view.window = true;
    if (!view.window && !shots) return nullptr;
    if (view.window && shots) {
        error = "screenshots are drawn off-screen; leave out --window";
        return nullptr;
    }
    Engine::ViewerOptions options;
    options.offscreen = !view.window;
    options.width = view.width > 0 ? view.width : project.screenWidth;
    options.height = view.height > 0 ? view.height : project.screenHeight;
    options.title = project.productName;
    options.screenshot = view.screenshot;
    options.screenshotFrame = view.at;
    options.shotsFolder = view.shots;
    options.every = view.every;
    options.status = [] {
        if (!Engine::Scenes::Active()) return std::string();
        auto* state = Strova::ServiceContainer::Instance().GetFromScene<Strova::GameStateManager>();
        return state ? std::string("game state ") + Strova::ToString(state->GameState()) : std::string();
    };
    auto viewer = std::make_unique<Engine::Viewer>(options);
    if (!viewer->Open(error)) return nullptr;
    return viewer;
}

}  // namespace StrovaCli
