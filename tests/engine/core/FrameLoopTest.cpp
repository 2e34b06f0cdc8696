// The frame loop: guard, routines, physics-step accumulator, steady frames.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Core.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

namespace {
class Thrower : public Component {
public:
    void OnUpdate() override { throw std::runtime_error("boom"); }
};
class Counter : public Component {
public:
    int updates = 0, steps = 0, lates = 0;
    void OnUpdate() override { ++updates; }
    void OnPhysicsStep() override { ++steps; }
    void OnLateUpdate() override { ++lates; }
};
// The target is never assigned, so using it throws before the counter moves; a count of 0 shows
// that the rest of the hook was skipped.
class MissingRef : public Component {
public:
    Ref<Transform> target;
    int after = 0;
    void OnUpdate() override {
        target->setPosition(Vector3::one);
        ++after;  // never reached
    }
};
}  // namespace

TEST(FrameLoop, ThrowingComponentIsLoggedAndTheNextOneStillRuns) {
    EngineFixture f;
    auto* o = f.scene().CreateObject("Player");
    o->AddComponent<Thrower>();
    auto* m = o->AddComponent<MissingRef>();
    auto* c = f.scene().CreateObject("Other")->AddComponent<Counter>();
    f.RunFrames(2);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(m->after, 0);
    // Two components fail in each of two frames, so 2 x 2 = 4 errors: a failing component is
    // neither switched off nor reported just once.
    EXPECT_EQ(f.log().Count(LogLevel::Error), 4u);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Thrower.OnUpdate on 'Player': boom"));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "MissingRef.OnUpdate on 'Player': MissingReferenceError"));
    // The message also names the type of the missing reference, not only the component and object
    // that used it.
    EXPECT_TRUE(f.log().Contains("Engine::Transform"));
}

TEST(FrameLoop, PhysicsStepsFollowTheAccumulator) {
    EngineFixture f;
    auto* c = f.scene().CreateObject("C")->AddComponent<Counter>();
    f.RunFrames(60);  // one second at 60 fps, 0.02 s steps
    EXPECT_EQ(c->updates, 60);
    EXPECT_EQ(c->lates, 60);
    // 60 frames of 1/60 s make one second, which holds 1 / 0.02 = 50 steps. Steps follow the
    // accumulated time and not the frame count.
    EXPECT_EQ(c->steps, 50);
    Time::setTimeScale(0.5f);
    f.RunFrames(60);
    // At half speed the next 60 frames add only 0.5 s of game time, thus 25 steps: 50 + 25 = 75.
    // Unscaled time still gains a full second, which gives 2.0 against 1.5 below.
    EXPECT_EQ(c->steps, 75);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 2.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.5f);
}

namespace {
// Records the phases it is called in, with the step length or frame time.
class PhaseLog final : public FrameSystem {
public:
    // Takes a bit mask with one bit for each phase wanted; Phases() hands it back unchanged.
    explicit PhaseLog(uint32_t phases) : phases_(phases) {}
    std::vector<std::pair<FramePhase, float>> calls;
    void OnPhase(FramePhase phase, float dt) override { calls.emplace_back(phase, dt); }
    uint32_t Phases() const override { return phases_; }

private:
    uint32_t phases_;
};
}  // namespace

// A system is called in the phases it names only, in frame order; by default
// in all of them.
TEST(FrameLoop, SystemsRunInTheirPhasesOnly) {
    EngineFixture f;
    PhaseLog some(PhaseBit(FramePhase::Simulate) | PhaseBit(FramePhase::EndFrame));
    PhaseLog all(~0u);
    f.app().AddSystem(&some);
    f.app().AddSystem(&all);
    f.RunFrames(2);  // 60 fps, 0.02 s steps: the second frame takes the first step
    // The logs are declared after the fixture and so are destroyed before it; taking them out here
    // keeps the app from holding pointers to dead objects.
    f.app().RemoveSystem(&some);
    f.app().RemoveSystem(&all);
    // Stops the test if the size is wrong, as the indexes below need three entries. Frame one has
    // 0.0167 s, too little for a step, and gives EndFrame alone; frame two reaches 0.0333 s and
    // gives Simulate, then EndFrame.
    ASSERT_EQ(some.calls.size(), 3u);
    EXPECT_EQ(some.calls[0].first, FramePhase::EndFrame);
    EXPECT_EQ(some.calls[1].first, FramePhase::Simulate);
    EXPECT_FLOAT_EQ(some.calls[1].second, 0.02f);
    EXPECT_EQ(some.calls[2].first, FramePhase::EndFrame);
    // Six phases in a frame without a step, eight with one.
    EXPECT_EQ(all.calls.size(), 14u);
}

