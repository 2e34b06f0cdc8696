// The player rig: forward and sideways compositions, the two movement
// controllers, the player's death and the small companions.
#include <cmath>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "framework/flow/GameState.h"
#include "framework/movement/CharacterCompanions.h"
#include "framework/movement/CharacterControllers.h"
#include "framework/movement/CharacterRegistration.h"
#include "framework/movement/GenericPlayer.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using Engine::Vector3;
using FlowTesting::FlowTest;

namespace {

// SetUp checks this against the engine's own fixed step, so distances written as multiples of
// kStep hold both for direct Process calls and for RunPhysicsSteps.
constexpr float kStep = 0.02f;

void ExpectNear(Vector3 v, Vector3 want, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, want.x, eps);
    EXPECT_NEAR(v.y, want.y, eps);
    EXPECT_NEAR(v.z, want.z, eps);
}

// An empty subclass gives the tests a type to add, since GenericPlayer is registered as a base
// that cannot be created by itself.
class TestPlayer : public GenericPlayer {};

class CharacterTest : public FlowTest {
protected:
    void SetUp() override {
        Start(nullptr);
        ASSERT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep);
    }
    // The input provider and the loaded assets are reached through static calls, so they would
    // outlast the test's scene and leak scripted touches or assets into the next test.
    void TearDown() override {
        Engine::Input::SetProvider(nullptr);
        Engine::Assets::UnloadAll();
    }
    Engine::Scene& scene() { return engine().scene(); }

    // Built inactive so that the components are all there before creation.
    Engine::SceneObject* Inactive(const char* name) {
        auto* o = scene().CreateObject(name);
        o->SetActive(false);
        return o;
    }
    // A kinematic body ignores gravity and pushes from contacts, so any change of position in a
    // test comes from the controller under test.
    Engine::RigidBody* KinematicBody(Engine::SceneObject* o) {
        auto* body = o->AddComponent<Engine::RigidBody>();
        body->setIsKinematic(true);
        return body;
    }
    // A solid player with an animator that has a "Fall" state; counts its deaths.
    TestPlayer* MortalPlayer() {
        // The object stays inactive until its colliders, animator states and references are in
        // place. Activating it earlier would create the player without its animatorController.
        auto* o = Inactive("Player");
        KinematicBody(o);
        o->AddComponent<Engine::BoxCollider>();
        animator = o->AddComponent<Engine::Animator>();
        animator->AddState("Running");
        animator->AddState("Fall");
        animation = o->AddComponent<AnimatorController>();
        animation->animator = animator;
        auto* player = o->AddComponent<TestPlayer>();
        player->animatorController = animation;
        player->OnDie.Add([this] { ++deaths; });
        o->SetActive(true);
        return player;
    }
    // Neither this object nor the player from MortalPlayer is given a position, so both stand at
    // the origin and overlap. The contact is reported once physics steps run.
    Engine::SceneObject* BadObject() {
        auto* bad = scene().CreateObject("Spikes");
        bad->setTag("BadObject");
        bad->AddComponent<Engine::BoxCollider>()->setIsTrigger(true);
        return bad;
    }

    Engine::Animator* animator = nullptr;
    AnimatorController* animation = nullptr;
    int deaths = 0;
};

}  // namespace

TEST_F(CharacterTest, ForwardRunReachesTopSpeedInThreeSecondsAndItsClockRunsBackFifteenTimesFaster) {
    auto* o = scene().CreateObject("Runner");
    auto* forward = o->AddComponent<PhysicForwardMovement>();
    // With a straight line from (0, 0) to (1, 1) the speed is simply the clock's share of its span
    // times the top speed, which keeps the expected values easy to work out.
    forward->accelerationCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    forward->slowdownCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine().RunFrame();  // start: the clock's span from the defaults
    ASSERT_FLOAT_EQ(forward->timeToMaxVelocity, 3);

    // 150 steps of 0.02 s add up to the full span of 3 s. The sum of rounded floats may miss 3
    // slightly, hence the tolerance below.
    for (int i = 0; i < 150; ++i) forward->Process(kStep, Vector3::zero);
    EXPECT_NEAR(forward->accelerationTime, 3, 1e-4f);
    // Process returns a displacement for the step, not a new position: 30 x 0.02 = 0.6 along z.
    // The position passed in, (4, 0, 9), must leave no trace in it.
    const Vector3 atTop = forward->Process(kStep, Vector3(4, 0, 9));
    EXPECT_NEAR(forward->CurrentVelocity(), 30, 1e-3f);
    ExpectNear(atTop, Vector3(0, 0, 30 * kStep));
    EXPECT_FLOAT_EQ(forward->accelerationTime, 3);  // held at the span

    forward->SetAccelerating(false);
    // While slowing down, one step of 0.02 s takes 15 x 0.02 = 0.3 s off the clock, so nine steps
    // take 2.7 s off and leave 0.3.
    for (int i = 0; i < 9; ++i) forward->Process(kStep, Vector3::zero);
    EXPECT_NEAR(forward->accelerationTime, 0.3f, 1e-4f);
    forward->Process(kStep, Vector3::zero);
    EXPECT_NEAR(forward->accelerationTime, 0, 1e-5f);  // 0.2 s back, float rounding aside
    // The curve is read before the clock moves. The tenth step started at 0.3 of 3 s, a tenth of
    // the span, so the speed is 3 although the clock already stands at 0.
    EXPECT_NEAR(forward->CurrentVelocity(), 30 * (0.3f / 3), 1e-3f);  // speed of the clock before the step

    // Back on: the acceleration curve from where the clock is.
    forward->SetAccelerating(true);
    // The clock is at 0 when this step reads the curve, so the speed is 0. Reading it after the
    // advance would give 30 x 0.02 / 3 = 0.2 and fail the check.
    forward->Process(kStep, Vector3::zero);
    EXPECT_NEAR(forward->CurrentVelocity(), 0, 1e-4f);
}

