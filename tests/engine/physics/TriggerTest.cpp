// Contact and trigger notifications: counts, both sides, exits on removal,
// ignored pairs.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Lifecycle.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;
using Engine::Testing::MakeObject;
using Engine::Testing::PhysicsRecorder;

namespace {

// Both sides of one overlap, each with its own recorder. Once a test destroys the ball or its
// collider, it may read only the trigger side.
struct Volume {
    SceneObject* trigger;
    PhysicsRecorder* onTrigger;
    SceneObject* ball;
    PhysicsRecorder* onBall;
};

// A trigger box at the origin and a ball without gravity at x.
Volume MakeVolume(Scene& s, float x, const Vector3& velocity) {
    // The gate spans -1 to 1 and the ball's radius is 0.25, so they overlap while the ball's x is
    // between -1.25 and 1.25. An x of -4 therefore starts outside and 0 starts inside.
    Volume v;
    v.trigger = MakeBox(s, "Gate", Vector3::zero, Vector3(2, 2, 2));
    v.trigger->GetComponent<BoxCollider>()->setIsTrigger(true);
    v.onTrigger = v.trigger->AddComponent<PhysicsRecorder>();
    v.ball = MakeObject(s, "Ball", Vector3(x, 0, 0));
    v.ball->setTag("Player");
    v.ball->AddComponent<SphereCollider>()->setRadius(0.25f);
    auto* rb = v.ball->AddComponent<RigidBody>();
    // Without gravity the ball keeps y = 0 and a steady speed, which makes the number of steps
    // inside predictable.
    rb->setUseGravity(false);
    rb->setVelocity(velocity);
    v.onBall = v.ball->AddComponent<PhysicsRecorder>();
    return v;
}

}  // namespace

// At 5 m/s the ball covers 15 in 150 steps and ends near x = 11, well past the gate. It touches at
// -1.25 after 0.55 s and leaves at 1.25 after 1.05 s.
TEST(Triggers, ABodyPassingThroughEntersOnceAndExitsOnce) {
    EngineFixture f;
    Volume v = MakeVolume(f.scene(), -4, Vector3(5, 0, 0));
    f.RunPhysicsSteps(150);
    EXPECT_GT(v.ball->transform()->position().x, 4);
    for (PhysicsRecorder* r : {v.onTrigger, v.onBall}) {
        EXPECT_EQ(r->enters, 1);
        EXPECT_EQ(r->exits, 1);
        EXPECT_EQ(r->collisions, 0);
        // Inside for (2 + 0.5) / 5 s = 25 steps; stays follow the enter step.
        EXPECT_NEAR(r->stays, 24, 1);
    }
    // Each side is told about the other's collider, not its own.
    EXPECT_EQ(v.onTrigger->lastOther, v.ball->GetComponent<SphereCollider>());
    EXPECT_EQ(v.onBall->lastOther, v.trigger->GetComponent<BoxCollider>());
}

