// Start-up of a whole process: `strova play --fresh --frames 1` (one frame of
// the default game, headless) beside a bare process that links Bullet,
// SQLite and nlohmann-json and does nothing else. Each iteration spawns the
// program and waits for it; its output goes to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

void Spawn(benchmark::State& state, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
            state.SkipWithError("the program did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&files);
}

void Bare(benchmark::State& state) { Spawn(state, {STROVA_BARE_PROGRAM}); }

void Strova(benchmark::State& state) {
    // The games of this tree, headless whatever the display.
    setenv("STROVA_GAMES", STROVA_GAMES_DIR, 0);
    setenv("STROVA_HEADLESS", "1", 1);
    Spawn(state, {STROVA_PROGRAM, "play", "--fresh", "--frames", "1"});
}

// Real time: the child's work is not this process's CPU time.
BENCHMARK(Bare)->Name("Startup/BareProcess")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Strova)->Name("Startup/StrovaPlayOneFrame")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