TEST_F(CharacterTest, ForwardSettersLeaveTheSpanUntilRecomputedAndATopSpeedOfZeroGivesNoNaN) {
    auto* forward = scene().CreateObject("Runner")->AddComponent<PhysicForwardMovement>();
    forward->accelerationCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // The first frame runs the start code, which works out the span of 3 s that the setters below
    // must leave alone.
    engine().RunFrame();
    forward->SetAcceleration(50);
    EXPECT_FLOAT_EQ(forward->Acceleration(), 30);  // capped at the top speed
    forward->SetMaxVelocity(60);
    EXPECT_FLOAT_EQ(forward->timeToMaxVelocity, 3);
    // The span is the top speed over the acceleration, 60 / 30 = 2 s. Code that changes either
    // value has to call this, or the clock keeps running against the old span.
    forward->SetMaxTimeVelocity();
    EXPECT_FLOAT_EQ(forward->timeToMaxVelocity, 2);

    // A top speed of 0 makes the span 0 as well, and a clock of 0 divided by it would be NaN. One
    // NaN in a displacement would spoil the position for good, so the result must be a finite 0.
    forward->SetMaxVelocity(0);
    forward->SetMaxTimeVelocity();
    const Vector3 d = forward->Process(kStep, Vector3::zero);
    EXPECT_TRUE(std::isfinite(d.z));
    EXPECT_FLOAT_EQ(d.z, 0);
}

TEST_F(CharacterTest, SidewaysStepIsDroppedWholeWhenItWouldReachTheLimit) {
    auto* system = Engine::Assets::Create<TouchInputSystemSO>("TouchInputSystem");
    auto* input = scene().CreateObject("Input")->AddComponent<TouchInputManager>();
    input->touchInputSystem = system;
    auto* side = scene().CreateObject("Runner")->AddComponent<PhysicHorizontalMovement>();
    const float w = static_cast<float>(Engine::Screen::width());
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    // The drag is a hundredth of the screen width, so Horizontal reads 0.01 whatever the size of
    // the window.
    script->PointerDown(0, {100, 100}).PointerMove(1, {100 + w / 100, 100});
    Engine::Input::SetProvider(std::move(script));
    // Two frames play the press and then the drag. The first also runs the start code that looks
    // up the input manager.
    engine().RunFrame();
    engine().RunFrame();
    ASSERT_EQ(side->inputManager.Get(), input);  // found on start
    ASSERT_NEAR(input->Horizontal(), 0.01f, 1e-6f);

    // h 0.01 x sensibility 10 x velocity 10 x 0.5 s = 0.5 units along x.
    struct Case {
        float x;
        float want;
    } cases[] = {{0, 0.5f}, {4.4f, 0.5f}, {4.5f, 0}, {4.8f, 0}, {-5.4f, 0.5f}, {-5.5f, 0}, {-5.6f, 0}};
    // The limit of 5 either side is tested on the x where the step would land, and the limit
    // itself is out. From 4.4 it lands on 4.9 and is kept, from 4.5 on 5.0 and is dropped. From
    // -5.4 it lands on -4.9, so a start outside may still step back in. A dropped step is 0, not
    // shortened to fit.
    for (const Case& c : cases) {
        // The y of 7 and z of 3 show that the other two axes add nothing to a sideways step.
        const Vector3 d = side->Process(0.5f, Vector3(c.x, 7, 3));
        EXPECT_NEAR(d.x, c.want, 1e-5f) << "from x " << c.x;
        EXPECT_FLOAT_EQ(d.y, 0);
        EXPECT_FLOAT_EQ(d.z, 0);
    }
    // The finger is still dragged and x 0 gave 0.5 above, so only the flag can account for the
    // zero.
    side->SetCanMove(false);
    EXPECT_FLOAT_EQ(side->Process(0.5f, Vector3::zero).x, 0);
}

