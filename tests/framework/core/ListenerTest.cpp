// Listeners and triggers: subscription from creation to destruction, walk
// orders, index bounds, missing channels.
#include <gtest/gtest.h>

#include "framework/core/EventListeners.h"
#include "framework/core/EventTriggers.h"
#include "tests/framework/core/CoreTestKit.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using CoreTestKit::AddConfigured;
using CoreTestKit::Journal;
using CoreTestKit::Open;
using Engine::Testing::EngineFixture;
using Calls = std::vector<std::string>;

namespace {

// Checks how listeners join and leave channels, in which order their callbacks run, and how
// dispatchers and triggers raise channels. A dispatch on a channel asset reaches the subscribed
// listener, which runs its own bindable event; the tests record those runs in counters or in the
// shared call list. AddConfigured assigns the channel before the listener is created, since that
// is when it subscribes. Subscriptions are counted rather than merged, so attaching twice delivers
// twice and destruction has to remove them all.
class ListenerTest : public ::testing::Test {
protected:
    // The journal's editor-style bindings record which bindable event ran.
    Journal* Named(const char* name) { return Engine::Assets::Create<Journal>(name); }
    // Binding the reference before shared is constructed is allowed, as nothing reads the list
    // until both members exist.
    Calls& calls = shared;
    Calls shared;
    void Record(WiredEvent& event, std::string name) {
        event.AddListener([this, name] { calls.push_back(name); });
    }

    EngineFixture f;
    GameEventSO* x = Engine::Assets::Create<GameEventSO>("X");
    GameEventSO* y = Engine::Assets::Create<GameEventSO>("Y");
};

// Creation subscribes once and Enable adds a second subscription, so the first dispatch is heard 2
// times. Disable takes one away: the next dispatch brings 2 + 1 = 3, and the one after
// deactivation 4.
TEST_F(ListenerTest, EventListenerStaysSubscribedUntilItIsDestroyed) {
    auto* listener = AddConfigured<EventListener>(f.scene(), "L", [&](EventListener& l) { l.eventToListen = x; });
    int heard = 0;
    listener->onTrigged.AddListener([&heard] { ++heard; });
    listener->Enable();  // an extra binding of Enable in the scene
    x->Dispatch();
    EXPECT_EQ(heard, 2);
    listener->Disable();
    x->Dispatch();
    EXPECT_EQ(heard, 3);

    listener->sceneObject()->SetActive(false);
    x->Dispatch();
    EXPECT_EQ(heard, 4) << "deactivation does not unsubscribe";

    // Raises the listener's subscriptions from one to three, so removing a single one on
    // destruction would leave two behind.
    listener->Enable();
    listener->Enable();
    Engine::Destroy(listener->sceneObject());
    f.RunFrame();
    EXPECT_EQ(x->SubscriberCount(), 1u) << "only the channel's own bindable event is left";
    x->Dispatch();  // would call into the destroyed listener otherwise
}

// Each listener logs one error when created without a channel and one more when destroyed, so two
// listeners give 2 and then 4. Neither step throws.
TEST_F(ListenerTest, ListenersWithoutTheirChannelFailOnCreationAndDestruction) {
    auto* plain = AddConfigured<EventListener>(f.scene(), "Plain", [](EventListener&) {});
    auto* ints = AddConfigured<IntEventListener>(f.scene(), "Ints", [](IntEventListener&) {});
    EXPECT_EQ(f.log().Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "Strova::EventSO"));
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "Strova::IntEventSO"));
    Engine::DestroyImmediate(plain->sceneObject());
    Engine::DestroyImmediate(ints->sceneObject());
    EXPECT_EQ(f.log().Count(Engine::LogLevel::Error), 4u);
}