namespace {
class Waiter : public Component {
public:
    // Frame fields start at -1, which no frame number can equal, so a wait that hasn't ended can
    // be told from one that ended early.
    int gameDoneFrame = -1, realDoneFrame = -1, untilFrame = -1, stepsSeen = 0, childDone = -1;
    bool flag = false;
    Routine Game() {
        co_await WaitSeconds{1.0f};
        gameDoneFrame = Time::frameCount();
    }
    Routine Real() {
        co_await WaitRealSeconds{1.0f};
        realDoneFrame = Time::frameCount();
    }
    Routine Until() {
        // The condition reads the flag through this, so a test can release the routine from
        // outside by setting it.
        co_await WaitUntil{[this] { return flag; }};
        untilFrame = Time::frameCount();
    }
    Routine Steps() {
        // Has no end of its own: it runs until it is stopped by id or its component is disabled or
        // destroyed.
        for (;;) {
            co_await NextPhysicsStep{};
            ++stepsSeen;
        }
    }
    Routine Child() {
        co_await NextFrame{};
        co_await NextFrame{};
    }
    Routine Parent() {
        // Waits for the whole child routine, so the line after it runs in the frame in which the
        // child's second wait ends.
        co_await Child();
        childDone = Time::frameCount();
    }
};
}  // namespace

TEST(Routines, GameTimeWaitsStretchWithTheTimeScaleRealTimeWaitsDoNot) {
    EngineFixture f;
    auto* w = f.scene().CreateObject("W")->AddComponent<Waiter>();
    Time::setTimeScale(0.5f);
    w->StartRoutine(w->Game());
    w->StartRoutine(w->Real());
    // Enough frames for both waits: a real second takes 60 frames, while a game second at half
    // speed takes 120.
    f.RunFrames(200);
    EXPECT_EQ(w->realDoneFrame, 60);
    EXPECT_EQ(w->gameDoneFrame, 120);
}

TEST(Routines, UntilChildAndPhysicsWaits) {
    EngineFixture f;
    auto* w = f.scene().CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Until());
    w->StartRoutine(w->Parent());
    RoutineId steps = w->StartRoutine(w->Steps());
    f.RunFrames(3);
    EXPECT_EQ(w->untilFrame, -1);
    EXPECT_EQ(w->childDone, 2);
    w->flag = true;
    f.RunFrame();
    EXPECT_EQ(w->untilFrame, 4);
    EXPECT_EQ(w->stepsSeen, 3);  // 4 frames of 1/60 s hold 3 steps of 0.02 s
    w->StopRoutine(steps);
    // These frames hold eight more steps (14/60 s in all is 11 steps), so an unchanged count
    // proves that the routine was stopped.
    f.RunFrames(10);
    EXPECT_EQ(w->stepsSeen, 3);
}

TEST(Routines, StopWhenTheComponentIsDisabledOrDestroyed) {
    EngineFixture f;
    auto* w = f.scene().CreateObject("W")->AddComponent<Waiter>();
    RoutineId id = w->StartRoutine(w->Steps());
    f.RunFrames(2);
    EXPECT_TRUE(RoutineScheduler::IsRunning(id));
    w->setEnabled(false);
    EXPECT_FALSE(RoutineScheduler::IsRunning(id));
    w->setEnabled(true);
    // An empty routine is not started and yields id 0, which therefore never stands for a running
    // one.
    EXPECT_EQ(w->StartRoutine(Routine{}), 0u);
    id = w->StartRoutine(w->Steps());
    // The component goes with its object, so w must not be used after this; only the id is still
    // valid to ask about.
    DestroyImmediate(w->sceneObject());
    EXPECT_FALSE(RoutineScheduler::IsRunning(id));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
    // Gives a leftover routine the chance to be resumed on the destroyed component, which would
    // show up here.
    f.RunFrames(2);
}

namespace {
class SelfStopper : public Component {
public:
    int ran = 0;
    Routine Run() {
        ++ran;
        setEnabled(false);  // stops this very routine while it runs
        // Still reached, although the routine was stopped one line earlier: the body runs on to
        // its next suspension, so its coroutine frame must not be freed before that. The increment
        // below never runs, which is why the test expects 1.
        co_await NextFrame{};
        ++ran;
    }
};
}  // namespace

