// strova play [GAME | PROJECT] [OPTIONS]: the options of a run.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "apps/strova/Cli.h"
#include "apps/strova/Commands.h"
#include "apps/strova/Play.h"
#include "engine/core/Log.h"

namespace StrovaCli {

namespace {
// Digits only: strtoull would take "-1" for the largest value.
bool ParseSeed(const std::string& text, uint64_t& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused at
    // once, even when it is only padded with zeros. The digit test also keeps out leading spaces
    // and a plus sign, which strtoull would accept.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // refuse a good seed. 99999999999999999999 has 20 digits, passes the test above and is caught
    // by the check after the call.
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}
// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3" for the
// second side, which fails the digit test. The outputs may already be written when this returns
// false, so the caller must not use them then.
bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const auto side = [](const std::string& t, int& out) {
        // At most four digits reach std::stoi, so it cannot throw. "0" and "9000" get past this
        // line and are refused by the range test below.
        if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(t);
        return out > 0 && out <= 8192;
    };
    return side(text.substr(0, x), w) && side(text.substr(x + 1), h);
}
}  // namespace

int RunPlay(const Args& args, bool processEnds) {
    // The options below write straight into these fields, so an option that is not given keeps its
    // default from PlayOptions.
    PlayOptions o;
    CLI::App app("Plays a game: any folder under games/ holding a project.json (by name), or a project\n"
                 "file or folder by path. Headless runs are deterministic: the same data, input and seed\n"
                 "give the same run. Exit status: 0 the run reached its end, 1 it failed or timed out,\n"
                 "2 bad usage.",
                 "strova play");
    app.set_version_flag("--version", std::string("strova ") + Version());
    app.add_option("game", o.game, "game name or project path (default: runner)");
    auto* window = app.add_flag("--window", o.window,
                                "play in a window (the default with a display): mouse and touch are the pointer,\n"
                                "F1 the field editor; changed files reload the scene");
    auto* headless = app.add_flag("--headless", o.headless, "run without a window (the default without a display)");
    window->excludes(headless);
    app.add_option("--scene", o.scene, "start at this scene of the build list");
    app.add_option("--levels", o.levels, "levels to play in a row (games with levels; default 3)")
        ->check(CLI::Range(1, 100000));
    // The range starts at 0, so the default of -1 cannot be typed and a negative value still means
    // that no count was given.
    app.add_option("--frames", o.frames,
                   "games with levels: the most frames a level may take; others: frames to run\n"
                   "(default: the project's maxSeconds, else 60 s of frames)")
        ->check(CLI::Range(0, 1 << 30));
    auto* input = app.add_option("--input", o.input, "an input script (default: the project's autoplay)");
    auto* record = app.add_option("--record", o.record, "save the run's pointer samples to FILE (also on Ctrl-C)");
    auto* replay = app.add_option("--replay", o.replay, "drive the pointer from a recording made with --record");
    record->excludes(replay);
    (void)input;
    // Read as text so that ParseSeed decides what is valid; left empty, the seed in the options
    // stays 1.
    std::string seed;
    app.add_option("--seed", seed, "seed of the random engine, 0 to 18446744073709551615 (default 1)");
    auto* prefs = app.add_option("--prefs", o.prefs, "the preferences store to play from and save to");
    auto* fresh = app.add_flag("--fresh", o.fresh, "start from an empty store that is thrown away");
    prefs->excludes(fresh);
    auto* shot = app.add_option("--screenshot", o.screenshot, "write a PNG of a frame, drawn off-screen");
    // Starts at 1 because 0 in the options already stands for the last frame.
    app.add_option("--at", o.screenshotAt, "the frame --screenshot takes (default: the last)")
        ->needs(shot)
        ->check(CLI::Range(1, 1 << 30));
    auto* shots = app.add_option("--shots", o.shotsDir, "write DIR/frame-NNNNNN.png every --every frames, off-screen");
    app.add_option("--every", o.shotsEvery, "frames between two --shots pictures")
        ->needs(shots)
        ->check(CLI::Range(1, 1 << 30));
    std::string size;
    app.add_option("--size", size, "the drawing size WIDTHxHEIGHT in pixels (default: the project's screen)");
    app.add_flag("--json", o.json, "print the run as one JSON document");
    app.add_flag("--hash", o.hash, "print a hash of the final scene state");
    app.add_option("--hash-every", o.hashEvery, "print the state hash every N frames")->check(CLI::Range(1, 1 << 30));
    app.add_flag("--quiet", o.quiet, "print nothing but errors (and --hash)");
    // The checks that follow read parsed values, so they come after this; a code from here ends
    // the command before anything is played.
    if (auto code = ParseArgs(app, args)) return *code;
    if (!seed.empty() && !ParseSeed(seed, o.seed)) {
        std::fprintf(stderr, "strova play: --seed: '%s' is not a whole number from 0 to %llu\n", seed.c_str(),
                     static_cast<unsigned long long>(std::numeric_limits<uint64_t>::max()));
        return 2;
    }
    // Without --size both sides stay 0, which selects the project's screen size.
    if (!size.empty() && !ParseSize(size, o.width, o.height)) {
        std::fprintf(stderr, "strova play: --size needs WIDTHxHEIGHT in pixels (up to 8192), got '%s'\n", size.c_str());
        return 2;
    }
    // The parser only ties --every to --shots; the opposite need is checked here, since a folder
    // without an interval gives no frame to write.
    if (!o.shotsDir.empty() && o.shotsEvery <= 0) {
        std::fprintf(stderr, "strova play: --shots needs --every N\n");
        return 2;
    }

    // Log lines of the game go with the output, warnings and errors to stderr.
    Engine::Log::Sink previous = Engine::Log::SetSink([&o](Engine::LogLevel level, std::string_view text) {
        // Info lines are dropped under --json as well as --quiet, so that they cannot mix with the
        // JSON document on stdout.
        if (level == Engine::LogLevel::Info) {
            if (!o.quiet && !o.json) std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
            return;
        }
        // A string_view need not end in a null character, hence the explicit length.
        std::fprintf(stderr, "%s: %.*s\n", Engine::ToString(level), static_cast<int>(text.size()), text.data());
    });
    o.processEnds = processEnds;
    const int status = Play(o, stdout, stderr);
    // The sink holds a reference to the local options, so the previous one must be back before
    // this function returns; a later log line would otherwise read a dead object.
    Engine::Log::SetSink(std::move(previous));
    return status;
}

}  // namespace StrovaCli
