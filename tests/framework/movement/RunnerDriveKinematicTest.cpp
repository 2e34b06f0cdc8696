// Kinematic runner drives: each rule's step, its run condition and the state
// it keeps between steps.
#include <cmath>

#include "framework/movement/runner/RunnerDrives.h"
#include "tests/framework/movement/RunnerTestKit.h"
#include "tests/support/AllocCounter.h"

using namespace RunnerTesting;
using Interaction = RunnerInputMovement::InteractionState;

namespace {

// The frame number is 0 in every record built here. Delta and direction are filled separately, so
// a test can set just one and leave the other zero: the slides and the joystick are fed through
// delta, the rotation drive through direction.
RunnerInputMovement Input(Interaction state, Vector3 delta = {}, Vector3 direction = {}) {
    return {delta, direction, state, 0};
}

KinematicMovementIntent Intent(float dt, const RunnerInputMovement& input, const KinematicState& state) {
    return {dt, input, state};
}

// Gravity comes before velocity, so a test that wants just a velocity has to pass {} for gravity
// first, as the forward test does.
KinematicState At(Vector3 position, Quaternion rotation = Quaternion::identity, Vector3 gravity = {},
                  Vector3 velocity = {}) {
    return {position, rotation, gravity, velocity};
}

const RunnerInputMovement kHeld = Input(Interaction::PRESSING);
const RunnerInputMovement kUp = Input(Interaction::RELEASED);

// Drives are mostly ticked by hand here: the test builds an intent, calls Tick and passes the
// returned state into the next intent. The tests that go through an executer call Runner() and
// Activate() as well, because there the physics steps do the ticking.
class RunnerDriveTest : public RunnerTest {
protected:
    template <class T>
    T* Drive() {
        // The holder is made on the first call and then shared. Each call adds a new component to
        // it, so asking for the same drive type again, as the joystick and slide loops do, gives
        // an instance with fresh state.
        if (!holder) holder = engine.scene().CreateObject("Drives");
        return holder->AddComponent<T>();
    }
    Engine::SceneObject* holder = nullptr;
};

float Angle(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

}  // namespace

// CanRun reports the switch alone, while ShouldRun also looks at the input record, so the two can
// differ. Of the drives checked by CanRun here, the forward one is the only one that starts
// switched on.
TEST_F(RunnerDriveTest, DefaultsAndRunConditionsFollowEachDrive) {
    EXPECT_FALSE(Drive<ConstantKinematicMovement>()->CanRun());
    EXPECT_TRUE(Drive<ForwardKinematicMovement>()->CanRun());
    EXPECT_FALSE(Drive<TapAndHoldKinematicMovement>()->CanRun());
    EXPECT_FALSE(Drive<JoystickKinematicMovement>()->CanRun());
    EXPECT_FALSE(Drive<FollowAndLockAtKinemacticMovement>()->CanRun());

    // The slides need the finger held as well as the switch.
    auto* slide = Drive<SlideLeftAndRightKinematicMovement>();
    EXPECT_TRUE(slide->ShouldRun(kHeld));
    EXPECT_FALSE(slide->ShouldRun(kUp));
    // The frame of the first touch does not count as held; the slide runs on PRESSING alone.
    EXPECT_FALSE(slide->ShouldRun(Input(Interaction::PRESS)));
    static_cast<IKinematicMovementDrive*>(slide)->SetCanRun(false);
    EXPECT_FALSE(slide->ShouldRun(kHeld));

    // The direction rotation answers to the finger only.
    auto* turn = Drive<DirectionKinemacticRotation>();
    turn->SetCanRun(false);
    // CanRun is off at this point and ShouldRun still answers true, so the switch cannot stop this
    // drive.
    EXPECT_TRUE(turn->ShouldRun(kHeld));
    EXPECT_FALSE(turn->ShouldRun(kUp));
}

// Gravity arrives as a displacement for the step, not as a speed: y goes from 1 to 0.9 with the
// whole -0.1 added, although dt is 0.5. The drive's own part is 1 × 2 × 0.5 = 1 along x. The
// returned velocity is that same summed displacement, and the incoming {9, 9, 9} is lost. Gravity
// itself is handed on unchanged for the next drive.
TEST_F(RunnerDriveTest, ConstantMovementFoldsGravityIntoItsStepAndReplacesVelocity) {
    auto* d = Drive<ConstantKinematicMovement>();
    d->_direction = {1, 0, 0};
    d->_speed = 2;
    const Quaternion r = Quaternion::Euler(0, 30, 0);
    const KinematicState out = d->Tick(Intent(0.5f, kUp, At({1, 1, 1}, r, {0, -0.1f, 0}, {9, 9, 9})));
    ExpectNear(out.position, {2, 0.9f, 1});
    ExpectNear(out.velocity, {1, -0.1f, 0});
    ExpectNear(out.gravity, {0, -0.1f, 0});
    EXPECT_LT(Angle(out.rotation, r), 1e-3f);
    ExpectNear(out.forward, r * Vector3(0, 0, 1));
}

// A yaw of 90 degrees turns local +z to world +x, so the step of 4 × 0.1 = 0.4 shows up on x.
TEST_F(RunnerDriveTest, ForwardMovementRunsAlongTheRunnersOwnForward) {
    auto* d = Drive<ForwardKinematicMovement>();
    d->_speed = 4;
    const KinematicState out = d->Tick(Intent(0.1f, kUp, At({0, 0, 0}, Quaternion::Euler(0, 90, 0), {}, {3, 0, 0})));
    ExpectNear(out.position, {0.4f, 0, 0});
    ExpectNear(out.velocity, {3, 0, 0});  // passes through
}

TEST_F(RunnerDriveTest, TapAndHoldReachesFullSpeedInTimeToMaxAndFallsBackAfterRelease) {
    auto* d = Drive<TapAndHoldKinematicMovement>();
    d->_direction = {0, 0, 2};  // its length counts
    d->_speed = 3;
    d->_timeToMaxSpeed = 0.5f;
    // With a curve that returns its input, the expected step below can use the evaluator directly.
    d->_acceleration = Engine::AnimationCurve{{0, 0, 1, 1}, {1, 1, 1, 1}};  // linear
    KinematicState s = At({});
    for (int i = 1; i <= 6; ++i) {
        const Vector3 before = s.position;
        s = d->Tick(Intent(0.1f, kHeld, s));
        // The fifth step reaches 1 and the sixth checks that it stays there. Steps grow from 2 × 3
        // × 0.2 × 0.1 = 0.12 to 0.6.
        const float ev = std::min(1.0f, 0.2f * i);
        EXPECT_NEAR(d->_evaluator, ev, 1e-5f);
        ExpectNear(s.position - before, {0, 0, 2 * 3 * ev * 0.1f});
    }
    // Position and velocity both start at zero and gain the same displacement each step, so they
    // must end up equal.
    ExpectNear(s.velocity, s.position);  // velocity accumulated every step
    // Five steps of 0.2 bring the evaluator from 1 down to about 0, with rounding left over. One
    // more step has to clamp it to exactly 0, hence the exact comparison after it.
    for (int i = 0; i < 5; ++i) s = d->Tick(Intent(0.1f, kUp, s));
    EXPECT_NEAR(d->_evaluator, 0, 1e-5f);
    d->Tick(Intent(0.1f, kUp, s));
    EXPECT_EQ(d->_evaluator, 0);
}

// The stick's x and y land on different world axes for each plane: on x and z for XZ, on z and y
// for YZ, on x and y for XY. Both deltas normalise to (0.6, 0.8), and speed 2 × dt 0.5 = 1, so the
// target moves by exactly that direction whether the stick is 5 or 0.05 long.
TEST_F(RunnerDriveTest, JoystickPlanesMapTheStickDirectionAndIgnoreItsLength) {
    using Plane = JoystickKinematicMovement::MovingPlane;
    const struct {
        Plane plane;
        Vector3 moved;
    } cases[] = {{Plane::XZ, {0.6f, 0, 0.8f}}, {Plane::YZ, {0, 0.8f, 0.6f}}, {Plane::XY, {0.6f, 0.8f, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.plane));
        auto* d = Drive<JoystickKinematicMovement>();
        d->_plane = c.plane;
        d->_speed = 2;
        d->_acceleration = Engine::AnimationCurve{{0, 1}};  // full speed at once
        // OnCreate is called by hand once _plane is set, because it is the step that examines the
        // plane; an unknown one makes it throw.
        d->OnCreate();
        d->Init(At({1, 1, 1}));
        for (Vector3 delta : {Vector3(3, 4, 0), Vector3(0.03f, 0.04f, 0)}) {
            // The target is kept from one Tick to the next, so the second delta starts where the
            // first left it. Only the difference is compared.
            const Vector3 target = d->_targetPosition;
            d->Tick(Intent(0.5f, Input(Interaction::PRESSING, delta), At({1, 1, 1})));
            ExpectNear(d->_targetPosition - target, c.moved);
        }
    }
}

// Two things move at their own pace: the target runs ahead by speed × dt, and the body follows at
// a speed scaled by the curve. A zero delta freezes the target but the evaluator still rises while
// the state is PRESSING, so the body catches up.
TEST_F(RunnerDriveTest, JoystickChasesItsTargetWhichAZeroDeltaLeavesInPlace) {
    auto* d = Drive<JoystickKinematicMovement>();
    d->_speed = 1;
    d->_timeToMaxSpeed = 1;
    d->_acceleration = Engine::AnimationCurve{{0, 0, 1, 1}, {1, 1, 1, 1}};
    d->Init(At({0, 0, 0}));
    KinematicState s = d->Tick(Intent(0.5f, Input(Interaction::PRESSING, {1, 0, 0}), At({})));
    ExpectNear(d->_targetPosition, {0.5f, 0, 0});
    ExpectNear(s.position, {0.25f, 0, 0});  // step 1 × curve(0.5) × 0.5
    // The evaluator is now 1, so the body may move 1 × 1 × 0.5 = 0.5, but just 0.25 is left to the
    // target. It stops there instead of overshooting.
    s = d->Tick(Intent(0.5f, Input(Interaction::PRESSING, {}), s));
    ExpectNear(d->_targetPosition, {0.5f, 0, 0});
    ExpectNear(s.position, {0.5f, 0, 0});
    EXPECT_NEAR(d->_evaluator, 1, 1e-6f);
}

// The refusal comes from OnCreate, before a Tick could move the runner along an unmapped plane.
TEST_F(RunnerDriveTest, JoystickRefusesAPlaneItDoesNotKnow) {
    auto* d = Drive<JoystickKinematicMovement>();
    d->_plane = static_cast<JoystickKinematicMovement::MovingPlane>(3);
    EXPECT_THROW(d->OnCreate(), std::logic_error);
}

// The evaluator is the place within the range, from 0 at min to 1 at max. Init derives it from the
// body: 0 in [-2, 2] gives (0 + 2) / 4 = 0.5. A swipe adds its amount, so 0.25 gives 0.75 and a
// target of -2 + 0.75 × 4 = 1. The body then covers a fraction of the remaining distance each
// step.
TEST_F(RunnerDriveTest, SlidesMapTheSwipeBetweenTheRangeEndsAndSaturate) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        // Both slides are driven through the same two interfaces and a pointer to their evaluator,
        // so one set of numbers checks the horizontal and the vertical one.
        IKinematicMovementDrive* drive;
        IMovementInitializer* init;
        float* evaluator;
        if (vertical) {
            auto* d = Drive<SlideUpAndDownKinematicMovement>();
            d->_range = {-2, 2};
            drive = d, init = d, evaluator = &d->_evaluator;
        } else {
            auto* d = Drive<SlideLeftAndRightKinematicMovement>();
            d->_range = {-2, 2};
            drive = d, init = d, evaluator = &d->_evaluator;
        }
        // Picks the slide's axis out of a vector.
        auto axis = [&](Vector3 v) { return vertical ? v.y : v.x; };
        auto swipe = [&](float amount) {
            return Input(Interaction::PRESSING, vertical ? Vector3(0, amount, 0) : Vector3(amount, 0, 0));
        };