TEST_F(CharacterTest, PlayerRunsAlongWorldForwardWhateverItsRotationThroughTheRigidBody) {
    auto* o = Inactive("Player");
    // Turned by 90 degrees, the player's own forward points along world x. Movement that followed
    // the rotation would show up in p.x.
    o->transform()->setRotation(Engine::Quaternion::Euler(0, 90, 0));
    KinematicBody(o);
    o->AddComponent<RigibodyMovementController>();
    auto* forward = o->AddComponent<PhysicForwardMovement>();
    // A curve that is 1 from its first key gives the top speed at once, so no ramp has to be
    // allowed for in the distance.
    forward->accelerationCurve = Engine::AnimationCurve::Constant(0, 1, 1);
    auto* player = o->AddComponent<PlayerMovementController>();
    player->turnOn = true;
    o->SetActive(true);
    // The player collects the compositions on its object when it is created, which is why they are
    // added before SetActive.
    ASSERT_EQ(player->movements.size(), 1u);

    engine().RunPhysicsSteps(10);
    const Vector3 p = o->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    // Ten steps at 30 units per second cover 10 x 0.6 = 6 units. The bounds of 4.8 and 6.6 leave
    // room for a step more or less at either end of the run.
    EXPECT_GT(p.z, 30 * kStep * 8);
    EXPECT_LT(p.z, 30 * kStep * 11);
}

TEST_F(CharacterTest, PlayerWithoutCompositionsStaysAndTurnedOffDisablesItsCompositions) {
    auto* still = Inactive("Still");
    KinematicBody(still);
    still->transform()->setPosition(Vector3(1, 2, 3));
    still->AddComponent<RigibodyMovementController>();
    // Switched on but with nothing to add up, the player must stay at (1, 2, 3). A start away from
    // the origin would also reveal a move to zero.
    still->AddComponent<PlayerMovementController>()->turnOn = true;
    still->SetActive(true);

    auto* off = Inactive("Off");
    KinematicBody(off);
    off->AddComponent<RigibodyMovementController>();
    auto* forward = off->AddComponent<PhysicForwardMovement>();
    forward->accelerationCurve = Engine::AnimationCurve::Constant(0, 1, 1);
    auto* player = off->AddComponent<PlayerMovementController>();
    // turnOn is left at its default here, and creation then disables both the player and the
    // compositions it found.
    off->SetActive(true);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(forward->enabled());

    engine().RunPhysicsSteps(5);
    ExpectNear(still->transform()->position(), Vector3(1, 2, 3));
    ExpectNear(off->transform()->position(), Vector3::zero);

    // Switched on as a scene binding does it.
    Engine::TypeRegistry r;
    RegisterCharacterTypes(r);
    // The registry is how a binding finds the operation by name. Exactly one match means that the
    // call below is not ambiguous.
    const auto ops = r.Find("Strova::PlayerMovementController")->FindOperations("SetTurnOn");
    ASSERT_EQ(ops.size(), 1u);
    // Switching on has to reach the compositions too. With only the player enabled, the forward
    // movement would stay disabled.
    ops.front()->invoke(*player, Engine::ArgValue::Bool(true));
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(forward->enabled());
    engine().RunPhysicsSteps(5);
    EXPECT_GT(off->transform()->position().z, 0);
}

TEST_F(CharacterTest, RigidBodyControllerMovesFromWhereTheBodyIs) {
    auto* o = Inactive("Body");
    KinematicBody(o);
    o->transform()->setPosition(Vector3(2, 0, 5));
    auto* controller = o->AddComponent<RigibodyMovementController>();
    o->SetActive(true);
    // Move takes an offset from the body's present position, so (2, 0, 5) plus (0, 0, 1) ends at
    // (2, 0, 6) after one step.
    controller->Move(Vector3(0, 0, 1));
    engine().RunPhysicsSteps(1);
    ExpectNear(controller->Postion(), Vector3(2, 0, 6));
}

