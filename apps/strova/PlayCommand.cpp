// strova play [GAME] [--frames N] [--seed N]: a headless run of the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/strova/Commands.h"
#include "apps/strova/DemoScene.h"
#include "engine/core/Core.h"

namespace StrovaCli {

namespace {
void PlayUsage(std::FILE* out) {
    std::fputs(
        "Usage: strova play [GAME] [--frames N] [--seed N]\n"
        "  GAME        the game to play (default: demo)\n"
        "  --frames N  frames to run (default 12); the run is headless and deterministic\n"
        "  --seed N    seed of the random engine (default 1)\n",
        out);
}

bool ParseInt(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}
}  // namespace

int RunPlay(const Args& args) {
    std::string game = "demo";
    long long frames = 12, seed = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            PlayUsage(stdout);
            return 0;
        }
        if (a == "--frames" || a == "--seed") {
            long long v = 0;
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], v) || v < 0) {
                std::fprintf(stderr, "strova play: %s needs a non-negative whole number\n", a.c_str());
                return 2;
            }
            (a == "--frames" ? frames : seed) = v;
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "strova play: unknown option '%s'\n", a.c_str());
            PlayUsage(stderr);
            return 2;
        } else {
            game = a;
        }
    }
    if (game != "demo") {
        std::fprintf(stderr, "strova play: unknown game '%s' (available: demo)\n", game.c_str());
        return 2;
    }

    Engine::Log::SetSink([](Engine::LogLevel level, std::string_view text) {
        std::FILE* out = level == Engine::LogLevel::Info ? stdout : stderr;
        if (level == Engine::LogLevel::Info)
            std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
        else
            std::fprintf(out, "%s: %.*s\n", Engine::ToString(level), static_cast<int>(text.size()), text.data());
    });
    Engine::ProjectSettings project;
    project.productName = "Strova demo";
    project.scenes.push_back(MakeDemoScene());
    Engine::ApplicationOptions options;
    options.seed = static_cast<uint64_t>(seed);
    options.seeded = true;
    int ran = 0;
    double gameTime = 0;
    {
        Engine::Application app(std::move(project), std::move(options));
        if (!app.Start()) return 1;
        ran = app.Run(static_cast<int>(frames));
        gameTime = Engine::Time::timeAsDouble();
    }
    std::printf("frames run: %d (game time %.3f s)\n", ran, gameTime);
    return 0;
}

}  // namespace StrovaCli
