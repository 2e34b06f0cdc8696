// Whole frames of a scene of N objects whose components implement no frame
// hook (data holders, colliders of static level pieces): what the frame loop
// costs per object it has nothing to do for. PlainLoop is the floor: a walk
// over the same number of plain structs checking a flag. Items processed =
// objects x frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"

namespace {

using namespace Engine;

class Idle : public Component {
public:
    int value = 0;
};

void IdleObjectsStrova(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ProjectSettings settings;
    settings.scenes.push_back({"Bench", std::make_shared<CodeSceneSource>([n](Scene& scene) {
                                   for (int i = 0; i < n; ++i) scene.CreateObject("O")->AddComponent<Idle>();
                               })});
    ApplicationOptions options;
    options.seeded = true;
    Application app(std::move(settings), std::move(options));
    app.Start();
    app.Run(3);
    for (auto _ : state) app.Run(1);
    state.SetItemsProcessed(state.iterations() * n);
}

void IdleObjectsPlainLoop(benchmark::State& state) {
    struct Item {
        bool active = true;
        int value = 0;
    };
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Item>());
    for (auto _ : state) {
        for (auto& item : items)
            if (item->active) benchmark::DoNotOptimize(item->value);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(IdleObjectsStrova)->Name("FrameLoop/IdleObjects")->Arg(10000);
BENCHMARK(IdleObjectsPlainLoop)->Name("FrameLoop/IdleObjectsPlainLoop")->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
