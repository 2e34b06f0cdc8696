// One frame's update of N running position tweens against the floor: the same
// eased world-position writes over a plain array of structs, written by hand
// with no tween library. Both move the same transforms of a live scene, so
// the difference is the library's own cost (pool, lanes, liveness checks,
// callbacks, ease dispatch). Items processed = tweens updated.
// TweenCycle: make a tween, run it to its end (three updates), and have it
// recycled into the pool; one item per cycle.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace Engine;

constexpr float kFrame = 1.0f / 60.0f;

// An application with one empty scene, so transforms are real scene objects.
struct World {
    std::unique_ptr<Application> app;
    std::vector<Transform*> transforms;

    explicit World(int count) {
        ProjectSettings settings;
        settings.scenes.push_back({"Bench", std::make_shared<CodeSceneSource>([](Scene&) {})});
        ApplicationOptions options;
        options.seeded = true;
        app = std::make_unique<Application>(std::move(settings), std::move(options));
        app->Start();
        Scene& scene = *Scenes::Active();
        for (int i = 0; i < count; ++i) {
            Transform* t = scene.CreateObject("T")->transform();
            t->setPosition({static_cast<float>(i), 0, 0});
            transforms.push_back(t);
        }
    }
    ~World() { Tween::KillAll(); }
};

void TweenUpdateStrova(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(n);
    TweenSystem::Reserve(n);
    for (int i = 0; i < n; ++i)
        Tween::Move(world.transforms[static_cast<size_t>(i)], {static_cast<float>(i), 10, 5}, 1e6f)
            .SetEase(Ease::OutQuad);
    for (auto _ : state) {
        TweenSystem::UpdateFrame(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void TweenUpdatePlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(n);
    struct Move {
        Transform* target;
        Vector3 from, to;
        float elapsed, duration;
    };
    std::vector<Move> moves;
    moves.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Transform* t = world.transforms[static_cast<size_t>(i)];
        moves.push_back({t, t->position(), {static_cast<float>(i), 10, 5}, 0, 1e6f});
    }
    for (auto _ : state) {
        for (Move& m : moves) {
            m.elapsed += kFrame;
            const float t = m.elapsed < m.duration ? m.elapsed / m.duration : 1.0f;
            const float e = 1 - (1 - t) * (1 - t);  // out-quad
            m.target->setPosition(m.from + (m.to - m.from) * e);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void TweenCycleStrova(benchmark::State& state) {
    World world(1);
    Transform* t = world.transforms[0];
    for (auto _ : state) {
        Tween tween = Tween::Move(t, {1, 2, 3}, 2.5f * kFrame).SetEase(Ease::OutQuad);
        for (int i = 0; i < 3; ++i) TweenSystem::UpdateFrame(kFrame, kFrame);
        benchmark::DoNotOptimize(tween);
    }
    if (TweenSystem::LiveCount() != 0) state.SkipWithError("tweens were left running");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(TweenUpdateStrova)->Name("TweenUpdate/Strova")->Arg(10000);
BENCHMARK(TweenUpdatePlainLoop)->Name("TweenUpdate/PlainLoop")->Arg(10000);
BENCHMARK(TweenCycleStrova)->Name("TweenCycle/Strova");

}  // namespace

BENCHMARK_MAIN();
