// One invocation of a subscriber list of N member-function subscribers against
// the list a user would write instead: a std::vector<std::function> walked in a
// loop. The subscriber method is kept out of line on both sides, as a real
// handler would be. Items processed = subscribers called.
#include "engine/core/CallbackList.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

struct Sink {
    int total = 0;
    [[gnu::noinline]] void OnValue(int v) { total += v; }
};

template <class Fill, class Call>
void Run(benchmark::State& state, Fill&& fill, Call&& call) {
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    fill(sinks);
    int value = 0;
    for (auto _ : state) {
        call(++value);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Strova(benchmark::State& state) {
    Engine::CallbackList<int> list;
    Run(
        state, [&](std::vector<Sink>& sinks) { for (Sink& s : sinks) list.Add(&s, &Sink::OnValue); },
        [&](int v) { list.Invoke(v); });
}

// The compile-time bound form of the same subscription.
void StrovaBound(benchmark::State& state) {
    Engine::CallbackList<int> list;
    Run(
        state,
        [&](std::vector<Sink>& sinks) {
            for (Sink& s : sinks) list.Add(Engine::Delegate<void(int)>::Bind<&Sink::OnValue>(&s));
        },
        [&](int v) { list.Invoke(v); });
}

void StdFunctionVector(benchmark::State& state) {
    std::vector<std::function<void(int)>> list;
    Run(
        state, [&](std::vector<Sink>& sinks) { for (Sink& s : sinks) list.emplace_back([&s](int v) { s.OnValue(v); }); },
        [&](int v) {
            for (const auto& f : list) f(v);
        });
}

BENCHMARK(Strova)->Name("CallbackInvoke/Strova")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(StrovaBound)->Name("CallbackInvoke/StrovaBound")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(StdFunctionVector)->Name("CallbackInvoke/StdFunctionVector")->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
