// The runner's frames. Micro: the fixed micro scene of RunnerMicroScene.h
// (floor slices, coin triggers, one character capsule), one physics step per
// frame through the engine's frame loop; the same scene is meant to be built
// in the engines it is compared with. Headless: the runner game's level from
// its files, with its windows, HUD and feedback, the runner steered around
// the crates by a finger on the lane cues.
#include "apps/strova/Commands.h"
#include "bench/RunnerMicroScene.h"
#include "bench/kit/SteadyFrames.h"
#include "engine/input/Input.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"
#include "tests/prototypes/runner/CueFinger.h"

namespace {

void RunnerMicroStrova(benchmark::State& state) {
    StrovaBench::SteadyFrames frames(RunnerMicro::Build, RunnerMicro::Settings());
    StrovaBench::SteadyOptions options;
    options.warmUpFrames = 0;  // the 6,000 frames are the whole run
    frames.Run(state, options);
    state.counters["coin_entries"] = RunnerMicro::Entries();
}

// Level 1 lasts about 1,450 frames: the warm-up and the timed frames stay
// inside it, the runner steered and the HUD following.
constexpr int kLevelFrames = 1000;

void RunnerLevelHeadless(benchmark::State& state) {
    auto finger = std::make_unique<RunnerTesting::CueFinger>();
    RunnerTesting::CueFinger& pilot = *finger;
    auto frames = StrovaBench::SteadyFrames::FromProject(StrovaCli::GamesPath("runner/project.json"));
    Engine::Input::SetProvider(std::move(finger));
    frames->Advance(2);
    pilot.Steer(true);
    if (!pilot.Tap("Ready Window")) state.SkipWithError("no ready window");
    frames->Advance(2);
    frames->Run(state);
    auto* game = Strova::ServiceContainer::Instance().GetFromScene<Strova::GameStateManager>();
    if (!game || game->GameState() != Strova::GameState::PLAYING) state.SkipWithError("the level did not stay in play");
}

}  // namespace

BENCHMARK(RunnerMicroStrova)->Name("RunnerMicro/Strova")->Iterations(RunnerMicro::kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunnerLevelHeadless)->Name("RunnerLevel/Headless")->Iterations(kLevelFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