TEST_F(ListenerTest, EventsListenerWalksListenersThenChannelsInArrayOrder) {
    auto* listener = AddConfigured<EventsListener>(f.scene(), "L", [&](EventsListener& l) {
        l._listeners.resize(2);
        l._listeners[0]._events = {x, y};
        // Listing x twice subscribes L1 twice, so one dispatch of x runs it twice in a row.
        l._listeners[1]._events = {x, x};
    });
    Record(listener->_listeners[0]._onListen, "L0");
    Record(listener->_listeners[1]._onListen, "L1");
    x->Dispatch();
    y->Dispatch();
    EXPECT_EQ(calls, (Calls{"L0", "L1", "L1", "L0"}));

    struct Case {
        int index;
        Calls onX;
    };
    // Detaching an index outside the list changes nothing; reattached after each case.
    for (const Case& c : {Case{-1, {"L0", "L1", "L1"}}, Case{2, {"L0", "L1", "L1"}}, Case{1, {"L0"}},
                          Case{0, {"L1", "L1"}}}) {
        SCOPED_TRACE(c.index);
        // Detaching index 1 removes both of its entries for x and leaves L0; detaching index 0
        // leaves L1 twice.
        listener->DetachEvents(c.index);
        calls.clear();
        x->Dispatch();
        EXPECT_EQ(calls, c.onX);
        listener->AttachEvents(c.index);
        // Reattaching moves the listener's callbacks to the end of the channel's list.
        listener->DetachEvents();
        listener->AttachEvents();
    }
    listener->AttachEvents(7);
    // Index 7 adds nothing: 1 for the channel's own bindable event, 1 for L0 and 2 for L1 make 4.
    EXPECT_EQ(x->SubscriberCount(), 4u);

    listener->AttachEvents(0);  // bound once more: destruction must take this out too
    Engine::DestroyImmediate(listener->sceneObject());
    EXPECT_EQ(x->SubscriberCount(), 1u);
    EXPECT_EQ(y->SubscriberCount(), 1u);
}

TEST_F(ListenerTest, DataListenersForwardTheDispatchedValue) {
    auto* ints = Engine::Assets::Create<IntEventSO>("Ints");
    auto* actors = Engine::Assets::Create<ActorEventSO>("Actors");
    auto* intListener = AddConfigured<IntEventListener>(f.scene(), "I", [&](auto& l) { l.eventToListen = ints; });
    auto* actorListener =
        AddConfigured<ActorEventListener>(f.scene(), "A", [&](auto& l) { l.eventToListen = actors; });
    intListener->onEventListener.AddListener([this](int v) { calls.push_back(std::to_string(v)); });
    actorListener->onEventListener.AddListener([this](Engine::SceneObject* o) { calls.push_back(o->name()); });
    ints->Dispatch(42);
    actors->Dispatch(intListener->sceneObject());
    EXPECT_EQ(calls, (Calls{"42", "I"}));

    Engine::DestroyImmediate(intListener->sceneObject());
    // Unlike the GameEventSO channels above, this one holds no subscription of its own, so the
    // count falls to 0.
    EXPECT_EQ(ints->SubscriberCount(), 0u);
    ints->Dispatch(1);
}

TEST_F(ListenerTest, DispatchersAndTriggersRaiseTheirChannels) {
    auto* strings = Engine::Assets::Create<Open<StringEventWithDataSO>>("Strings");
    Journal* editor = Named("editor");
    CoreTestKit::Bind(strings->onDispatch, editor, "NoteString");
    auto* trigger =
        AddConfigured<StringEventTrigger>(f.scene(), "T", [&](auto& t) { t.eventToFire = strings; });
    trigger->Send("hello");
    EXPECT_EQ(editor->calls, (Calls{"editor(hello)"}));

    auto* dispatcher = AddConfigured<EventDispatcher>(f.scene(), "D", [&](auto& d) { d._event = x; });
    int onX = 0, onY = 0;
    x->Subscribe([&onX] { ++onX; });
    y->Subscribe([&onY] { ++onY; });
    dispatcher->Dispatch();
    // The argument is raised instead of the stored channel, so x stays at 1 while y reaches 1.
    dispatcher->Dispatch(y);
    EXPECT_EQ(onX, 1);
    EXPECT_EQ(onY, 1);
    dispatcher->_event = nullptr;
    EXPECT_THROW(dispatcher->Dispatch(), Engine::MissingReferenceError);
    EXPECT_THROW(dispatcher->Dispatch(nullptr), Engine::MissingReferenceError);
}

}  // namespace
