// One dispatch of a channel to N subscribers, beside the same dispatch to the
// same handlers through libsigc++ and boost::signals2. The channels are
// enabled assets, as in a game: an EventSO also runs its (empty) bindable
// event first, an IntEventSO last. Items processed = subscribers called.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <sigc++/sigc++.h>

#include <vector>

#include "engine/core/DataAsset.h"
#include "framework/core/EventSO.h"
#include "framework/core/EventWithDataSO.h"

namespace {

// Out of line on every side, as a real handler would be.
struct Handler {
    int total = 0;
    [[gnu::noinline]] void OnEvent() { ++total; }
    [[gnu::noinline]] void OnValue(int v) { total += v; }
};

template <class Subscribe, class Dispatch>
void Run(benchmark::State& state, Subscribe&& subscribe, Dispatch&& dispatch) {
    std::vector<Handler> handlers(static_cast<size_t>(state.range(0)));
    for (Handler& h : handlers) subscribe(h);
    int value = 0;
    for (auto _ : state) {
        dispatch(++value);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handlers.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void EventSO(benchmark::State& state) {
    auto* channel = Engine::Assets::Create<Strova::GameEventSO>("Channel");
    Run(
        state, [&](Handler& h) { channel->Subscribe(Strova::Action(&h, &Handler::OnEvent)); },
        [&](int) { channel->Dispatch(); });
    Engine::Assets::UnloadAll();
}

void IntEventSO(benchmark::State& state) {
    auto* channel = Engine::Assets::Create<Strova::IntEventSO>("Ints");
    Run(
        state, [&](Handler& h) { channel->Subscribe({&h, &Handler::OnValue}); },
        [&](int v) { channel->Dispatch(v); });
    Engine::Assets::UnloadAll();
}

void SigC(benchmark::State& state) {
    sigc::signal<void()> signal;
    Run(
        state, [&](Handler& h) { signal.connect(sigc::mem_fun(h, &Handler::OnEvent)); },
        [&](int) { signal.emit(); });
}

void Signals2(benchmark::State& state) {
    boost::signals2::signal<void()> signal;
    Run(
        state, [&](Handler& h) { signal.connect([&h] { h.OnEvent(); }); }, [&](int) { signal(); });
}

BENCHMARK(EventSO)->Name("Dispatch/EventSO")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(IntEventSO)->Name("Dispatch/IntEventSO")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(SigC)->Name("Dispatch/SigC")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(Signals2)->Name("Dispatch/Signals2")->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
