// Event channels: dispatch orders, subscription rules, disabling, failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/EventSO.h"
#include "framework/core/EventWithDataSO.h"
#include "framework/core/GenericEvent.h"
#include "tests/framework/core/CoreTestKit.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using CoreTestKit::Journal;
using CoreTestKit::Open;
using Engine::Testing::EngineFixture;
using Calls = std::vector<std::string>;

namespace {

// A run-time subscriber that writes its name to the journal.
struct Subscriber {
    // Shared by all the subscribers of a test, so the list shows the order across them and not
    // just who was called.
    Calls* calls;
    std::string name;
    void Call() { calls->push_back(name); }
    void CallInt(int v) { calls->push_back(name + "(" + std::to_string(v) + ")"); }
};

// Gives each test an engine, a journal asset for bound operations and two run-time subscribers,
// all writing to one list. The order of the members matters: calls refers into editor, and a and b
// take the address of calls, so each must come after what it uses. With f declared first, the
// engine is there before the journal is created and is destroyed after the other members.
class ChannelTest : public ::testing::Test {
protected:
    EngineFixture f;
    Journal* editor = Engine::Assets::Create<Journal>("editor");
    Calls& calls = editor->calls;
    Subscriber a{&calls, "A"}, b{&calls, "B"};
};

TEST_F(ChannelTest, EventSORunsItsBindableEventFirstAndIntEventSOLast) {
    auto* plain = Engine::Assets::Create<Open<GameEventSO>>("Plain");
    CoreTestKit::Bind(plain->onDispatch, editor, "Note");
    plain->Subscribe(Action(&a, &Subscriber::Call));
    plain->Subscribe(Action(&b, &Subscriber::Call));
    plain->Dispatch();
    EXPECT_EQ(calls, (Calls{"editor", "A", "B"}));

    calls.clear();
    auto* ints = Engine::Assets::Create<Open<IntEventSO>>("Ints");
    CoreTestKit::Bind(ints->onDispatch, editor, "NoteInt");
    ints->Subscribe({&a, &Subscriber::CallInt});
    ints->Subscribe({&b, &Subscriber::CallInt});
    ints->Dispatch(5);
    // The reverse of the plain channel above: with data, the run-time subscribers come first and
    // the bound operation last.
    EXPECT_EQ(calls, (Calls{"A(5)", "B(5)", "editor(5)"}));
}

TEST_F(ChannelTest, SubscribersMayLeaveDuringADispatchAndMaySubscribeTwice) {
    auto* channel = Engine::Assets::Create<GameEventSO>("Channel");
    struct Leaver {
        GameEventSO* channel;
        Calls* calls;
        void Call() {
            calls->push_back("L");
            // Unsubscribes while the channel is still going through its subscribers. The Action is
            // built anew, so it is matched by its object and method, not by identity.
            channel->Unsubscribe(Action(this, &Leaver::Call));
        }
    } leaver{channel, &calls};
    channel->Subscribe(Action(&leaver, &Leaver::Call));
    channel->Subscribe(Action(&a, &Subscriber::Call));
    channel->Subscribe(Action(&a, &Subscriber::Call));
    channel->Dispatch();
    channel->Dispatch();
    // The first dispatch gives L, A, A and the second A, A. Leaving in the middle makes neither of
    // the later subscribers miss its turn.
    EXPECT_EQ(calls, (Calls{"L", "A", "A", "A", "A"}));

    calls.clear();
    // Takes away one of the two equal subscriptions, so the dispatch below still reaches A once.
    channel->Unsubscribe(Action(&a, &Subscriber::Call));
    channel->Unsubscribe(Action(&b, &Subscriber::Call));  // never subscribed: nothing happens
    channel->Dispatch();
    EXPECT_EQ(calls, (Calls{"A"}));
}

TEST_F(ChannelTest, DisablingForgetsRunTimeSubscribers) {
    auto* plain = Engine::Assets::Create<Open<GameEventSO>>("Plain");
    auto* ints = Engine::Assets::Create<Open<IntEventSO>>("Ints");
    CoreTestKit::Bind(plain->onDispatch, editor, "Note");
    CoreTestKit::Bind(ints->onDispatch, editor, "NoteInt");
    Calls runtimeListener;
    // Added in code, unlike the operation bound above; disabling treats the two differently.
    plain->onDispatch.AddListener([&runtimeListener] { runtimeListener.push_back("plain"); });
    ints->onDispatch.AddListener([&runtimeListener](int) { runtimeListener.push_back("ints"); });
    plain->Subscribe(Action(&a, &Subscriber::Call));
    ints->Subscribe({&a, &Subscriber::CallInt});

    // Called by hand, so only the channels' own handling of being disabled is at work.
    plain->OnDisable();
    ints->OnDisable();
    plain->Dispatch();
    ints->Dispatch(7);
    EXPECT_EQ(calls, (Calls{"editor(7)"})) << "the plain channel reaches nobody, not even its bindable event";
    EXPECT_TRUE(runtimeListener.empty()) << "run-time listeners of the bindable events are removed as well";

    calls.clear();
    plain->OnEnable();
    plain->Subscribe(Action(&b, &Subscriber::Call));
    plain->Dispatch();
    // Enabling brings the bound operation back, but A stays forgotten: only B, subscribed since,
    // is called.
    EXPECT_EQ(calls, (Calls{"editor", "B"}));
}

// A component raising a channel from its update, as game code does.
struct Raiser : Engine::Component {
    GameEventSO* channel = nullptr;
    // Stays false if Dispatch throws, which shows where the update stopped.
    bool after = false;
    void OnUpdate() override {
        channel->Dispatch();
        after = true;
    }
};

TEST_F(ChannelTest, AFailingSubscriberEndsTheDispatchAndReachesTheCallersGuard) {
    auto* channel = Engine::Assets::Create<GameEventSO>("Channel");
    struct Thrower {
        void Call() { throw std::runtime_error("subscriber failed"); }
    } thrower;
    channel->Subscribe(Action(&a, &Subscriber::Call));
    channel->Subscribe(Action(&thrower, &Thrower::Call));
    channel->Subscribe(Action(&b, &Subscriber::Call));
    EXPECT_THROW(channel->Dispatch(), std::runtime_error);
    // A ran before the failure and B, subscribed after the thrower, was never reached.
    EXPECT_EQ(calls, (Calls{"A"}));

    calls.clear();
    auto* raiser = f.scene().CreateObject("Raiser")->AddComponent<Raiser>();
    raiser->channel = channel;
    // Returns normally although the update throws: the exception ends up in the log, with the
    // step's name and the message.
    f.RunFrame();
    // A answers again, so the failed dispatch above did not cost the channel its subscribers.
    EXPECT_EQ(calls, (Calls{"A"}));
    EXPECT_FALSE(raiser->after) << "the rest of the caller's step does not run";
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "OnUpdate"));
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "subscriber failed"));
}

