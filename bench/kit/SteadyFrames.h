#pragma once
// Steady-frame benchmarks: an application on one scene (built in code or
// loaded from a project's files) runs warm-up frames, then one frame per
// benchmark iteration. Each row reports items processed = frames and the
// counter allocs_per_frame, counted over the timed frames only, so a hot
// path that allocates shows up beside its time.
//
//   void SnakeStrova(benchmark::State& state) {
//       StrovaBench::SteadyFrames frames([&](Engine::Scene& s) { BuildSnake(s, state.range(0)); });
//       frames.Run(state, StrovaBench::Compared("snake", state.range(0)));
//   }
//   void SnakePlain(benchmark::State& state) {
//       std::vector<Piece> pieces = ...;
//       StrovaBench::RunSteady(state, [&] { Follow(pieces); }, StrovaBench::Raw("snake", state.range(0)));
//   }
//
// A raw comparison row (the same arithmetic on plain data, or the same world
// in the underlying library) sits in the same program under the same key and
// size; compare the two from interleaved repetitions
// (./run bench passes --benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/support/AllocCounter.h"

namespace Engine {
class Project;
}

namespace StrovaBench {

struct SteadyOptions {
    int warmUpFrames = 120;
    // Names the raw row and the compared row of a pair (rawKey, size); read
    // the two from interleaved repetitions of the program.
    std::string_view rawKey;
    int64_t size = 0;
    bool compare = false;  // read the key (compared row) instead of writing it (raw row)
};

inline SteadyOptions Raw(std::string_view key, int64_t size = 0) {
    SteadyOptions o;
    o.rawKey = key;
    o.size = size;
    return o;
}
inline SteadyOptions Compared(std::string_view key, int64_t size = 0) {
    SteadyOptions o = Raw(key, size);
    o.compare = true;
    return o;
}

// Kept for the pairing; reports nothing (see SteadyFrames.cpp).
void ShareRawTime(benchmark::State& state, const SteadyOptions& options, double secondsPerFrame);

// Warm-up calls, then one call per iteration, timed and counted.
template <class Frame>
void RunSteady(benchmark::State& state, Frame&& frame, SteadyOptions options = {}) {
    for (int i = 0; i < options.warmUpFrames; ++i) frame();
    // Counted around the frames only: the benchmark loop's own start and
    // stop are not the frame's allocations.
    std::size_t allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::size_t before = Engine::Testing::ThreadAllocations();
        frame();
        allocations += Engine::Testing::ThreadAllocations() - before;
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const auto frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
    if (frames > 0) ShareRawTime(state, options, elapsed.count() / frames);
}

class SteadyFrames {
public:
    using Builder = std::function<void(Engine::Scene&)>;

    // One scene built by the function, loaded at once; the log is captured
    // so the timed loop prints nothing.
    explicit SteadyFrames(Builder build, uint64_t seed = 1);
    // The same with the given settings (frame rate, step length, layers ...);
    // their build list is replaced by the one scene.
    SteadyFrames(Builder build, Engine::ProjectSettings settings, uint64_t seed = 1);
    // A project's scene (its first one when the name is empty), with every
    // registered type of the strova command. Throws std::runtime_error with
    // the project's errors when it does not open or start.
    static std::unique_ptr<SteadyFrames> FromProject(const std::filesystem::path& projectFile,
                                                     std::string_view scene = {}, uint64_t seed = 1);
    ~SteadyFrames();
    SteadyFrames(const SteadyFrames&) = delete;
    SteadyFrames& operator=(const SteadyFrames&) = delete;

    Engine::Application& app() { return *app_; }
    Engine::LogCapture& log() { return log_; }
    // Runs frames outside the timing (e.g. to reach a state before warm-up).
    void Advance(int frames);
    // Warm-up frames, then the timed frames.
    void Run(benchmark::State& state, SteadyOptions options = {});

private:
    SteadyFrames() = default;

    Engine::LogCapture log_;
    std::unique_ptr<Engine::Project> project_;
    std::unique_ptr<Engine::Application> app_;  // declared last: goes first
};

}  // namespace StrovaBench
