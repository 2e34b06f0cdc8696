// The input controllers: records from the shared touch, the virtual stick,
// and what the physics steps of one frame see.
#include "engine/render/Screen.h"
#include "tests/framework/movement/RunnerTestKit.h"

using namespace RunnerTesting;
using Strova::TouchInputSystemSO;
using Strova::TouchState;
using Interaction = RunnerInputMovement::InteractionState;
using Phase = TouchState::State;

namespace {
class ControllerTest : public RunnerTest {
protected:
    void SetUp() override {
        touch = Engine::Assets::Create<TouchInputSystemSO>("Touch");
        Runner(true);
        drive = runner->AddComponent<StepDrive>();
        exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
        exec->_useGravity = false;
    }
    // One frame with this touch sample; returns the record the executer holds.
    RunnerInputMovement Frame(Phase phase, Engine::Vector2 pixels) {
        touch->Tick(TouchState(pixels, phase));
        engine.RunFrame();
        return exec->InputMovement();
    }
    static float W() { return static_cast<float>(Engine::Screen::width()); }
    static float H() { return static_cast<float>(Engine::Screen::height()); }
    // Screen fractions to pixels.
    static Engine::Vector2 Px(float x, float y) { return {x * W(), y * H()}; }

    TouchInputSystemSO* touch = nullptr;
    StepDrive* drive = nullptr;
    RunnerKinematicMovementExecuter* exec = nullptr;
};
}  // namespace

TEST_F(ControllerTest, TheSwipeControllerSendsTheScaledFrameMovementAndMapsEveryTouchPhase) {
    runner->AddComponent<RunnerController>()->_input = touch;
    touch->sensibility = 2;
    Activate();

    RunnerInputMovement r = Frame(Phase::UP, {});
    EXPECT_EQ(r.interactionState, Interaction::RELEASED);  // never NONE
    EXPECT_EQ(r.frameNumber, static_cast<uint64_t>(Engine::Time::frameCount()));

    r = Frame(Phase::DOWN, {100, 100});
    EXPECT_EQ(r.interactionState, Interaction::PRESS);
    ExpectNear(r.direction, {0, 0, 0}, 0);

    r = Frame(Phase::TOUCHING, {130, 140});
    EXPECT_EQ(r.interactionState, Interaction::PRESSING);
    const Vector3 d(2 * 30 / W(), 2 * 40 / H(), 0);
    ExpectNear(r.delta, d, 1e-6f);
    ExpectNear(r.direction, d.normalized(), 1e-6f);

    r = Frame(Phase::RELEASED, {130, 140});
    EXPECT_EQ(r.interactionState, Interaction::RELEASED);
}

TEST_F(ControllerTest, TheStickSendsLastFramesDisplacementKeepsItInsideTheDeadZoneAndDragsItsCentre) {
    auto* stick = runner->AddComponent<RunnerJoystickController>();
    stick->_input = touch;
    stick->_deadZone = 0.05f;
    stick->_size = 0.1f;
    Activate();

    const RunnerInputMovement before = Frame(Phase::UP, {});
    EXPECT_EQ(before.interactionState, Interaction::RELEASED);

    // The press sends nothing: the executer keeps the previous record.
    RunnerInputMovement r = Frame(Phase::DOWN, Px(0.5f, 0.5f));
    EXPECT_EQ(r.frameNumber, before.frameNumber);
    EXPECT_NEAR(stick->StartPosition().x, 0.5f, 1e-6f);

    // First held frame: zero displacement, measured 0.25 right of the centre,
    // which is then dragged 0.15 towards the finger.
    r = Frame(Phase::TOUCHING, Px(0.75f, 0.5f));
    EXPECT_EQ(r.interactionState, Interaction::PRESSING);
    ExpectNear(r.delta, {0, 0, 0}, 0);
    EXPECT_NEAR(stick->LastDelta().x, 0.25f, 1e-5f);
    EXPECT_NEAR(stick->StartPosition().x, 0.65f, 1e-5f);

    r = Frame(Phase::TOUCHING, Px(0.75f, 0.5f));
    ExpectNear(r.delta, {0.25f, 0, 0}, 1e-5f);
    ExpectNear(r.direction, {1, 0, 0}, 1e-5f);

    // Resting 0.02 from the centre, inside the dead zone: the last displacement stays.
    Frame(Phase::TOUCHING, Px(0.67f, 0.5f));
    r = Frame(Phase::TOUCHING, Px(0.67f, 0.5f));
    ExpectNear(r.delta, {0.1f, 0, 0}, 1e-5f);  // measured before the rest: 0.75 - 0.65
    EXPECT_NEAR(stick->StartPosition().x, 0.65f, 1e-5f);

    r = Frame(Phase::RELEASED, Px(0.67f, 0.5f));
    EXPECT_EQ(r.interactionState, Interaction::RELEASED);
    ExpectNear(r.delta, {0, 0, 0}, 0);
}

TEST_F(ControllerTest, PhysicsStepsOfOneFrameAllSeeThatFramesRecord) {
    runner->AddComponent<RunnerController>()->_input = touch;
    Activate();
    // Several steps per frame.
    Engine::Time::setFixedDeltaTime(1.0f / (3.0f * static_cast<float>(Engine::Time::targetFrameRate())));
    for (int i = 0; i < 4; ++i) Frame(Phase::TOUCHING, {10.0f * i, 0});

    int shared = 0;
    for (int i = 0; i < drive->ticks && i < static_cast<int>(drive->frames.size()); ++i) {
        const auto [recordFrame, engineFrame] = drive->frames[i];
        EXPECT_EQ(recordFrame, static_cast<uint64_t>(engineFrame - 1)) << i;  // stored in the frame before
        if (i > 0 && drive->frames[i - 1].second == engineFrame) ++shared;
    }
    EXPECT_GT(shared, 0);
}

TEST_F(ControllerTest, AControllerWithoutAnExecuterFailsTheFrameAndTheLoopGoesOn) {
    auto* lone = engine.scene().CreateObject("Lone");
    lone->AddComponent<RunnerController>()->_input = touch;
    Activate();
    engine.RunFrames(2);
    EXPECT_EQ(engine.log().Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(engine.log().Contains("IRunnerUserInputInterface"));
    EXPECT_EQ(exec->InputMovement().interactionState, Interaction::NONE);
}