TEST(Routines, ARoutineMayStopItselfWhileRunning) {
    EngineFixture f;
    auto* s = f.scene().CreateObject("S")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    f.RunFrames(3);
    EXPECT_EQ(s->ran, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

namespace {
class Ticker : public Component {
public:
    int ticks = 0;
    void OnStart() override { StartRoutine(Tick()); }
    Routine Tick() {
        // One round passes through three kinds of wait, so the allocation test covers the resuming
        // of each.
        for (;;) {
            co_await NextFrame{};
            co_await WaitSeconds{0.05f};
            co_await NextPhysicsStep{};
            ++ticks;
        }
    }
};
}  // namespace

TEST(FrameLoop, SteadyFrameOfASmallSceneAllocatesNothing) {
    EngineFixture f;
    for (int i = 0; i < 20; ++i) {
        auto* o = f.scene().CreateObject("O" + std::to_string(i));
        o->AddComponent<Counter>();
        f.scene().CreateObject("child", o->transform())->AddComponent<Counter>();
    }
    auto* ticker = f.scene().CreateObject("T")->AddComponent<Ticker>();
    f.RunFrames(5);  // warm up: starts, first frames
    // Opened only after the warm-up, because starting components and routines may allocate; the
    // promise covers steady frames alone.
    Engine::Testing::AllocScope scope;
    f.RunFrames(30);
    EXPECT_EQ(scope.Count(), 0u);
    // A round takes one frame, about 3 frames for 0.05 s and at most 2 until a step, so 30 frames
    // leave room for more than 3 rounds.
    EXPECT_GT(ticker->ticks, 3);  // the routine really ran in those frames
}

TEST(FrameLoop, DeterministicRandomFromTheSeed) {
    std::vector<float> a, b;
    {
        // Each fixture lives in its own block, so the second one seeds the generator anew after
        // the first is gone.
        EngineFixture f({{"T", nullptr}}, 42);
        for (int i = 0; i < 5; ++i) a.push_back(Random::Range(0.0f, 1.0f));
    }
    {
        EngineFixture f({{"T", nullptr}}, 42);
        for (int i = 0; i < 5; ++i) b.push_back(Random::Range(0.0f, 1.0f));
    }
    EXPECT_EQ(a, b);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(3, 6);
        // Integer ranges exclude the upper bound, while the float range below may return it. Equal
        // integer bounds, as in (5, 5), give that value.
        EXPECT_TRUE(v >= 3 && v < 6);
        const float x = Random::Range(-2.0f, 2.0f);
        EXPECT_TRUE(x >= -2.0f && x <= 2.0f);
        EXPECT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_NE(Random::NewGuid(), Random::NewGuid());
    // The usual text form of a GUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(Random::NewGuid().ToString().size(), 36u);
}

namespace {
// Points at a local of the running test; it must be set before the first update and is cleared at
// the end so that it doesn't dangle.
std::vector<std::string>* gUpdateOrder = nullptr;
class Named : public Component {
public:
    std::string tag;
    Named* spawnOnto = nullptr;  // attaches a component to that object at its first update
    void OnUpdate() override {
        gUpdateOrder->push_back(tag);
        if (spawnOnto) {
            // The tag is set once AddComponent has returned, which is early enough because the new
            // component isn't updated during the current walk.
            spawnOnto->sceneObject()->AddComponent<Named>()->tag = tag + "+";
            spawnOnto = nullptr;
        }
        // Once: the pointer dangles after it.
        if (tag == "killer" && victim) {
            DestroyImmediate(victim);
            victim = nullptr;
        }
    }
    Object* victim = nullptr;
};
}  // namespace

// Updates follow document order, each object's components in order, also
// after components were added to earlier objects or destroyed mid-walk.
TEST(FrameLoop, UpdateOrderFollowsTheDocumentAcrossStructureChanges) {
    EngineFixture f;
    std::vector<std::string> order;
    gUpdateOrder = &order;
    auto* a = f.scene().CreateObject("A")->AddComponent<Named>();
    a->tag = "a";
    auto* killer = f.scene().CreateObject("K")->AddComponent<Named>();
    killer->tag = "killer";
    auto* b = f.scene().CreateObject("B")->AddComponent<Named>();
    b->tag = "b";
    auto* c = f.scene().CreateObject("C")->AddComponent<Named>();
    c->tag = "c";
    b->spawnOnto = a;      // a new component on an earlier object
    killer->victim = c;    // destroyed before its turn in the same walk
    f.RunFrames(1);
    // "c" is missing because the killer destroyed it before its turn, and "b+" because it was
    // added during the walk, to an object already passed.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "killer", "b"}));
    order.clear();
    f.RunFrames(1);  // "b+" was started this frame and now runs after "a"
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b+", "killer", "b"}));
    gUpdateOrder = nullptr;
}
