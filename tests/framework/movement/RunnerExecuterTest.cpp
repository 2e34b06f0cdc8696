// The executers: gravity of the kinematic one, the drive chain and its
// intents, the physical one's velocities, and steps that allocate nothing.
#include "tests/framework/movement/RunnerTestKit.h"
#include <cmath>
#include <limits>

#include "engine/core/Lifecycle.h"
#include "tests/support/AllocCounter.h"

using namespace RunnerTesting;

// The executer keeps its own fall speed and applies it to the body after the chain. That part
// stays out of Velocity(), which reports the movement of the drives alone. A drive that declines
// must leave the same result as having no drive.
TEST_F(RunnerTest, WithNoDriveRunningTheKinematicBodySinksByItsOwnGravityAndVelocityStaysZero) {
    for (bool withDecliningDrive : {false, true}) {
        SCOPED_TRACE(withDecliningDrive);
        Runner(true);
        if (withDecliningDrive) runner->AddComponent<StepDrive>()->canRun = false;
        auto* exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
        body->setPosition({0, 10, 0});
        Activate();

        float fall = 0, y = 10;
        for (int step = 1; step <= 4; ++step) {
            engine.RunPhysicsSteps(1);
            // The speed is updated before the position, so the body already sinks by 9.8 × Dt()
            // squared in the first step. The other order would leave it in place for one step.
            fall += -9.8f * Dt();
            y += Dt() * fall;
            EXPECT_NEAR(exec->CurrentGravity(), fall, 1e-5f);
            ExpectNear(body->position(), {0, y, 0});
            ExpectNear(exec->Velocity(), {0, 0, 0}, 0);
        }
        if (withDecliningDrive) {
            EXPECT_EQ(runner->GetComponent<StepDrive>()->ticks, 0);
        }
    }
}

// The executer adds the vertical velocity of the previous step to the fall speed and caps the sum
// at zero. A drive can therefore cancel a fall, but it cannot store up a lift that would carry the
// body on by itself.
TEST_F(RunnerTest, UpwardVelocityOfTheDrivesLiftsTheFallSpeedButNeverAboveZero) {
    Runner(true);
    auto* drive = runner->AddComponent<StepDrive>();
    auto* exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
    Activate();

    drive->step = {0, 0.5f, 0};
    engine.RunPhysicsSteps(1);
    // First step: gravity from rest, then the drive's rise.
    const float g1 = -9.8f * Dt();
    EXPECT_NEAR(exec->CurrentGravity(), g1, 1e-6f);
    // The drive gives a displacement per step, while Velocity() is per second, hence the division
    // by Dt(). The gravity part of the movement is not in it.
    ExpectNear(exec->Velocity(), {0, 0.5f / Dt(), 0}, 1e-3f);
    ExpectNear(body->position(), {0, 0.5f + Dt() * g1, 0});

    // The sum is now two steps of gravity plus the rise of 0.5 / Dt(). With a step of 0.02 that is
    // about -0.39 + 25, well above zero, so the cap applies.
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(exec->CurrentGravity(), 0.0f);  // clamped, not positive
    ExpectNear(drive->last.state.gravity, {0, 0, 0}, 0);

    // Once the drive stops rising, the rise of its last step still cancels
    // one step of gravity; then the fall starts again from zero.
    drive->step = {};
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(exec->CurrentGravity(), 0.0f);
    engine.RunPhysicsSteps(1);
    EXPECT_NEAR(exec->CurrentGravity(), -9.8f * Dt(), 1e-6f);
}

