// A listener destroyed by an earlier listener of the same dispatch is not
// called: static signals, channels, keyed events and the wallet.
#include <functional>

#include "engine/core/Lifecycle.h"
#include "framework/core/EventListeners.h"
#include "framework/core/EventSO.h"
#include "framework/core/GenericEvent.h"
#include "framework/economy/Currency.h"
#include "framework/economy/CurrencyActions.h"
#include "framework/flow/FlowActions.h"
#include "framework/flow/FlowListeners.h"
#include "framework/flow/GameState.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;
using FlowTesting::Trace;

namespace {

// Proves for four kinds of dispatch that a listener destroyed halfway through is skipped. Check
// holds the common part: it builds two objects, lets each test's add function attach a listener
// and return its event, and has the first reaction destroy the second object. The raise function
// then sends one dispatch, and the trace must hold "first" alone. This works only if listeners are
// called in the order they were added.
class DestroyedListenerTest : public FlowTest {
protected:
    // Two listeners on objects of their own, made by add(object) which
    // returns the listener's bindable event; the first one's reaction
    // destroys the second listener's object at once. raise() sends one
    // dispatch.
    template <class Event>
    void Check(const std::function<Event&(Engine::SceneObject&)>& add, const std::function<void()>& raise) {
        Trace trace;
        // The reactions hold references to these locals and stay in the scene after Check returns,
        // so nothing may be dispatched to them later in a test.
        Engine::SceneObject* second = nullptr;
        Start([&](Engine::Scene& s) {
            s.CreateObject("Flow")->AddComponent<GameStateManager>();
            auto* a = s.CreateObject("First");
            second = s.CreateObject("Second");
            // The variadic lambda fits events with and without an argument, so one reaction serves
            // both the plain events and the wallet's int event.
            add(*a).AddListener([&trace, &second](auto...) {
                trace.Add("first");
                // Destroyed during the dispatch itself; a removal put off to the end of the frame
                // would leave the second listener to be called.
                Engine::DestroyImmediate(second);
            });
            add(*second).AddListener([&trace](auto...) { trace.Add("second"); });
        });
        // Lets the scene's objects go through their start before the dispatch.
        engine().RunFrame();
        raise();
        EXPECT_EQ(trace.items, (std::vector<std::string>{"first"}));
    }
};

TEST_F(DestroyedListenerTest, StaticStartSignal) {
    Check<WiredEvent>([](Engine::SceneObject& o) -> WiredEvent& { return o.AddComponent<LevelStartedListener>()->onLevelStarted; },
                      [] { LevelStartAction::OnGameStarted.Invoke(); });
}

TEST_F(DestroyedListenerTest, Channel) {
    auto* channel = Engine::Assets::Create<GameEventSO>("Channel");
    Check<WiredEvent>(
        [channel](Engine::SceneObject& o) -> WiredEvent& {
            // Components on an inactive object are not enabled yet. This leaves time to set the
            // channel before activation subscribes the listener to it.
            o.SetActive(false);
            auto* l = o.AddComponent<EventListener>();
            l->eventToListen = channel;
            o.SetActive(true);
            return l->onTrigged;
        },
        [channel] { channel->Dispatch(); });
}

TEST_F(DestroyedListenerTest, KeyedEvent) {
    GenericEvent* sender = nullptr;
    Check<WiredEvent>(
        [&sender](Engine::SceneObject& o) -> WiredEvent& {
            // Only the first call adds the sender, so it sits on the first object and outlives the
            // destruction of the second.
            if (!sender) sender = o.AddComponent<GenericEvent>();
            o.SetActive(false);
            auto* l = o.AddComponent<GenericEventListener>();
            // Set while the object is inactive, and equal to the key dispatched below; another key
            // would reach neither listener.
            l->key = "k";
            o.SetActive(true);
            return l->onCatch;
        },
        [&sender] { sender->Dispatch("k"); });
}

TEST_F(DestroyedListenerTest, Wallet) {
    auto* wallet = Engine::Assets::Create<CurrencyServiceSO>("Wallet");
    Check<IntEvent>(
        [wallet](Engine::SceneObject& o) -> IntEvent& {
            o.SetActive(false);
            auto* m = o.AddComponent<CurrencyManager>();
            // Both managers watch the same wallet, so one deposit of 5 notifies them in turn.
            m->currencyService = wallet;
            o.SetActive(true);
            return m->onChangeCurrency;
        },
        [wallet] { AddToWallet(*wallet, 5); });
}

}  // namespace
