// Slow motion: the time scale and the physics step change together, and the
// trigger's routine measures its waits in real time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "framework/core/ServiceContainer.h"
#include "framework/feedback/SlowMotionAction.h"
#include "framework/feedback/TimeManager.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Time;

namespace {

class SlowMotionTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceContainer::ResetForTests(); }
    void TearDown() override {
        engine_.reset();
        ServiceContainer::ResetForTests();
    }

    // A scene with a TimeManager (unless withManager is false) and two triggers.
    void Start(float timeScale = 1.0f, bool withManager = true) {
        engine_.reset();
        ServiceContainer::ResetForTests();
        ServiceContainer::Instance();  // before the load, as a scene manager's constructor would
        engine_ = std::make_unique<Engine::Testing::EngineFixture>(
            std::vector<std::pair<std::string, Engine::Testing::EngineFixture::Builder>>{
                {"Level", [timeScale, withManager](Engine::Scene& s) {
                     if (withManager) s.CreateObject("Time")->AddComponent<TimeManager>()->timeScale = timeScale;
                     s.CreateObject("TriggerA")->AddComponent<SlowMotionAction>();
                     s.CreateObject("TriggerB")->AddComponent<SlowMotionAction>();
                 }}});
        engine_->RunFrame();
    }
    TimeManager& manager() { return *ServiceContainer::Instance().GetFromScene<TimeManager>(); }
    SlowMotionAction& trigger(const char* name) {
        for (const auto& o : engine_->scene().objects())
            if (o && o->name() == name) return *o->GetComponent<SlowMotionAction>();
        throw std::runtime_error(name);
    }
    // The named trigger, with its waits set.
    SlowMotionAction& Arm(const char* name, float delayToStart, float slowTime) {
        SlowMotionAction& t = trigger(name);
        t.delayToStart = delayToStart;
        t.slowTime = slowTime;
        return t;
    }
    // Runs frames until that much real time has passed since `from`.
    void RunUntil(double from, double seconds) {
        while (Time::unscaledTime() - from < seconds - 1e-4) engine_->RunFrame();
    }

    std::unique_ptr<Engine::Testing::EngineFixture> engine_;
};

TEST_F(SlowMotionTest, SwitchingOnScalesTheStepAndStoppingRestoresTheRecordedValues) {
    for (float normal : {1.0f, 0.8f}) {
        SCOPED_TRACE(normal);
        Start(normal);
        EXPECT_FLOAT_EQ(Time::timeScale(), normal);
        EXPECT_FLOAT_EQ(manager().originalFixedDeltaTimeScale, 0.02f);

        manager().ActiveSlowMotion();
        EXPECT_TRUE(manager().isActive);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
        // Again while on: the new factor over the same recorded step.
        manager().ActiveSlowMotion(0.25f);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);

        manager().StopSlowMotion();
        EXPECT_FALSE(manager().isActive);
        EXPECT_FLOAT_EQ(Time::timeScale(), normal);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

        // Not slowed: a time scale other code set is left alone.
        Time::setTimeScale(0.3f);
        manager().StopSlowMotion();
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    }
}

