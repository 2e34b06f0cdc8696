// Whole frames of a game loaded from its project files: the demo scene after
// its spawner made and destroyed its one spark, so a steady frame is the
// loop's own cost with a spinning cube.
#include "apps/strova/Games.h"
#include "bench/kit/SteadyFrames.h"

namespace {

void DemoFrame(benchmark::State& state) {
    auto frames = StrovaBench::SteadyFrames::FromProject(StrovaCli::GameFile("demo/project.json").string());
    frames->Run(state);
}

}  // namespace

BENCHMARK(DemoFrame)->Name("Frame/Demo")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
