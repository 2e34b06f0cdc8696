// Rigid bodies: gravity, forces, constraints, kinematic moves, transform sync
// both ways, compound bodies and refused input.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;
using Engine::Testing::MakeObject;

// The fixture steps 0.02 s at a time, so 50 steps make t = 1 s. The closed form puts the ball at
// 100 - 4.905 = 95.095, while summing whole steps gives about 94.997. That lead of 0.098 is the
// tolerance used, with 1e-3 added for rounding.
TEST(RigidBody, SphereFallsAsTheClosedFormSays) {
    EngineFixture f;
    SceneObject* ball = MakeObject(f.scene(), "Ball", Vector3(0, 100, 0));
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<RigidBody>();
    f.RunPhysicsSteps(50);
    EXPECT_EQ(PhysicsWorld::Current().stepCount(), 50u);
    const float t = 50 * Time::fixedDeltaTime(), g = 9.81f;
    // Semi-implicit Euler runs ahead of the closed form by g * dt * t / 2.
    EXPECT_NEAR(ball->transform()->position().y, 100 - 0.5f * g * t * t, 0.5f * g * Time::fixedDeltaTime() * t + 1e-3f);
    // Velocity has no such lead: each step adds g * dt, so n steps add up to g * t and a tight
    // tolerance holds.
    EXPECT_NEAR(rb->velocity().y, -g * t, 1e-3f);
    EXPECT_FLOAT_EQ(ball->transform()->position().x, 0);
}

TEST(RigidBody, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity change for a unit force on a 2 kg body over one 0.02 s step
    };
    // Worked for a push of 1 on 2 kg: Force gives 1 / 2 * 0.02 = 0.01 m/s and Impulse 1 / 2 = 0.5
    // m/s. The other two modes leave mass out, and only Force and Acceleration scale with the step
    // length.
    const Case cases[] = {{ForceMode::Force, 0.5f * 0.02f},
                          {ForceMode::Acceleration, 0.02f},
                          {ForceMode::Impulse, 0.5f},
                          {ForceMode::VelocityChange, 1.0f}};
    for (const Case& c : cases) {
        EngineFixture f;
        SceneObject* o = MakeBox(f.scene(), "Box", Vector3::zero, Vector3::one, 2);
        auto* rb = o->GetComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->AddForce(Vector3(1, 0, 0), c.mode);
        // Stepped directly with 0.02 because the expected values have that step length built in.
        PhysicsWorld::Current().Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        // Forces last one step only.
        PhysicsWorld::Current().Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    }
}

namespace {
// Spins its body about its own up axis each step, as a conveyor roller does.
class Spinner : public Component {
public:
    // Used as an angular speed in rad/s: the value goes straight into the body's angular velocity.
    float torque = 3;
    void OnPhysicsStep() override {
        // Setting the velocity outright, instead of adding to it, restores the spin each step
        // whatever contacts did to it. MultiplyVector turns the local axis into world space
        // without the translation; a scale on the object would change the speed too, so the roller
        // keeps scale one.
        GetComponent<RigidBody>()->setAngularVelocity(transform()->localToWorldMatrix().MultiplyVector(Vector3(0, torque, 0)));
    }
};
}  // namespace

TEST(RigidBody, Constraints94LeaveARollerSpinningOnlyAboutItsUpAxis) {
    EngineFixture f;
    MakeFloor(f.scene());
    SceneObject* roller = MakeObject(f.scene(), "Roller", Vector3(0, 1, 0));
    roller->AddComponent<CapsuleCollider>()->setDirection(1);
    auto* rb = roller->AddComponent<RigidBody>();
    // Without a cap on spin, no clamp can shape the measured speed.
    rb->setMaxAngularVelocity(PhysicsWorld::kInfinity);
    // The asserts below pin what this value must do: hold the position on x, y and z, and leave
    // rotation free about the up axis alone.
    rb->setConstraints(static_cast<RigidBodyConstraints>(94));
    // With drag, the speed read after a step would fall short of the 3 rad/s that Spinner sets.
    rb->setAngularDrag(0);
    roller->AddComponent<Spinner>();
    // Something to disturb it: an off-centre box landing on it, and a tilting push.
    MakeBox(f.scene(), "Gem", Vector3(0.3f, 3, 0.2f), Vector3(0.3f, 0.3f, 0.3f), 1);
    f.RunPhysicsSteps(1);
    rb->AddTorque(Vector3(20, 0, 20), ForceMode::Impulse);
    rb->AddForce(Vector3(50, 50, 50), ForceMode::Impulse);
    // With the first step that is 121 steps, or 2.42 s. At 3 rad/s this makes about 416 degrees,
    // 56 past a full turn, which clears the 10 degree check at the end. A step count that lands
    // near a whole turn would fail that check although the roller spins.
    f.RunPhysicsSteps(120);

    // Compared exactly, not within a tolerance: a locked axis may not creep at all, even under the
    // impulses above.
    EXPECT_EQ(roller->transform()->position(), Vector3(0, 1, 0));
    const Vector3 up = roller->transform()->up();
    EXPECT_NEAR(up.x, 0, 1e-4f);
    EXPECT_NEAR(up.y, 1, 1e-4f);
    EXPECT_NEAR(up.z, 0, 1e-4f);
    EXPECT_EQ(rb->angularVelocity().x, 0);
    EXPECT_EQ(rb->angularVelocity().z, 0);
    EXPECT_NEAR(rb->angularVelocity().y, 3, 1e-4f);
    // It did turn: 120 steps at 3 rad/s.
    EXPECT_GT(Quaternion::Angle(Quaternion::identity, roller->transform()->rotation()), 10.0f);
}

