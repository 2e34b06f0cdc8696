// Bindable events built in code: order of persistent and run-time
// listeners, guarding, destroyed targets, RemoveAllListeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Scenes.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;

// Shared log of calls in the order they ran. It points at the running test's own vector, set in
// SetUp and cleared in TearDown, so the logging methods of Counter and Stranger may run only in
// between.
std::vector<std::string>* gCalls = nullptr;

class Counter : public Component {
public:
    void Add(int n) { gCalls->push_back(name() + ".Add(" + std::to_string(n) + ")"); }
    void Ping() { gCalls->push_back(name() + ".Ping"); }
    void Fail() { throw std::runtime_error("boom"); }
    void OnValue(int n) { gCalls->push_back("runtime " + name() + "(" + std::to_string(n) + ")"); }
    // Counts without building a string, for the test that measures allocations.
    void Ping2(int) { ++pings; }
    int pings = 0;
};

class Stranger : public Component {
public:
    void Go() { gCalls->push_back("Stranger.Go"); }
};

class BindableEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = &calls;
        // The registry is global and SetUp runs before each test, so registering the same types
        // again must be harmless.
        RegisterCoreTypes(registry);
        registry.Component<Counter>("Test::Counter")
            .Operation("Add", &Counter::Add)
            .Operation("Ping", &Counter::Ping)
            .Operation("Fail", &Counter::Fail);
        type = registry.Find<Counter>();
    }
    void TearDown() override { gCalls = nullptr; }

    Counter* Make(const char* name) {
        auto* c = fixture.scene().CreateObject(name)->AddComponent<Counter>();
        c->setName(name);
        return c;
    }
    BindableEventBase::PersistentCall Call(Counter* c, const char* op, ArgValue arg = {}, bool passValue = false) {
        // The loop returns on its first pass: it takes the first operation of that name, or falls
        // through to an empty call if there is none. With passValue set, the event's value is
        // passed instead of arg.
        for (const OperationInfo* o : type->FindOperations(op)) return {c, o, arg, passValue};
        return {};
    }

    Testing::EngineFixture fixture;
    TypeRegistry& registry = TypeRegistry::Global();
    const TypeInfo* type = nullptr;
    std::vector<std::string> calls;
};

TEST_F(BindableEventTest, PersistentListenersRunBeforeRuntimeOnesWithFixedOrEventValue) {
    Counter* a = Make("A");
    Counter* b = Make("B");
    BindableEvent<int> ev;
    // Added first on purpose, yet expected last: the kind of listener decides the order, not the
    // time it was added.
    ev.AddListener(b, &Counter::OnValue);
    ev.AddPersistentCall(Call(a, "Add", ArgValue::Int(10)));
    ev.AddPersistentCall(Call(b, "Add", {}, true));
    ev.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Add(10)", "B.Add(3)", "runtime B(3)"}));
}

TEST_F(BindableEventTest, RemoveAllListenersKeepsPersistentOnes) {
    Counter* a = Make("A");
    BindableEvent<> ev;
    ev.AddPersistentCall(Call(a, "Ping"));
    int runtime = 0;
    ev.AddListener([&runtime] { ++runtime; });
    ev.RemoveAllListeners();
    ev.Invoke();
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ping"}));
    EXPECT_EQ(ev.PersistentCount(), 1u);
}

TEST_F(BindableEventTest, FailingListenerIsLoggedAndTheRestStillRun) {
    Counter* a = Make("A");
    BindableEvent<> ev;
    ev.AddPersistentCall(Call(a, "Fail"));
    ev.AddPersistentCall(Call(a, "Ping"));
    ev.AddListener([] { throw std::runtime_error("runtime boom"); });
    ev.AddListener(a, &Counter::Ping);
    ev.Invoke();
    // One Ping follows each throwing listener, so an exception ends neither the persistent calls
    // nor the run-time ones.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ping", "A.Ping"}));
    EXPECT_TRUE(fixture.log().Contains(LogLevel::Error, "Test::Counter.Fail on 'A': boom"));
    EXPECT_TRUE(fixture.log().Contains(LogLevel::Error, "runtime boom"));
}

TEST_F(BindableEventTest, DestroyedTargetsAreSkipped) {
    Counter* a = Make("A");
    Counter* b = Make("B");
    BindableEvent<int> ev;
    ev.AddPersistentCall(Call(a, "Add", ArgValue::Int(1)));
    ev.AddPersistentCall(Call(b, "Add", ArgValue::Int(2)));
    ev.AddListener(a, &Counter::OnValue);
    ev.AddListener(b, &Counter::OnValue);
    // The event still holds both of A's entries; Invoke has to notice that their target is gone.
    DestroyImmediate(a->sceneObject());
    ev.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Add(2)", "runtime B(7)"}));
}

TEST_F(BindableEventTest, CallOnATargetOfTheWrongTypeIsRefused) {
    registry.Component<Stranger>("Test::Stranger").Operation("Go", &Stranger::Go);
    Counter* a = Make("A");
    BindableEvent<> ev;
    // Built by hand, because Call looks operations up on Counter's type and could not pair a
    // Counter with an operation of Stranger.
    ev.AddPersistentCall({a, registry.Find<Stranger>()->FindOperations("Go").front(), {}, false});
    ev.AddPersistentCall(Call(a, "Ping"));
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Ping"}));
    EXPECT_TRUE(fixture.log().Contains(LogLevel::Error, "Test::Stranger.Go cannot be called on Test::Counter 'A'"));
}

TEST_F(BindableEventTest, InvokingAllocatesNothing) {
    Counter* a = Make("A");
    BindableEvent<int> ev;
    ev.AddPersistentCall(Call(a, "Add", {}, true));
    ev.AddListener(a, &Counter::Ping2);
    // Room for the log entries up front, so recording a call does not grow the vector. Text as
    // short as A.Add(1) fits in the string object itself in the common standard libraries.
    calls.reserve(16);
    // Opened after all set-up, so that just the two Invoke calls are measured.
    Testing::AllocScope scope;
    ev.Invoke(1);
    ev.Invoke(2);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(a->pings, 2);
}

TEST_F(BindableEventTest, ListenerRemovingItselfStillRunsThisTimeOnly) {
    BindableEvent<> ev;
    int first = 0, second = 0;
    // Declared before it is assigned, so the lambda can capture it by reference and hand the
    // finished delegate to RemoveListener.
    Delegate<void()> self;
    self = Delegate<void()>([&] {
        ++first;
        ev.RemoveListener(self);
    });
    ev.AddListener(self);
    ev.AddListener([&] { ++second; });
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(first, 1);
    // The second listener also runs in the pass where the first removes itself, so a removal
    // during Invoke must not skip the next entry.
    EXPECT_EQ(second, 2);
}

}  // namespace