        init->Init(At({0, 0, 3}));
        EXPECT_FLOAT_EQ(*evaluator, 0.5f);
        KinematicState s = drive->Tick(Intent(0.1f, swipe(0.25f), At({0, 0, 3})));
        EXPECT_NEAR(axis(s.position), 0.1f, 1e-6f);  // a tenth of the way to 1
        EXPECT_FLOAT_EQ(s.position.z, 3);
        // No swipe leaves the target at 1, and the body closes a tenth of what remains: 0.1 + 0.9
        // × 0.1 = 0.19.
        s = drive->Tick(Intent(0.1f, swipe(0), s));
        EXPECT_NEAR(axis(s.position), 0.19f, 1e-6f);

        drive->Tick(Intent(0.1f, swipe(5), s));
        EXPECT_EQ(*evaluator, 1);
        drive->Tick(Intent(0.1f, swipe(0.3f), s));
        EXPECT_EQ(*evaluator, 1);
        // The excess of the earlier swipes was not stored: moving back by 0.25 starts from the
        // clamped 1 and takes effect at once.
        drive->Tick(Intent(0.1f, swipe(-0.25f), s));
        EXPECT_FLOAT_EQ(*evaluator, 0.75f);
        drive->Tick(Intent(0.1f, swipe(-9), s));
        EXPECT_EQ(*evaluator, 0);
    }
}