// The pusher's front face starts at -1.5 and the crate's near face at -0.5, so they meet after
// about 34 moves of 0.03. The pusher ends at x = 1 with its face at 1.5, which puts an
// unpenetrated crate at 2 or beyond; the bound of 1.8 leaves room for some overlap in the contact.
TEST(RigidBody, KinematicMovePositionPushesDynamicBodies) {
    EngineFixture f;
    MakeFloor(f.scene());
    SceneObject* pusher = MakeBox(f.scene(), "Pusher", Vector3(-2, 0.5f, 0), Vector3::one, 1);
    auto* kin = pusher->GetComponent<RigidBody>();
    kin->setIsKinematic(true);
    SceneObject* crate = MakeBox(f.scene(), "Crate", Vector3(0, 0.5f, 0), Vector3::one, 1);
    for (int i = 1; i <= 100; ++i) {
        // Targets are absolute, so rounding does not build up over the 100 moves. Each spans 0.03
        // in 0.02 s, a push at 1.5 m/s.
        kin->MovePosition(Vector3(-2 + i * 0.03f, 0.5f, 0));
        // The pose changes only in the step.
        EXPECT_NEAR(kin->position().x, -2 + (i - 1) * 0.03f, 1e-4f);
        PhysicsWorld::Current().Step(0.02f);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1, 1e-4f);
    EXPECT_GT(crate->transform()->position().x, 1.8f);
}

