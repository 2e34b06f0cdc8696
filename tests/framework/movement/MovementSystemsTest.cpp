// Movement, rotation and follow assets, the shared transform asset, and the
// registration of the movement types.
#include <typeinfo>

#include <gtest/gtest.h>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/input/InputRegistration.h"
#include "framework/movement/MovementRegistration.h"
#include "framework/movement/MovementSystems.h"
#include "framework/utilities/UtilitiesRegistration.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;

namespace {
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
// The inverse of Yaw for angles within half a turn, with the sign kept, so tests can state
// headings as plain degrees.
float Heading(const Quaternion& q) {
    return Vector3::SignedAngle(Vector3::forward, q * Vector3::forward, Vector3::up);
}
Quaternion Yaw(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::up); }

class MovementSystemsTest : public ::testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the assets are unloaded while
    // the engine still exists.
    ~MovementSystemsTest() override { Engine::Assets::UnloadAll(); }
    Engine::Testing::EngineFixture engine;
};
}  // namespace

TEST_F(MovementSystemsTest, DirectionMovementStepsTowardsOneUnitAlongTheMovement) {
    DirectionMovementSO m;
    const Vector3 at(1, 2, 3);
    // No movement means that the target is the current position, and the tolerance of 0 asks for
    // it back unchanged.
    ExpectNear(m.Process(1, Vector3(), 5, at), at, 0);
    // Only the direction of the movement counts: the target is one unit ahead, and the 2 units
    // that speed and time allow must not overshoot it.
    ExpectNear(m.Process(1, Vector3(0, 0, 4), 2, at), {1, 2, 4});  // only one unit away
    // The step is speed times time, 0.5 x 0.5 = 0.25 of the one unit to the target.
    ExpectNear(m.Process(0.5f, Vector3(3, 0, 0), 0.5f, at), {1.25f, 2, 3});
    // The state argument is ignored by systems that keep none.
    EXPECT_EQ(m.CreateState(at), EmptyMovementState::Instance);
    ExpectNear(m.Process(1, Vector3(0, 0, 4), 2, at, nullptr), {1, 2, 4});
}

TEST_F(MovementSystemsTest, Slide2DTargetsAFractionOfItsRangesAndInvertsVerticalInput) {
    Slide2DMovementSO m;
    m._horizontal = {0, 10};
    m._vertical = {0, 10};
    // In a range of 0 to 10 the position 5 is a fraction of 0.5. Input 0.1 is added across and
    // subtracted vertically, giving 0.6 and 0.4, hence 6 and 4. The z is passed through.
    ExpectNear(m.Process(1, {0.1f, 0.1f, 0}, 100, {5, 5, 3}), {6, 4, 3});
    // The fraction is clamped: a push past the end stops there.
    ExpectNear(m.Process(1, {2, 0, 0}, 100, {5, 5, 3}), {10, 5, 3});
    // A slow step only closes part of the way.
    ExpectNear(m.Process(0.5f, {0.1f, 0, 0}, 1, {5, 5, 3}), {5.5f, 5, 3});
}