TEST_F(CharacterTest, CapsuleAppliesOnlyTheLastMoveOfAStepAndFallsFasterTheLongerItIsInTheAir) {
    auto* o = Inactive("Capsule");
    KinematicBody(o);
    o->AddComponent<Engine::CharacterController>();
    auto* controller = o->AddComponent<CharacterMovementController>();
    o->SetActive(true);

    controller->Move(Vector3(5, 0, 0));
    // The second call replaces the stored movement instead of adding to it, so the 5 units along x
    // are lost. Callers must sum their movement before calling Move once per step.
    controller->Move(Vector3(0, 0, 1));
    engine().RunPhysicsSteps(1);
    ExpectNear(o->transform()->position(), Vector3(0, -kStep, 1), 1e-3f);
    // The stored movement is cleared once applied. Otherwise the steps below would carry the
    // capsule on along z past 1.
    ExpectNear(controller->nextMovement, Vector3::zero);

    // The drop in a step equals the air time so far: 0.02, then 0.04, then 0.06, which makes 0.12
    // in all.
    engine().RunPhysicsSteps(2);
    EXPECT_NEAR(controller->jumpingTime, 3 * kStep, 1e-5f);
    EXPECT_NEAR(o->transform()->position().y, -6 * kStep, 1e-3f);  // 1 + 2 + 3 steps
    EXPECT_NEAR(o->transform()->position().z, 1, 1e-3f);
}

TEST_F(CharacterTest, GroundedCapsuleKeepsItsDownwardPushAtOneStep) {
    auto* ground = scene().CreateObject("Ground");
    ground->AddComponent<Engine::BoxCollider>()->setSize(Vector3(20, 1, 20));
    // The box is 1 high and centred at -0.5, which puts its top at y 0. The capsule starts
    // slightly above its resting height of about 1 and has to land first.
    ground->transform()->setPosition(Vector3(0, -0.5f, 0));
    auto* o = Inactive("Capsule");
    o->transform()->setPosition(Vector3(0, 1.05f, 0));
    KinematicBody(o);
    o->AddComponent<Engine::CharacterController>();
    auto* controller = o->AddComponent<CharacterMovementController>();
    o->SetActive(true);

    engine().RunPhysicsSteps(20);
    ASSERT_TRUE(controller->characterController->isGrounded());
    // Being grounded restarts the air time in each step. Without that it would have grown to about
    // 21 x 0.02 = 0.42 and the capsule would drop fast as soon as it left an edge.
    engine().RunPhysicsSteps(1);
    EXPECT_FLOAT_EQ(controller->jumpingTime, kStep);
    EXPECT_NEAR(o->transform()->position().y, 1, 0.1f);
}