// With min equal to max the place in the range would be a division by zero, so the evaluator
// starts at 0 instead of NaN or infinity. Every evaluator value then maps to 1.5. Speed 10 × dt
// 0.2 = 2 would carry the body past the target to -4 without the limit on the fraction.
TEST_F(RunnerDriveTest, ASlideOverAnEmptyRangeStartsAtZeroAndTargetsMin) {
    auto* d = Drive<SlideLeftAndRightKinematicMovement>();
    d->_range = {1.5f, 1.5f};
    d->_speed = 10;
    d->Init(At({7, 0, 0}));
    EXPECT_EQ(d->_evaluator, 0);
    const KinematicState s = d->Tick(Intent(0.2f, Input(Interaction::PRESSING, {0.4f, 0, 0}), At({7, 0, 0})));
    EXPECT_FLOAT_EQ(d->_targetPosition.x, 1.5f);
    EXPECT_FLOAT_EQ(s.position.x, 1.5f);  // t clamps to 1
}

// Position and rotation advance separately, each by a fixed amount per unit of time. The start
// faces +x and the target lies along +z, 90 degrees away, so two steps of 25 degrees leave the
// turn unfinished when the runner arrives.
TEST_F(RunnerDriveTest, FollowAndLockClosesOnTheTargetTurningToFaceItThenLeavesRotationAlone) {
    auto* target = engine.scene().CreateObject("Target");
    target->transform()->setPosition({0, 0, 2});
    auto* data = Engine::Assets::Create<Strova::TransformDataSO>("Target");
    data->SetTransform(target->transform());
    auto* d = Drive<FollowAndLockAtKinemacticMovement>();
    d->_transformDataSO = data;

    const Quaternion start = Quaternion::Euler(0, 90, 0);
    KinematicState s = d->Tick(Intent(0.1f, kUp, At({}, start)));
    ExpectNear(s.position, {0, 0, 1});  // 10 × 0.1
    EXPECT_NEAR(Angle(s.rotation, start), 25, 1e-2f);
    s = d->Tick(Intent(0.1f, kUp, s));
    ExpectNear(s.position, {0, 0, 2});
    EXPECT_NEAR(Angle(s.rotation, start), 50, 1e-2f);
    const Quaternion there = s.rotation;
    // The runner now stands on the target, so there is no direction to face and the half-finished
    // turn at 50 degrees must stay as it is.
    s = d->Tick(Intent(0.1f, kUp, s));
    EXPECT_LT(Angle(s.rotation, there), 1e-3f);

    // With an offset it stops short, on the side it came from.
    d->_distanceOffset = 0.5f;
    s = d->Tick(Intent(0.1f, kUp, At({0, 0, -3})));
    ExpectNear(s.position, {0, 0, -2});
    // A dt of 1 allows a step of 10, far more than the distance left, yet the runner stops at 2 -
    // 0.5 = 1.5.
    s = d->Tick(Intent(1, kUp, s));
    ExpectNear(s.position, {0, 0, 1.5f});

    d->_lockAt = false;
    EXPECT_LT(Angle(d->Tick(Intent(0.1f, kUp, At({}, start))).rotation, start), 1e-3f);
}