TEST(Triggers, LeavingTheSimulationInsideAVolumeExits) {
    struct Case {
        const char* name;
        std::function<void(Volume&)> leave;
        // Destroy takes effect during a frame, so that case has to run one before its exit can be
        // seen. The other cases act within the call itself.
        bool runFrame;
    };
    const Case cases[] = {
        {"collider disabled", [](Volume& v) { v.ball->GetComponent<SphereCollider>()->setEnabled(false); }, false},
        {"object deactivated", [](Volume& v) { v.ball->SetActive(false); }, false},
        {"object destroyed", [](Volume& v) { Destroy(v.ball); }, true},
        {"collider destroyed now", [](Volume& v) { DestroyImmediate(v.ball->GetComponent<SphereCollider>()); }, false},
        {"trigger disabled", [](Volume& v) { v.trigger->GetComponent<BoxCollider>()->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        // The ball rests at the centre, so it cannot drift out: an exit can come only from what
        // the case does.
        Volume v = MakeVolume(f.scene(), 0, Vector3::zero);
        f.RunPhysicsSteps(3);
        ASSERT_EQ(v.onTrigger->enters, 1) << c.name;
        c.leave(v);
        if (c.runFrame) f.RunFrame();
        // For the cases without a frame this comes before any further step, so the exit must be
        // sent by the removal itself.
        EXPECT_EQ(v.onTrigger->exits, 1) << c.name;
        const int stays = v.onTrigger->stays;
        // A pair left behind in the world's records would show up here as a second exit or as more
        // stays.
        f.RunPhysicsSteps(5);
        EXPECT_EQ(v.onTrigger->exits, 1) << c.name;
        EXPECT_EQ(v.onTrigger->stays, stays) << c.name;
        EXPECT_EQ(v.onTrigger->enters, 1) << c.name;
    }
}

TEST(Triggers, IgnoredPairsProduceNothing) {
    EngineFixture f;
    SceneObject* floor = MakeFloor(f.scene());
    Volume v = MakeVolume(f.scene(), -4, Vector3(5, 0, 0));
    // Raised to clear the floor, whose top is at y = 0: at 0.5 the ball's lowest point is 0.25.
    // The gate moves up with it and stays in its path.
    v.ball->transform()->setPosition(Vector3(-4, 0.5f, 0));
    v.trigger->transform()->setPosition(Vector3(0, 0.5f, 0));
    Physics::IgnoreCollision(*v.trigger->GetComponent<BoxCollider>(), *v.ball->GetComponent<SphereCollider>());
    // Asked with the arguments swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*v.ball->GetComponent<SphereCollider>(), *v.trigger->GetComponent<BoxCollider>()));
    SceneObject* crate = MakeBox(f.scene(), "Crate", Vector3(3, 2, 3), Vector3::one, 1);
    auto* onCrate = crate->AddComponent<PhysicsRecorder>();
    Physics::IgnoreCollision(*crate->GetComponent<BoxCollider>(), *floor->GetComponent<BoxCollider>());
    f.RunPhysicsSteps(150);
    // Shows that the ball did cross the gate, so the zero counts below mean silence and not a
    // miss.
    EXPECT_GT(v.ball->transform()->position().x, 4);
    EXPECT_EQ(v.onTrigger->enters + v.onTrigger->stays + v.onTrigger->exits, 0);
    EXPECT_EQ(v.onBall->enters + v.onBall->stays + v.onBall->exits, 0);
    // The crate fell through the floor it ignores.
    EXPECT_EQ(onCrate->collisions, 0);
    EXPECT_LT(crate->transform()->position().y, -5);
}

// Ignoring a pair that already overlaps ends its stays without sending an exit, and lifting the
// ignore counts as a new entry. Enters and exits then do not balance (2 against 0), which matters
// to any listener that tracks who is inside by counting them.
TEST(Triggers, IgnoringAPairInsideAVolumeSilencesIt) {
    EngineFixture f;
    Volume v = MakeVolume(f.scene(), 0, Vector3::zero);
    f.RunPhysicsSteps(3);
    Physics::IgnoreCollision(*v.trigger->GetComponent<BoxCollider>(), *v.ball->GetComponent<SphereCollider>());
    const int stays = v.onTrigger->stays;
    f.RunPhysicsSteps(5);
    EXPECT_EQ(v.onTrigger->stays, stays);
    EXPECT_EQ(v.onTrigger->exits, 0);
    Physics::IgnoreCollision(*v.trigger->GetComponent<BoxCollider>(), *v.ball->GetComponent<SphereCollider>(), false);
    f.RunPhysicsSteps(2);
    EXPECT_EQ(v.onTrigger->enters, 2);
}

TEST(Collisions, ContactBeginsOnceOnBothSidesWithTheOtherTag) {
    EngineFixture f;
    SceneObject* floor = MakeFloor(f.scene());
    floor->setTag("Ground");
    auto* onFloor = floor->AddComponent<PhysicsRecorder>();
    SceneObject* crate = MakeObject(f.scene(), "Crate", Vector3(0, 3, 0));
    crate->setTag("BadObject");
    // The collider sits on a child: the body's object hears it too.
    SceneObject* shell = f.scene().CreateObject("Shell", crate->transform());
    auto* shellBox = shell->AddComponent<BoxCollider>();
    auto* onShell = shell->AddComponent<PhysicsRecorder>();
    // Added after the child's collider, so the new body has to take over a collider that is
    // already there. The dumbbell test in the rigid body tests covers the opposite order.
    crate->AddComponent<RigidBody>();
    auto* onCrate = crate->AddComponent<PhysicsRecorder>();
    f.RunPhysicsSteps(150);
    // One begin per receiver, even though a box landing flat can touch at several points and then
    // stays in contact.
    EXPECT_EQ(onFloor->collisions, 1);
    EXPECT_EQ(onShell->collisions, 1);
    EXPECT_EQ(onCrate->collisions, 1);
    EXPECT_EQ(onFloor->lastTag, "Untagged");  // the shell's own tag
    EXPECT_EQ(onFloor->lastCollision.collider, shellBox);
    // The collider belongs to the shell but the body to its parent, so the two fields name
    // different objects.
    EXPECT_EQ(onFloor->lastCollision.rigidbody, crate->GetComponent<RigidBody>());
    EXPECT_EQ(onCrate->lastTag, "Ground");
    // An assert, because the lines below read contacts[0].
    ASSERT_GE(onCrate->lastCollision.contactCount, 1);
    // Normals point at the receiver: up for the crate, down for the floor.
    EXPECT_NEAR(onCrate->lastCollision.contacts[0].normal.y, 1, 1e-3f);
    EXPECT_NEAR(onFloor->lastCollision.contacts[0].normal.y, -1, 1e-3f);
    EXPECT_GT(onCrate->lastCollision.impulse.y, 0);
}

TEST(Collisions, TheProjectsLayerMatrixKeepsLayersApart) {
    EngineFixture f;
    auto& masks = f.app().mutableProject().layerCollisionMasks;
    // Each layer's mask holds one bit per other layer. The pair is cleared on both sides, so the
    // matrix stays symmetric whichever layer is looked up first.
    masks[8] &= ~(1u << 9);
    masks[9] &= ~(1u << 8);
    SceneObject* floor = MakeFloor(f.scene());
    floor->setLayer(8);
    SceneObject* ghost = MakeBox(f.scene(), "Ghost", Vector3(0, 2, 0), Vector3::one, 1);
    ghost->setLayer(9);
    SceneObject* crate = MakeBox(f.scene(), "Crate", Vector3(3, 2, 0), Vector3::one, 1);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 0));
    f.RunPhysicsSteps(60);
    // Nothing stops the ghost: 60 steps are 1.2 s, a fall of about 7 from y = 2. The crate on the
    // default layer lands on the same floor, which shows that only the pair 8 and 9 is parted.
    EXPECT_LT(ghost->transform()->position().y, -1);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    // Changed at run time, from the next step on.
    Physics::IgnoreLayerCollision(0, 8);
    f.RunPhysicsSteps(30);
    EXPECT_LT(crate->transform()->position().y, 0);
}