TEST(RigidBody, MovedTransformTeleportsItsBodyAndTheStepWritesPosesBack) {
    EngineFixture f;
    MakeFloor(f.scene());
    SceneObject* box = MakeBox(f.scene(), "Box", Vector3(0, 5, 0), Vector3::one, 1);
    auto* rb = box->GetComponent<RigidBody>();
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_LT(box->transform()->position().y, 5);
    box->transform()->setPosition(Vector3(10, 3, 0));
    // The first step left the box falling at about 0.196 m/s. If that stayed, the next step would
    // drop it by 0.0078 instead of the expected 0.0039, since moving the transform is not relied
    // on to clear velocity.
    rb->setVelocity(Vector3::zero);
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_NEAR(box->transform()->position().x, 10, 1e-5f);
    EXPECT_NEAR(box->transform()->position().y, 3 - 9.81f * 0.02f * 0.02f, 1e-4f);
    // A query right after a teleport, before any step, sees the new place.
    box->transform()->setPosition(Vector3(-10, 3, 0));
    RaycastHit hit;
    // The ray starts above the box and meets its top at y = 3.5. A stale pose at x = 10 would let
    // the ray go past.
    EXPECT_TRUE(Physics::Raycast(Vector3(-10, 10, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
}

TEST(RigidBody, ChildCollidersFormOneCompoundBody) {
    EngineFixture f;
    MakeFloor(f.scene());
    SceneObject* dumbbell = MakeObject(f.scene(), "Dumbbell", Vector3(0, 3, 0));
    // The body exists before its colliders do, so each child collider has to find it up the
    // hierarchy when added. The parent has no collider of its own.
    auto* rb = dumbbell->AddComponent<RigidBody>();
    SceneObject* left = f.scene().CreateObject("Left", dumbbell->transform());
    left->transform()->setLocalPosition(Vector3(-1, 0, 0));
    auto* leftBox = left->AddComponent<BoxCollider>();
    SceneObject* right = f.scene().CreateObject("Right", dumbbell->transform());
    right->transform()->setLocalPosition(Vector3(1, 0, 0));
    right->AddComponent<SphereCollider>();
    EXPECT_EQ(leftBox->attachedRigidbody(), rb);
    // The floor is in the scene as well, yet only the dumbbell counts as a body.
    EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 1);
    // Mass follows volume: a unit box at -1, a sphere of radius 0.5 at +1.
    const float sphere = 4.0f / 3.0f * 3.14159265f * 0.125f;
    // The sphere's volume is about 0.524 against 1 for the box, so the centre lies at -0.476 /
    // 1.524 = -0.313, on the heavier box's side.
    EXPECT_NEAR(rb->worldCenterOfMass().x, (-1 + sphere) / (1 + sphere), 1e-4f);
    f.RunPhysicsSteps(150);
    // It came to rest on the floor as one piece, the children still 2 apart.
    EXPECT_NEAR(Vector3::Distance(left->transform()->position(), right->transform()->position()), 2, 1e-3f);
    EXPECT_LT(dumbbell->transform()->position().y, 0.7f);
    EXPECT_GT(dumbbell->transform()->position().y, 0.3f);
}

TEST(RigidBody, InvalidInputIsRefusedWithAClearError) {
    EngineFixture f;
    MakeFloor(f.scene());
    SceneObject* box = MakeBox(f.scene(), "Crate", Vector3(0, 2, 0), Vector3::one, 1);
    auto* rb = box->GetComponent<RigidBody>();

    rb->setMass(0);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "RigidBody on 'Crate': mass must be a positive finite number on a dynamic body, got 0"));
    // A refused value leaves the old one in place, so the box goes on with mass 1 in the steps
    // below.
    EXPECT_EQ(rb->mass(), 1);
    rb->setVelocity(Vector3(NAN, 0, 0));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "velocity (nan, 0, 0) is not finite; ignored"));
    rb->AddForce(Vector3(0, INFINITY, 0));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "force (0, inf, 0) is not finite; ignored"));
    box->GetComponent<BoxCollider>()->setSize(Vector3(-1, 1, 1));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "size must be finite and not negative, got (-1, 1, 1)"));

    // A NaN position on the transform: the body keeps its last valid pose.
    PhysicsWorld::Current().Step(0.02f);
    // Taken after a valid step, this is the height the box is put back to once the NaN position
    // has been tried.
    const float y = box->transform()->position().y;
    box->transform()->setPosition(Vector3(NAN, 2, 0));
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Physics: 'Crate' has a non-finite position (nan, 2, 0)"));
    // The bad position must not leak into the velocity, or restoring the transform could not bring
    // the body back.
    EXPECT_TRUE(std::isfinite(rb->velocity().y));
    box->transform()->setPosition(Vector3(0, y, 0));
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_LT(box->transform()->position().y, y);

    // A zero scale leaves the collider out of the simulation until fixed.
    SceneObject* flat = MakeBox(f.scene(), "Flat", Vector3(5, 5, 0), Vector3::one);
    flat->transform()->setLocalScale(Vector3(1, 0, 1));
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "'Flat' has a zero or non-finite scale (1, 0, 1)"));
    EXPECT_FALSE(flat->GetComponent<BoxCollider>()->inSimulation());
    flat->transform()->setLocalScale(Vector3::one);
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_TRUE(flat->GetComponent<BoxCollider>()->inSimulation());
}

TEST(RigidBody, ABodyThatBecomesNonFiniteIsFrozenAndReported) {
    EngineFixture f;
    MakeFloor(f.scene());
    // The tiny mass is what makes the overflow below possible: 3e38 is a finite float and passes
    // the input check, but 3e38 * 0.02 / 1e-3 = 6e39 exceeds the float limit of about 3.4e38.
    SceneObject* feather = MakeBox(f.scene(), "Feather", Vector3(0, 3, 0), Vector3::one, 1e-3f);
    // Hangs 0.2 above Feather and overlaps it in x. In the 20 steps below a free fall covers about
    // 0.8, so it reaches the frozen body and would pick up any non-finite state through the
    // contact.
    SceneObject* other = MakeBox(f.scene(), "Other", Vector3(0.5f, 4.2f, 0), Vector3::one, 1);
    auto* rb = feather->GetComponent<RigidBody>();
    PhysicsWorld::Current().Step(0.02f);
    const Vector3 before = feather->transform()->position();
    // Finite, but the step overflows it.
    rb->AddForce(Vector3(3e38f, 0, 0));
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "RigidBody on 'Feather' became non-finite in a physics step"));
    EXPECT_TRUE(rb->isFrozen());
    // The pose from before the failing step is kept, and nothing moves the body while it is
    // frozen.
    EXPECT_EQ(feather->transform()->position(), before);
    for (int i = 0; i < 20; ++i) PhysicsWorld::Current().Step(0.02f);
    EXPECT_EQ(feather->transform()->position(), before);
    EXPECT_TRUE(std::isfinite(other->transform()->position().y));
    // One report for the whole freeze: the 20 further steps must not log again.
    EXPECT_EQ(f.log().Count(LogLevel::Error), 1u);
    // Moving it puts it back.
    feather->transform()->setPosition(Vector3(0, 3, 0));
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_FALSE(rb->isFrozen());
    EXPECT_LT(feather->transform()->position().y, 3);
}
