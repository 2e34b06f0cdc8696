// strova play [GAME] [OPTIONS]: a headless run of the frame loop. The runner
// game plays levels from the persisted state; the demo runs a code-built scene.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/strova/Commands.h"
#include "apps/strova/DemoScene.h"
#include "apps/strova/PlayView.h"
#include "apps/strova/RunnerPlay.h"
#include "engine/core/Core.h"

namespace StrovaCli {

namespace {
void PlayUsage(std::FILE* out) {
    std::fputs(
        "Usage: strova play [GAME] [--frames N] [--seed N] [--levels N] [--prefs PATH | --fresh] [--project FILE]\n"
        "  GAME           the game to play: runner (default) or demo\n"
        "  --frames N     runner: the most frames a level may take (default 3600); demo: frames to run (default 12)\n"
        "  --seed N       seed of the random engine (default 1); the run is headless and deterministic\n"
        "  --levels N     runner: levels to play in a row, each next one from its window's button (default 3)\n"
        "  --prefs PATH   runner: the preferences store to play from and save to (default: the installation's);\n"
        "                 the analytics and social outboxes go beside it\n"
        "  --fresh        runner: start from an empty temporary store that is thrown away afterwards\n"
        "  --project FILE runner: the project file (default games/runner/project.json)\n",
        out);
    std::fputs(kPlayViewUsage, out);
}

bool ParseInt(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}
}  // namespace

int RunPlay(const Args& args) {
    std::string game = "runner";
    long long frames = -1, seed = 1, levels = 3;
    RunnerPlayOptions runner;
    PlayView view;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (const int viewed = ParseViewOption(args, i, view); viewed != 0) {
            if (viewed < 0) return 2;
            continue;
        }
        if (a == "--help" || a == "-h") {
            PlayUsage(stdout);
            return 0;
        }
        if (a == "--frames" || a == "--seed" || a == "--levels") {
            long long v = 0;
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], v) || v < 0 || (a != "--seed" && v > 1000000000)) {
                std::fprintf(stderr, "strova play: %s needs a non-negative whole number\n", a.c_str());
                return 2;
            }
            (a == "--frames" ? frames : a == "--seed" ? seed : levels) = v;
            ++i;
        } else if (a == "--prefs" || a == "--project") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "strova play: %s needs a path\n", a.c_str());
                return 2;
            }
            (a == "--prefs" ? runner.prefsPath : runner.project) = args[++i];
        } else if (a == "--fresh") {
            runner.fresh = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "strova play: unknown option '%s'\n", a.c_str());
            PlayUsage(stderr);
            return 2;
        } else {
            game = a;
        }
    }
    if (game != "demo" && game != "runner") {
        std::fprintf(stderr, "strova play: unknown game '%s' (available: runner, demo)\n", game.c_str());
        return 2;
    }
    if (runner.fresh && !runner.prefsPath.empty()) {
        std::fprintf(stderr, "strova play: --fresh and --prefs exclude each other\n");
        return 2;
    }

    Engine::Log::SetSink([](Engine::LogLevel level, std::string_view text) {
        std::FILE* out = level == Engine::LogLevel::Info ? stdout : stderr;
        if (level == Engine::LogLevel::Info)
            std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
        else
            std::fprintf(out, "%s: %.*s\n", Engine::ToString(level), static_cast<int>(text.size()), text.data());
    });
    std::string viewError;
    std::unique_ptr<Engine::Viewer> viewer;
    const auto openViewer = [&](const Engine::ProjectSettings& settings) {
        viewer = OpenPlayViewer(view, settings, viewError);
        if (!viewError.empty()) std::fprintf(stderr, "strova play: %s\n", viewError.c_str());
        return viewError.empty();
    };
    if (game == "runner") {
        runner.openViewer = openViewer;
        runner.viewer = &viewer;
        runner.levels = static_cast<int>(levels);
        if (frames >= 0) runner.maxFramesPerLevel = static_cast<int>(frames);
        runner.seed = static_cast<uint64_t>(seed);
        return PlayRunner(runner, stdout);
    }
    if (frames < 0) frames = 12;

    std::vector<std::string> errors;
    auto project = OpenDemoProject(errors);
    if (!project) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    project->MakeCurrent();
    if (!openViewer(project->settings())) return 1;
    Engine::ApplicationOptions options;
    options.seed = static_cast<uint64_t>(seed);
    options.seeded = true;
    if (viewer) options.clock = viewer->MakeClock();
    int ran = 0;
    double gameTime = 0;
    bool shown = true;
    {
        Engine::Application app(project->settings(), std::move(options));
        if (viewer) viewer->Begin(app);
        if (!app.Start()) return 1;
        // A window stays open until it is closed.
        const bool endless = viewer && view.window;
        while (!app.quitRequested() && (endless || ran < frames) && !(viewer && viewer->WantsQuit())) {
            app.RunFrame();
            ++ran;
            if (viewer) viewer->AfterFrame(app, ran);
        }
        if (viewer) shown = viewer->End(app);
        gameTime = Engine::Time::timeAsDouble();
    }
    std::printf("frames run: %d (game time %.3f s)\n", ran, gameTime);
    return shown ? 0 : 1;
}

}  // namespace StrovaCli