TEST_F(MovementSystemsTest, HorizontalSlideKeepsItsFractionInTheStateAndReadsTheCurveAtTheDistanceLeft) {
    SlideHorizontalMovementSO m;
    // A curve that is 1 throughout leaves the speed unscaled, so this part tests the fraction
    // alone.
    m._accelerationCurve = Engine::AnimationCurve({{0, 1}, {10, 1}});
    auto state = m.CreateState({0, 2, 3});
    auto* slide = dynamic_cast<SlideHorizontalMovementSO::SlideHorizontalState*>(state.get());
    ASSERT_NE(slide, nullptr);
    EXPECT_FLOAT_EQ(slide->currentEval, 0.5f);

    // The fraction 0.5 + 0.1 = 0.6 lies one unit right of the middle, and speed 100 reaches it in
    // one step.
    ExpectNear(m.Process(1, {0.1f, 0, 0}, 100, {0, 2, 3}, state.get()), {1, 2, 3});
    EXPECT_FLOAT_EQ(slide->currentEval, 0.6f);
    m.Process(1, {5, 0, 0}, 100, {0, 2, 3}, state.get());
    EXPECT_FLOAT_EQ(slide->currentEval, 1.0f);  // saturated
    // Without a state the fraction comes from the position.
    ExpectNear(m.Process(1, {-0.1f, 0, 0}, 100, {0, 2, 3}), {-1, 2, 3});

    // Curve argument: remaining distance capped at 1, over the factor.
    m._accelerationCurve = Engine::AnimationCurve({{0, 0, 1, 1}, {10, 10, 1, 1}});  // linear
    m._deltaMotionFactor = 2;
    // The 3 units left are capped at 1 and divided by the factor 2. Below, 0.5 units are under the
    // cap and give 0.25.
    EXPECT_FLOAT_EQ(m.GetAccelerationScaler({0, 0, 0}, {3, 0, 0}), 0.5f);
    EXPECT_FLOAT_EQ(m.GetAccelerationScaler({0, 0, 0}, {0.5f, 0, 0}), 0.25f);
    ExpectNear(m.Process(1, {0.3f, 0, 0}, 1, {0, 0, 0}), {0.5f, 0, 0});  // target 3, step 0.5

    m._accelerationCurve = Engine::AnimationCurve({{0, 0}, {1, 0}});
    // A curve of 0 stops the movement whatever the speed, so a usable curve must be above 0 where
    // it is read.
    ExpectNear(m.Process(1, {0.3f, 0, 0}, 100, {0, 0, 0}), {0, 0, 0});

    EmptyMovementState other;
    // The state must come from this system's own CreateState: another type fails the cast. Passing
    // null explicitly is an error too, unlike leaving the argument out, which takes the fraction
    // from the position.
    EXPECT_THROW(m.Process(1, {}, 1, {}, &other), std::bad_cast);
    EXPECT_THROW(m.Process(1, {}, 1, {}, nullptr), Engine::MissingReferenceError);
}

TEST_F(MovementSystemsTest, AngleRotationIsPulledBackInsideItsLimit) {
    AngleRotationSO r;
    const Matrix4x4 identity = Matrix4x4::identity;
    struct Case {
        float heading, input, expected;
    };
    for (const Case& c : {Case{40, 20, 65}, Case{50, 0, 45}, Case{-50, 0, -45}, Case{10, 20, 30}}) {
        SCOPED_TRACE(c.heading);
        // Speed 1000 lets the turn finish in one call, so the result is the target itself. With no
        // input, 50 comes back to the limit of 45 and -50 to -45, while 10 with input 20 stays
        // inside and gives 30.
        const Quaternion q = r.Process({c.input, 0, 0}, 1, 1000, Yaw(c.heading), identity);
        EXPECT_NEAR(Heading(q), c.expected, 1e-3f);
    }
    // The turn itself is limited by speed × time.
    EXPECT_NEAR(Heading(r.Process({20, 0, 0}, 1, 5, Yaw(0), identity)), 5, 1e-3f);
}

TEST_F(MovementSystemsTest, PointAndResetRotationsTurnAtMostSpeedTimesTime) {
    PointRotationSO point;
    // The input points along x, a heading of 90, but 30 degrees per second for one second gets
    // only a third of the way.
    EXPECT_NEAR(Heading(point.Process({1, 0, 0}, 1, 30, Yaw(0), Matrix4x4::identity)), 30, 1e-3f);
    EXPECT_NEAR(Heading(point.Process({}, 1, 30, Yaw(20), Matrix4x4::identity)), 0, 1e-3f);  // zero: identity

    ResetAxisesRotationSO reset;
    // A 1 marks an axis to be set to zero and a 0 one to be kept, so only the heading of 30
    // survives.
    reset.axises = {1, 0, 1};  // drop pitch and roll, keep heading
    const Quaternion tilted = Quaternion::Euler(20, 30, 10);
    const Quaternion q = reset.Process({}, 1, 1000, tilted, Matrix4x4::identity);
    ExpectNear(q * Vector3::forward, Yaw(30) * Vector3::forward);
    ExpectNear(q * Vector3::up, Vector3::up);
    // Through the matrix: a quarter turn of reference.
    const Quaternion turned = reset.Process({}, 1, 1000, tilted, Matrix4x4::Rotate(Yaw(90)));
    // The kept heading of 30 is added to the reference's 90.
    EXPECT_NEAR(Heading(turned), 120, 1e-3f);
}