TEST_F(SlowMotionTest, TheRoutineWaitsAndSlowsInRealTimeWhilePhysicsKeepsItsRate) {
    Start();
    SlowMotionAction& a = Arm("TriggerA", 1, 2);
    const double t0 = Time::unscaledTime();
    const double game0 = Time::timeAsDouble();
    a.Execute(0.2f);
    int slowSteps = 0, slowFrames = 0;
    double slowGame = 0;
    while (Time::unscaledTime() - t0 < 3.5) {
        const bool slowFrame = Time::timeScale() < 1.0f;  // the scale this frame runs at
        engine_->RunFrame();
        const double elapsed = Time::unscaledTime() - t0;
        const bool slowed = Time::timeScale() < 1.0f;
        if (elapsed < 0.99) {
            ASSERT_FALSE(slowed) << elapsed;
        }
        if (elapsed > 1.01 && elapsed < 2.99) {
            ASSERT_FLOAT_EQ(Time::timeScale(), 0.2f) << elapsed;
            ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.004f);
        }
        if (elapsed > 3.01) {
            ASSERT_FALSE(slowed) << elapsed;
        }
        if (slowFrame) {
            ++slowFrames;
            slowSteps += engine_->app().physicsStepsThisFrame();
            slowGame += Time::deltaTime();
        }
    }
    // Two real seconds of slow motion: 120 frames, 0.4 s of game time, and
    // physics still steps 50 times a real second (give or take the game time
    // left in the accumulator when the step shortens).
    EXPECT_NEAR(slowFrames, 120, 1);
    EXPECT_NEAR(slowGame, 0.4, 0.01);
    EXPECT_NEAR(slowSteps, 100, 5);
    EXPECT_NEAR(Time::timeAsDouble() - game0, 1.0 + 0.4 + 0.5, 0.02);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(manager().isActive);
}

TEST_F(SlowMotionTest, ASecondTriggerCancelsTheFirstAndRestartsFromItsDelay) {
    Start();
    manager().slowdownFactor = 0.4f;
    SlowMotionAction& a = Arm("TriggerA", 0, 5);
    SlowMotionAction& b = Arm("TriggerB", 1, 1);
    a.Execute(0.2f);
    engine_->RunFrame();
    const Engine::RoutineId first = SlowMotionAction::stepper;
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.2f);

    b.Execute();  // with the manager's own factor
    EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(first));
    EXPECT_NE(SlowMotionAction::stepper, first);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

    const double t0 = Time::unscaledTime();
    RunUntil(t0, 0.9);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    RunUntil(t0, 1.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.008f);
    RunUntil(t0, 2.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The first trigger's slow time has not run out yet, and it stays cancelled.
    RunUntil(t0, 5.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SlowMotionTest, CancelRestoresNormalTimeAtOnceAndNeedsAManagerInTheScene) {
    Start();
    SlowMotionAction& a = Arm("TriggerA", 0, 10);
    a.Execute(0.5f);
    engine_->RunFrame();
    ASSERT_TRUE(manager().isActive);
    trigger("TriggerB").Cancel();  // any trigger cancels the one routine
    EXPECT_FALSE(manager().isActive);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(SlowMotionAction::stepper, 0u);
    engine_->RunFrames(30);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    Start(1.0f, false);
    EXPECT_THROW(trigger("TriggerA").Execute(), std::runtime_error);
    EXPECT_EQ(SlowMotionAction::stepper, 0u);
}

TEST_F(SlowMotionTest, ATriggerDestroyedOrASceneReloadedWhileSlowingBringsNormalTimeBack) {
    Start();
    SlowMotionAction& a = Arm("TriggerA", 0, 10);
    a.Execute(0.5f);
    engine_->RunFrame();
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // Another trigger going away does not touch the running slow motion.
    Engine::Lifecycle::Destroy(trigger("TriggerB").sceneObject());
    engine_->RunFrame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);

    Engine::Lifecycle::Destroy(a.sceneObject());
    engine_->RunFrame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(manager().isActive);

    // Reloading the scene in the middle of slow motion: the next scene's
    // manager records the normal step, not the shortened one.
    Start();
    Arm("TriggerA", 0, 10).Execute(0.5f);
    engine_->RunFrame();
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    Engine::Scenes::ReloadActive();
    engine_->RunFrames(2);
    EXPECT_FLOAT_EQ(manager().originalFixedDeltaTimeScale, 0.02f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(engine_->log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SlowMotionTest, ATriggerDisabledInItsDelayLeavesAnotherCallersSlowMotionAlone) {
    Start();
    SlowMotionAction& a = Arm("TriggerA", 1, 1);
    a.Execute(0.5f);
    engine_->RunFrame();
    manager().ActiveSlowMotion(0.25f);  // someone else, during the delay
    a.setEnabled(false);
    engine_->RunFrame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_TRUE(manager().isActive);
}

}  // namespace
