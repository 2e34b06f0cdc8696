// Physical runner drives: the velocities they impose and when they run.
#include "framework/movement/runner/RunnerDrives.h"
#include "tests/framework/movement/RunnerTestKit.h"
#include "tests/support/AllocCounter.h"

using namespace RunnerTesting;
using Interaction = RunnerInputMovement::InteractionState;

namespace {
// The facing is given as a direction and turned into the rotation of the kinematic state, whose
// position, gravity and velocity stay zero.
PhysicalMovementIntent Intent(const RunnerInputMovement& input, const PhysicState& physic, Vector3 forward) {
    return {0.02f, input, physic, {{}, Quaternion::LookRotation(forward), {}, {}}};
}
RunnerInputMovement Input(Interaction state, Vector3 direction = {}) { return {{}, direction, state, 0}; }
}  // namespace

// The velocity is direction × speed = (0, 0, 6), and an axis is overwritten just where the
// direction is not zero: z goes from 3 to 6 while x and y keep 1 and 2. A zero direction therefore
// changes nothing and does not stop the body.
TEST_F(RunnerTest, ConstantVelocitySetsOnlyTheAxesOfItsDirection) {
    auto* d = engine.scene().CreateObject("D")->AddComponent<ConstantVelocityPhysicalMovement>();
    EXPECT_FALSE(d->CanRun());
    d->_direction = {0, 0, 2};
    d->_speed = 3;
    const PhysicState out = d->Tick(Intent(Input(Interaction::NONE), {{1, 2, 3}, {4, 5, 6}}, {0, 0, 1}));
    ExpectNear(out.velocity, {1, 2, 6}, 0);
    ExpectNear(out.angularVelocity, {4, 5, 6}, 0);

    d->_direction = {};
    ExpectNear(d->Tick(Intent(Input(Interaction::NONE), {{1, 2, 3}, {}}, {0, 0, 1})).velocity, {1, 2, 3}, 0);

    // Off auto it waits for the finger.
    d->SetCanRun(true);
    EXPECT_TRUE(d->ShouldRun(Input(Interaction::RELEASED)));
    d->_auto = false;
    EXPECT_FALSE(d->ShouldRun(Input(Interaction::RELEASED)));
    EXPECT_TRUE(d->ShouldRun(Input(Interaction::PRESSING)));
    d->SetCanRun(false);
    EXPECT_FALSE(d->ShouldRun(Input(Interaction::PRESSING)));
}

// Unlike the constant drive, this one replaces both incoming velocities entirely. The spin is
// about the axis that turns the facing towards the input: from +z to +x that is +y, at
// _rotationSpeed. Once both point the same way the spin is zero.
TEST_F(RunnerTest, InfinityDriveSteersAlongTheInputAndStopsTurningOnceAligned) {
    auto* d = engine.scene().CreateObject("D")->AddComponent<InfinityPhysicMovement>();
    d->_movementSpeed = 4;
    d->_rotationSpeed = 2;
    const PhysicState ignored{{9, 9, 9}, {9, 9, 9}};
    PhysicState out = d->Tick(Intent(Input(Interaction::PRESSING, {1, 0, 0}), ignored, {0, 0, 1}));
    ExpectNear(out.velocity, {4, 0, 0});
    ExpectNear(out.angularVelocity, {0, 2, 0});
    out = d->Tick(Intent(Input(Interaction::PRESSING, {1, 0, 0}), ignored, {1, 0, 0}));
    ExpectNear(out.angularVelocity, {0, 0, 0});

    // Normalising divides by the whole input direction, z included.
    d->_normalized = true;
    // The input is 5 long, so x keeps 3 / 5 of the speed. The input's z counts towards the length
    // but does not appear in the velocity.
    out = d->Tick(Intent(Input(Interaction::PRESSING, {3, 0, 4}), ignored, {1, 0, 0}));
    ExpectNear(out.velocity, {4 * 0.6f, 0, 0});
    // A zero direction has no length to divide by; the result must be exactly zero and not NaN.
    out = d->Tick(Intent(Input(Interaction::PRESSING, {}), ignored, {1, 0, 0}));
    ExpectNear(out.velocity, {0, 0, 0}, 0);
}

// The order of the two drives matters. The first replaces the whole velocity with (5, 0, 0), then
// the constant one sets z to 2 and leaves x alone. Added the other way round, the z speed would be
// wiped.
TEST_F(RunnerTest, PhysicalDrivesThroughTheExecuterSetTheBodyVelocityWithoutAllocating) {
    Runner(false);
    auto* infinity = runner->AddComponent<InfinityPhysicMovement>();
    infinity->_movementSpeed = 5;
    infinity->SetCanRun(true);
    auto* constant = runner->AddComponent<ConstantVelocityPhysicalMovement>();
    constant->_direction = {0, 0, 1};
    constant->_speed = 2;
    constant->SetCanRun(true);
    auto* exec = runner->AddComponent<RunnerMovementExecuter>();
    Activate();
    exec->SetInput(Input(Interaction::PRESSING, {1, 0, 0}));
    engine.RunPhysicsSteps(2);
    Engine::Testing::AllocScope scope;
    engine.RunPhysicsSteps(10);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_NEAR(body->velocity().x, 5, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 2, 1e-3f);
}