// Each drive receives the state returned by the one before it, and the body gets the final one.
// The three drives share a type, so their component order is all that tells them apart in the
// chain.
TEST_F(RunnerTest, TheChainRunsInComponentOrderEachDriveSeeingTheStateBeforeIt) {
    Runner(true);
    body->setPosition({1, 0, 0});
    auto* first = runner->AddComponent<StepDrive>();
    auto* declining = runner->AddComponent<StepDrive>();
    auto* second = runner->AddComponent<StepDrive>();
    auto* exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
    exec->_useGravity = false;
    Activate();
    first->step = {0, 0, 2};
    first->turn = Quaternion::AngleAxis(90, Vector3::up);
    // The drive declines after activation, so it is already part of the chain: it is initialised
    // and asked at each step, yet its large step must not show up in the result.
    declining->canRun = false;
    declining->step = {100, 0, 0};
    second->step = {0, 1, 0};

    // Every initialiser got the body's starting state, with no gravity or velocity.
    for (auto* d : {first, declining, second}) {
        EXPECT_EQ(d->inits, 1);
        ExpectNear(d->start.position, {1, 0, 0}, 0);
        ExpectNear(d->start.velocity, {0, 0, 0}, 0);
    }

    // The frame number 7 serves as a marker: finding it in a drive shows that this very record
    // reached it.
    const RunnerInputMovement input({0.5f, 0, 0}, {1, 0, 0}, RunnerInputMovement::InteractionState::PRESSING, 7);
    exec->SetInput(input);
    engine.RunPhysicsSteps(1);

    EXPECT_EQ(declining->lastAsked.frameNumber, 7u);  // asked, but never ticked
    EXPECT_EQ(declining->ticks, 0);
    EXPECT_EQ(second->last.deltaTime, Dt());
    EXPECT_EQ(second->last.runnerInputMovement.interactionState, RunnerInputMovement::InteractionState::PRESSING);
    ExpectNear(second->last.runnerInputMovement.delta, {0.5f, 0, 0}, 0);
    // The first drive's result, with forward and right following its turn.
    ExpectNear(second->last.state.position, {1, 0, 2});
    // A quarter turn about the up axis takes forward from +z to +x and right from +x to -z.
    ExpectNear(second->last.state.forward, {1, 0, 0});
    ExpectNear(second->last.state.right, {0, 0, -1});
    // Start (1, 0, 0) plus (0, 0, 2) plus (0, 1, 0). The second step is not rotated by the first
    // drive's turn.
    ExpectNear(body->position(), {1, 1, 2});
    ExpectNear(body->rotation() * Vector3::forward, {1, 0, 0});
    ExpectNear(exec->Velocity(), Vector3(0, 1, 2) / Dt(), 1e-2f);

    // The chain was fixed on creation; a destroyed drive drops out of it.
    auto* late = runner->AddComponent<StepDrive>();
    Engine::Lifecycle::DestroyImmediate(second);
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(late->ticks, 0);
    EXPECT_EQ(first->ticks, 2);
    // Just the first drive adds to the position now: z goes from 2 to 4 and y keeps the 1 it had
    // from the destroyed drive.
    ExpectNear(body->position(), {1, 1, 4});
}

// The vertical speed travels beside the chain. Drives see it as the gravity of the kinematic state
// and find y = 0 in the physical velocity; the executer adds it back at the end. Otherwise a drive
// that replaces the velocity would also erase the fall.
TEST_F(RunnerTest, ThePhysicalExecuterLeavesVelocitiesAloneWithoutDrivesAndKeepsTheVerticalSpeedOutOfTheChain) {
    Runner(false);
    auto* drive = runner->AddComponent<VelocityDrive>();
    drive->canRun = false;
    runner->AddComponent<RunnerMovementExecuter>();
    Activate();
    body->setVelocity({1, 2, 3});
    body->setAngularVelocity({0, 0.5f, 0});

    engine.RunPhysicsSteps(1);
    ExpectNear(body->velocity(), {1, 2, 3});
    ExpectNear(body->angularVelocity(), {0, 0.5f, 0});
    EXPECT_EQ(drive->ticks, 0);

    drive->canRun = true;
    drive->add = {4, 1, 0};
    drive->angular = {0, 0, 1};
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(drive->ticks, 1);
    ExpectNear(drive->last.physicState.velocity, {1, 0, 3});
    ExpectNear(drive->last.kinematicState.gravity, {0, 2, 0});
    ExpectNear(drive->last.kinematicState.velocity, {1, 2, 3});
    // x is 1 + 4. For y the chain returns 0 + 1, and the 2 kept aside comes back on top, giving 3.
    ExpectNear(body->velocity(), {5, 3, 3});
    ExpectNear(body->angularVelocity(), {0, 0, 1});
}