TEST_F(MovementSystemsTest, SmoothFollowClosesOnTheTargetPerAxisAndHoldsWithoutOne) {
    auto* data = Engine::Assets::Create<TransformDataSO>("Target");
    SmoothFollowTransformSystemSO f;
    f._transformData = data;
    f._offset = {1, 2, 3};
    ExpectNear(f.Process({7, 7, 7}, 1), {7, 7, 7}, 0);  // no target

    auto* target = engine.scene().CreateObject("T");
    target->transform()->setPosition({10, 20, 30});
    f.SetTarget(target->transform());
    EXPECT_EQ(data->Transform(), target->transform());

    // An axis that is not followed takes the offset as its goal and ignores the target's
    // coordinate.
    ExpectNear(f.Process({0, 0, 0}, 1), {1, 2, 3});  // no axis followed: the offset itself
    f._folowX = f._folowZ = true;
    // Followed axes aim at target plus offset, 10 + 1 and 30 + 3, while y still aims at 2. In 0.2
    // s the whole way is covered, with no overshoot, and the 0.05 s below cover half of it.
    ExpectNear(f.Process({0, 0, 0}, 0.2f), {11, 2, 33}, 0);
    ExpectNear(f.Process({0, 0, 0}, 0.05f), {5.5f, 1, 16.5f});

    Engine::Lifecycle::DestroyImmediate(target);
    EXPECT_EQ(f.Target(), nullptr);
    // The asset still referred to the destroyed object, which now reads as no target, so the
    // position is held as it was at the start.
    ExpectNear(f.Process({4, 4, 4}, 1), {4, 4, 4}, 0);
}

TEST_F(MovementSystemsTest, TransformDataNotifiesRealChangesOnlyAndTheTrackerPublishesItsTransform) {
    auto* data = Engine::Assets::Create<TransformDataSO>("Shared");
    int changes = 0;
    data->OnChangeTransform.Add([&changes] { ++changes; });

    auto* a = engine.scene().CreateObject("A");
    a->SetActive(false);
    // The asset is assigned while the object is inactive, because the tracker publishes its
    // transform on activation.
    a->AddComponent<TransformTracker>()->_transformData = data;
    a->SetActive(true);
    EXPECT_EQ(data->Transform(), a->transform());
    EXPECT_EQ(changes, 1);

    // The same transform again is no change, so listeners are not called.
    data->SetTransform(a->transform());
    EXPECT_EQ(changes, 1);

    // A destroyed transform counts as missing: setting none changes nothing.
    Engine::Lifecycle::DestroyImmediate(a);
    data->SetTransform(nullptr);
    EXPECT_EQ(changes, 1);
    auto* b = engine.scene().CreateObject("B");
    data->SetTransform(b->transform());
    EXPECT_EQ(changes, 2);
}

TEST(MovementRegistrationTest, EveryTypeRegistersCleanlyWithItsRequiredField) {
    Engine::TypeRegistry r;
    Engine::RegisterCoreTypes(r);
    RegisterUtilitiesTypes(r);
    RegisterInputTypes(r);
    RegisterMovementTypes(r);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(r.Problems().empty()) << r.Problems().front();

    for (const char* name : {"Strova::DirectionMovementSO", "Strova::SlideHorizontalMovementSO",
                             "Strova::SmoothFollowTransformSystemSO", "Strova::TransformDataSO",
                             "Strova::Runner::RunnerKinematicMovementExecuter", "Strova::Runner::RunnerMovementExecuter",
                             "Strova::Runner::RunnerJoystickController"}) {
        const Engine::TypeInfo* t = r.Find(name);
        // An assertion that ends the test here keeps the next line from following a null pointer.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->CanCreate()) << name;
    }
    // The tracker and the follow system both work through this asset, so the field is marked as
    // required in both.
    EXPECT_TRUE(r.Find("Strova::TransformTracker")->FindField("_transformData")->required);
    EXPECT_TRUE(r.Find("Strova::SmoothFollowTransformSystemSO")->FindField("_transformData")->required);
}