// Both gaps give the same error, and at Tick time: no data asset at all, and an asset on which
// SetTransform was never called.
TEST_F(RunnerDriveTest, FollowAndLockWithoutAPublishedTransformIsASetUpError) {
    auto* d = Drive<FollowAndLockAtKinemacticMovement>();
    EXPECT_THROW(d->Tick(Intent(0.1f, kUp, At({}))), Engine::MissingReferenceError);
    d->_transformDataSO = Engine::Assets::Create<Strova::TransformDataSO>("Empty");
    EXPECT_THROW(d->Tick(Intent(0.1f, kUp, At({}))), Engine::MissingReferenceError);
}

// The turn is limited to speed × dt = 100 × 0.3 = 30 degrees. Measuring against both the start and
// the goal shows that it went the right way: 30 done, 60 of 90 left.
TEST_F(RunnerDriveTest, DirectionRotationTurnsTowardsTheGroundDirectionOfTheInput) {
    auto* d = Drive<DirectionKinemacticRotation>();
    d->_rotationSpeed = 100;
    const Quaternion right = Quaternion::Euler(0, 90, 0);
    KinematicState s = d->Tick(Intent(0.3f, Input(Interaction::PRESSING, {}, {1, 0, 0}), At({1, 2, 3})));
    EXPECT_NEAR(Angle(s.rotation, Quaternion::identity), 30, 1e-2f);
    EXPECT_NEAR(Angle(s.rotation, right), 60, 1e-2f);
    ExpectNear(s.position, {1, 2, 3});
    // A zero direction turns back towards world forward.
    s = d->Tick(Intent(1, Input(Interaction::PRESSING), At({}, right)));
    EXPECT_LT(Angle(s.rotation, Quaternion::identity), 1e-3f);
}