namespace {
// Has no behaviour; it only gives Sweeper something to destroy.
class Plain : public Component {};
// Destroys the leaving collider's sibling components at once.
class Sweeper : public Component {
public:
    // Runs while the ball itself is being destroyed, so it removes components from an object whose
    // own teardown is under way.
    void OnTriggerExit(Collider& other) override {
        for (Plain* p : other.GetComponents<Plain>()) DestroyImmediate(p);
    }
};
}  // namespace

TEST(Triggers, AnExitHookMayDestroyComponentsOfTheObjectBeingDestroyed) {
    EngineFixture f;
    SceneObject* gate = MakeBox(f.scene(), "Gate", Vector3::zero, Vector3(2, 2, 2));
    gate->GetComponent<BoxCollider>()->setIsTrigger(true);
    gate->AddComponent<Sweeper>();
    auto* onGate = gate->AddComponent<PhysicsRecorder>();
    SceneObject* ball = MakeObject(f.scene(), "Ball", Vector3::zero);
    // Several of them, added ahead of the body and collider, so the ball's component list shrinks
    // by more than one entry in the middle of its teardown.
    ball->AddComponent<Plain>();
    ball->AddComponent<Plain>();
    ball->AddComponent<Plain>();
    ball->AddComponent<RigidBody>()->setUseGravity(false);
    ball->AddComponent<SphereCollider>();
    f.RunPhysicsSteps(2);
    ASSERT_EQ(onGate->enters, 1);
    Destroy(ball);
    f.RunFrame();
    EXPECT_EQ(onGate->exits, 1);
    // Only the gate's collider is left, so the ball's was unregistered in spite of the hook.
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 1);
}