TEST_F(ChannelTest, DispatchAllocatesNothing) {
    auto* plain = Engine::Assets::Create<Open<GameEventSO>>("Plain");
    auto* ints = Engine::Assets::Create<Open<IntEventSO>>("Ints");
    CoreTestKit::Bind(plain->onDispatch, editor, "Note");
    CoreTestKit::Bind(ints->onDispatch, editor, "NoteInt");
    int hits = 0;
    struct Counter {
        int* hits;
        void Call() { ++*hits; }
        void CallInt(int v) { *hits += v; }
    } counters[3] = {{&hits}, {&hits}, {&hits}};
    for (auto& c : counters) {
        plain->Subscribe(Action(&c, &Counter::Call));
        ints->Subscribe({&c, &Counter::CallInt});
    }
    // The journal adds an entry for each of the two dispatches, and growing its vector inside the
    // scope would be counted as an allocation.
    calls.reserve(16);
    // Opened only after binding, subscribing and reserving, which are free to allocate.
    Engine::Testing::AllocScope scope;
    plain->Dispatch();
    ints->Dispatch(2);
    EXPECT_EQ(scope.Count(), 0u);
    // Three counters add 1 each for the plain dispatch and 2 each for the dispatch of 2: 3 + 6 =
    // 9.
    EXPECT_EQ(hits, 9);
}

TEST_F(ChannelTest, TextDispatchesAllocateNothing) {
    // Longer than any short-string buffer: a copy anywhere would allocate.
    const std::string text(64, 'k');
    auto* strings = Engine::Assets::Create<Open<StringEventWithDataSO>>("Strings");
    CoreTestKit::Bind(strings->onDispatch, editor, "CountText");
    size_t seen = 0;
    struct Counter {
        size_t* seen;
        void Call(const std::string& v) { *seen += v.size(); }
    } counters[2] = {{&seen}, {&seen}};
    for (auto& c : counters) strings->Subscribe({&c, &Counter::Call});
    auto* o = f.scene().CreateObject("Keys");
    auto* sender = o->AddComponent<GenericEvent>();
    o->SetActive(false);
    for (int i = 0; i < 2; ++i) o->AddComponent<GenericEventListener>()->key = text;
    o->SetActive(true);
    int caught = 0;
    // Added before the scope opens, since storing a listener may allocate.
    for (auto* l : o->GetComponents<GenericEventListener>()) l->onCatch.AddListener([&caught] { ++caught; });

    strings->Dispatch(text);  // the first one sizes the bound operations' buffer
    Engine::Testing::AllocScope scope;
    strings->Dispatch(text);
    sender->Dispatch(text);
    EXPECT_EQ(scope.Count(), 0u);
    // Two counters see 64 characters in each of two dispatches, 256 in all. The bound operation
    // below runs once per dispatch and gets 128.
    EXPECT_EQ(seen, 4 * text.size());
    EXPECT_EQ(editor->textLength, 2 * text.size());
    // Only sender's single dispatch raises this, once for each of the two listeners with that key.
    EXPECT_EQ(caught, 2);
}

TEST_F(ChannelTest, GenericEventMatchesKeysExactlyAndForgetsDestroyedListeners) {
    Engine::SceneObject* o = f.scene().CreateObject("Signals");
    auto* sender = o->AddComponent<GenericEvent>();
    o->SetActive(false);  // fields before OnCreate, as a file would set them
    auto* lower = o->AddComponent<GenericEventListener>();
    auto* empty = o->AddComponent<GenericEventListener>();
    // The other listener's key is left as it is created, which the empty text sent below matches.
    lower->key = "a";
    o->SetActive(true);
    lower->onCatch.AddListener([this] { calls.push_back("a"); });
    empty->onCatch.AddListener([this] { calls.push_back("empty"); });
    // OnDispatch is shared by all GenericEvent objects, so the check further down compares with
    // this count and not with a fixed number.
    const size_t before = GenericEvent::OnDispatch.Count();

    for (const char* key : {"A", "a", "", "ab"}) sender->Dispatch(key);
    // Four keys are sent and two are caught: "A" differs in case, and "ab" only begins with "a".
    // Empty text is a key like the others and does not reach everyone.
    EXPECT_EQ(calls, (Calls{"a", "empty"}));

    Engine::DestroyImmediate(lower);
    // One subscription fewer, at once and without a frame in between; the listener for the empty
    // key keeps its own.
    EXPECT_EQ(GenericEvent::OnDispatch.Count(), before - 1);
    calls.clear();
    sender->Dispatch("a");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