// The executer must decide by ShouldRun and not by CanRun; if it asked the switch, the body would
// not turn here.
TEST_F(RunnerDriveTest, DirectionRotationKeepsTurningThroughTheExecuterWithCanRunOff) {
    Runner(true);
    auto* d = runner->AddComponent<DirectionKinemacticRotation>();
    d->_rotationSpeed = 90 / Dt();  // a quarter turn per step
    runner->AddComponent<RunnerKinematicMovementExecuter>()->_useGravity = false;
    auto* exec = runner->GetComponent<RunnerKinematicMovementExecuter>();
    Activate();
    d->SetCanRun(false);
    exec->SetInput(Input(Interaction::PRESSING, {}, {1, 0, 0}));
    engine.RunPhysicsSteps(1);
    EXPECT_LT(Angle(body->rotation(), Quaternion::Euler(0, 90, 0)), 1e-2f);
}

TEST_F(RunnerDriveTest, SlideThroughTheExecuterStartsFromTheBodyAndHoldsWhileTheFingerIsUp) {
    Runner(true);
    auto* slide = runner->AddComponent<SlideLeftAndRightKinematicMovement>();
    slide->_range = {-2, 2};
    slide->_speed = 0.1f / Dt();
    auto* exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
    exec->_useGravity = false;
    // The body has to be placed before Activate, since that is when the slide is initialised from
    // its position: (1 + 2) / 4 = 0.75.
    body->setPosition({1, 0, 0});
    Activate();
    EXPECT_FLOAT_EQ(slide->_evaluator, 0.75f);

    // The evaluator drops to 0.5, which is x = 0. The speed was chosen so that one step covers a
    // tenth of the way, taking the body from 1 to 0.9.
    exec->SetInput(Input(Interaction::PRESSING, {-0.25f, 0, 0}));  // target x = 0
    engine.RunPhysicsSteps(1);
    EXPECT_NEAR(body->position().x, 0.9f, 1e-4f);
    exec->SetInput(kUp);
    // With the finger up the slide is skipped altogether, so the body waits at 0.9 and does not
    // finish its way to 0.
    engine.RunPhysicsSteps(3);
    EXPECT_NEAR(body->position().x, 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(slide->_evaluator, 0.5f);
}

// All eight kinematic drives are on one runner, and those that start switched off are switched on.
// The input is PRESSING because the slides and the rotation would otherwise be skipped and go
// unmeasured.
TEST_F(RunnerDriveTest, SteadyStepsOfAFullKinematicChainAllocateNothing) {
    auto* target = engine.scene().CreateObject("Target");
    auto* data = Engine::Assets::Create<Strova::TransformDataSO>("Target");
    data->SetTransform(target->transform());
    Runner(true);
    const Engine::AnimationCurve curve{{0, 0.5f}, {1, 1}};
    runner->AddComponent<ConstantKinematicMovement>()->SetCanRun(true);
    runner->AddComponent<ForwardKinematicMovement>();
    auto* tap = runner->AddComponent<TapAndHoldKinematicMovement>();
    tap->_acceleration = curve;
    tap->SetCanRun(true);
    auto* stick = runner->AddComponent<JoystickKinematicMovement>();
    stick->_acceleration = curve;
    stick->SetCanRun(true);
    runner->AddComponent<SlideLeftAndRightKinematicMovement>()->_range = {-2, 2};
    runner->AddComponent<SlideUpAndDownKinematicMovement>()->_range = {0, 2};
    auto* follow = runner->AddComponent<FollowAndLockAtKinemacticMovement>();
    follow->_transformDataSO = data;
    follow->SetCanRun(true);
    runner->AddComponent<DirectionKinemacticRotation>();
    auto* exec = runner->AddComponent<RunnerKinematicMovementExecuter>();
    Activate();
    exec->SetInput(Input(Interaction::PRESSING, {0.1f, 0.1f, 0}, {0.7f, 0.7f, 0}));
    // The first steps run outside the measured scope, so one-time allocations are not counted.
    engine.RunPhysicsSteps(2);

    Engine::Testing::AllocScope scope;
    engine.RunPhysicsSteps(20);
    EXPECT_EQ(scope.Count(), 0u);
    // Shows that the chain really ticked; a run in which no drive moved would also count zero
    // allocations.
    EXPECT_GT(tap->_evaluator, 0);
}