TEST_F(CharacterTest, TouchingABadObjectPlaysFallEndsTheGameAndRepeatsOnEveryContact) {
    auto* flow = scene().CreateObject("Flow");
    auto* state = flow->AddComponent<GameStateManager>();
    // Starting from PLAYING makes the change to GAME_OVER visible.
    state->SetState(GameState::PLAYING);
    MortalPlayer();

    auto* harmless = scene().CreateObject("Harmless");
    // This trigger overlaps the player just as the bad one does but has no tag, so contact alone
    // must not kill.
    harmless->AddComponent<Engine::BoxCollider>()->setIsTrigger(true);
    engine().RunPhysicsSteps(2);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(state->GameState(), GameState::PLAYING);

    auto* bad = BadObject();
    // Two steps of overlap give one death: it is counted when the contact begins, not for as long
    // as it lasts.
    engine().RunPhysicsSteps(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(state->GameState(), GameState::GAME_OVER);
    EXPECT_EQ(animator->currentStateName(), "Fall");

    // A solid contact kills as well, again.
    Engine::DestroyImmediate(bad);
    // The animator is put back to Running so that the last check proves Fall was played again.
    animation->SetState(AnimatorController::Running());
    auto* rock = scene().CreateObject("Rock");
    rock->setTag("BadObject");
    rock->transform()->setPosition(Vector3(0, 1.3f, 0));
    rock->AddComponent<Engine::SphereCollider>();
    // This body is not kinematic, so gravity drops the rock onto the player within the 30 steps,
    // 0.6 s, that follow. The game is already over by then, and the contact must still count.
    rock->AddComponent<Engine::RigidBody>();
    engine().RunPhysicsSteps(30);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(animator->currentStateName(), "Fall");
}

TEST_F(CharacterTest, AnimatorStatesAreTheAnimatorsHashesOfTheirNames) {
    EXPECT_EQ(AnimatorController::Idle().State(), Engine::Animator::StringToHash("Idle"));
    EXPECT_EQ(AnimatorController::AskForHelp().Name(), "AskForHelp");
    auto* o = scene().CreateObject("Animated");
    auto* animator = o->AddComponent<Engine::Animator>();
    animator->AddState("Idle");
    animator->AddState("Running");
    auto* animation = o->AddComponent<AnimatorController>();
    animation->animator = animator;
    // SetState takes either one of the named states or a plain name, and both must lead the
    // animator to the same place.
    animation->SetState(AnimatorController::Running());
    EXPECT_EQ(animator->currentStateName(), "Running");
    animation->SetState("Idle");
    EXPECT_EQ(animator->currentStateHash(), AnimatorController::Idle().State());
}

TEST_F(CharacterTest, GravitySetsTheWorldsGravityOnCreationAndWhenChanged) {
    auto* o = Inactive("Gravity");
    auto* gravity = o->AddComponent<Gravity>();
    gravity->gravity = Vector3(0, -3, 1);
    o->SetActive(true);
    ExpectNear(Engine::Physics::gravity(), Vector3(0, -3, 1));
    // A single number replaces the whole vector as its y part, so the 1 set along z above is gone.
    gravity->ChangeGravity(-20);
    ExpectNear(Engine::Physics::gravity(), Vector3(0, -20, 0));
}

TEST_F(CharacterTest, FollowerKeepsATargetSetElsewhereWhenItHasNoneOfItsOwn) {
    auto* data = Engine::Assets::Create<TransformDataSO>("Player");
    auto* follow = Engine::Assets::Create<SmoothFollowTransformSystemSO>("Follow");
    // The target lives in the shared data asset, so whoever sets it through the follow system sets
    // it for all users of that asset.
    follow->_transformData = data;
    follow->_folowZ = true;
    follow->_offset = Vector3(0, 3, -5);
    // At 0.02 s per step this is a factor of 20, far past the full distance, so the camera arrives
    // without easing in.
    follow->_speed = 1000;  // closes in within a step
    auto* runner = scene().CreateObject("Runner");
    runner->transform()->setPosition(Vector3(0, 0, 10));
    auto* other = scene().CreateObject("Other");
    follow->SetTarget(runner->transform());

    // This camera has no _target. Its start code must not write that null over the runner set
    // above, or it would stop following.
    auto* camera = scene().CreateObject("Camera")->AddComponent<FollowPlayer>();
    camera->_followTransformSystem = follow;
    engine().RunPhysicsSteps(2);
    EXPECT_EQ(camera->Target(), runner->transform());
    // The runner's z of 10 plus the offset of -5.
    EXPECT_NEAR(camera->transform()->position().z, 5, 1e-3f);

    auto* second = Inactive("Camera2");
    auto* own = second->AddComponent<FollowPlayer>();
    own->_followTransformSystem = follow;
    // A camera with a target of its own does replace the shared one when it starts.
    own->_target = other->transform();
    second->SetActive(true);
    engine().RunFrame();
    EXPECT_EQ(follow->Target(), other->transform());
}

TEST_F(CharacterTest, ParentOnRuntimeReparentsOnCreation) {
    auto* parent = scene().CreateObject("Parent");
    auto* o = Inactive("Child");
    // The parent has to be set before activation, since that is when the component reads it.
    o->AddComponent<ParentOnRuntime>()->parent = parent->transform();
    o->SetActive(true);
    EXPECT_EQ(o->transform()->parent(), parent->transform());
}

TEST(CharacterRegistrationTest, EditorFieldsAndBindableOperationsAreRegistered) {
    Engine::TypeRegistry r;
    RegisterCharacterTypes(r);
    const auto* forward = r.Find("Strova::PhysicForwardMovement");
    ASSERT_NE(forward, nullptr);
    EXPECT_NE(forward->FindField("slowdownCurve"), nullptr);
    EXPECT_EQ(forward->base(), r.Find("Strova::MovementComposition"));
    EXPECT_FALSE(r.Find("Strova::GenericPlayer")->CanCreate());
    EXPECT_EQ(r.Find("Strova::Gravity")->FindOperations("ChangeGravity").size(), 1u);
    EXPECT_NE(r.Find("Strova::FollowPlayer")->FindField("_followTransformSystem"), nullptr);
}

TEST_F(CharacterTest, DeathInASceneWithoutGameStateIsLoggedNotACrash) {
    MortalPlayer();
    BadObject();
    engine().RunPhysicsSteps(2);
    // Without a GameStateManager the death breaks off before OnDie is raised, so the listener
    // counts nothing. Code that relies on OnDie needs the manager in the scene.
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(log().Contains("GameStateManager"));
    engine().RunFrame();  // the loop goes on
}