TEST_F(RunnerTest, SteadyFramesAndStepsOfBothPipelinesAllocateNothing) {
    auto* touch = Engine::Assets::Create<Strova::TouchInputSystemSO>("Touch");
    Runner(true);
    runner->AddComponent<StepDrive>()->step = {0, 0, 0.1f};
    runner->AddComponent<RunnerKinematicMovementExecuter>();
    runner->AddComponent<RunnerController>()->_input = touch;
    Activate();
    auto* other = engine.scene().CreateObject("Physical");
    // The object stays inactive until all its components are in place, because an executer fixes
    // its chain on creation and would miss a drive added later.
    other->SetActive(false);
    other->AddComponent<Engine::RigidBody>()->setUseGravity(false);
    other->AddComponent<VelocityDrive>()->add = {0, 0, 1};
    other->AddComponent<RunnerMovementExecuter>();
    other->AddComponent<RunnerJoystickController>()->_input = touch;
    other->SetActive(true);
    touch->Tick(Strova::TouchState({100, 100}, Strova::TouchState::State::DOWN));
    // The touch goes down and two steps run before counting starts, so set-up allocations stay
    // outside the scope and the frames below are plain held ones.
    engine.RunPhysicsSteps(2);

    Engine::Testing::AllocScope scope;
    for (int i = 0; i < 20; ++i) {
        touch->Tick(Strova::TouchState({100.0f + 10 * i, 100}, Strova::TouchState::State::TOUCHING));
        engine.RunFrame();
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GE(runner->GetComponent<StepDrive>()->ticks, 10);  // the steps did run
}

// A missing body is repaired, not refused: the executer adds one and logs a single warning, so the
// set-up can be corrected from the log.
TEST_F(RunnerTest, AnExecuterWithoutARigidBodyAddsOneAndSaysSoNamingTheObject) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic);
        // The log is kept between passes; without this the second pass would count the first one's
        // warning too.
        engine.log().Clear();
        auto* o = engine.scene().CreateObject(kinematic ? "Bare" : "BarePhysic");
        o->SetActive(false);
        if (kinematic) o->AddComponent<RunnerKinematicMovementExecuter>();
        else o->AddComponent<RunnerMovementExecuter>();
        o->SetActive(true);
        EXPECT_NE(o->GetComponent<Engine::RigidBody>(), nullptr);
        // This has to be an assertion that ends the test, because the next line reads the front of
        // the list.
        ASSERT_EQ(engine.log().Count(Engine::LogLevel::Warning), 1u);
        const std::string& line = engine.log().Lines().front().text;
        // The quotes are part of the search, so 'Bare' cannot match inside the longer name.
        EXPECT_NE(line.find(kinematic ? "'Bare'" : "'BarePhysic'"), std::string::npos) << line;
        EXPECT_NE(line.find("RigidBody"), std::string::npos) << line;
    }
    // With a body of its own nothing is said.
    engine.log().Clear();
    Runner(true);
    runner->AddComponent<RunnerKinematicMovementExecuter>();
    Activate();
    EXPECT_EQ(engine.log().Count(Engine::LogLevel::Warning), 0u);
}

// A step with an infinite or NaN result is dropped whole, gravity included, so the body does not
// move at all. Three bad steps in a row give one warning and not three, which keeps a drive that
// stays broken from flooding the log.
TEST_F(RunnerTest, ANonFiniteStepIsDroppedOnceAndTheRunnerMovesOnAfterIt) {
    const float bad[] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float value : bad) {
        SCOPED_TRACE(value);
        engine.log().Clear();
        Runner(true);
        auto* drive = runner->AddComponent<StepDrive>();
        auto* exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
        Activate();
        drive->step = {value, 0, 0};
        engine.RunPhysicsSteps(3);
        EXPECT_EQ(engine.log().Count(Engine::LogLevel::Warning), 1u);
        EXPECT_NE(engine.log().Lines().front().text.find("'Runner'"), std::string::npos);
        EXPECT_TRUE(std::isfinite(exec->CurrentGravity()));
        ExpectNear(body->position(), {0, 0, 0}, 0);

        drive->step = {0, 0, 1};
        engine.RunPhysicsSteps(1);
        EXPECT_NEAR(body->position().z, 1, 1e-4f);
        // One single step of gravity: the dropped steps did not build up any fall speed.
        EXPECT_NEAR(exec->CurrentGravity(), -9.8f * Dt(), 1e-5f);
        EXPECT_TRUE(std::isfinite(exec->Velocity().x));
        // Switches off the runner of this pass, so that it does not keep stepping beside the one
        // the next pass creates.
        engine.scene().objects().back()->SetActive(false);
    }

    engine.log().Clear();
    Runner(false);
    auto* push = runner->AddComponent<VelocityDrive>();
    runner->AddComponent<RunnerMovementExecuter>();
    Activate();
    push->add = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    engine.RunPhysicsSteps(2);
    EXPECT_EQ(engine.log().Count(Engine::LogLevel::Warning), 1u);
    // The bad value must not reach the body, since a velocity that has become NaN would stay NaN
    // under any later addition.
    EXPECT_TRUE(std::isfinite(body->velocity().x));
    push->add = {};
    push->angular = {0, 1, 0};
    engine.RunPhysicsSteps(1);
    // The spin arrives after the bad steps, so the chain was not switched off by them.
    EXPECT_NEAR(body->angularVelocity().y, 1, 1e-4f);
}
