// The character controller: ground, walls, slopes of steps, triggers.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;
using Engine::Testing::MakeObject;
using Engine::Testing::PhysicsRecorder;

namespace {
// Moves its controller by a fixed displacement each physics step.
class Walker : public Component {
public:
    Vector3 step;
    CollisionFlags last = CollisionFlags::None;
    void OnPhysicsStep() override { last = GetComponent<CharacterController>()->Move(step); }
};

struct Rig {
    SceneObject* body;
    CharacterController* cc;
    Walker* walker;
};

Rig MakeCharacter(Scene& s, const Vector3& at, const Vector3& step) {
    Rig r;
    r.body = MakeObject(s, "Hero", at);
    r.cc = r.body->AddComponent<CharacterController>();
    r.walker = r.body->AddComponent<Walker>();
    r.walker->step = step;
    return r;
}
}  // namespace

TEST(CharacterController, IsGroundedOnAFloor) {
    EngineFixture f;
    MakeFloor(f.scene());
    Rig r = MakeCharacter(f.scene(), Vector3(0, 3, 0), Vector3(0, -0.2f, 0));
    f.RunPhysicsSteps(5);
    EXPECT_FALSE(r.cc->isGrounded());
    f.RunPhysicsSteps(20);
    EXPECT_TRUE(r.cc->isGrounded());
    EXPECT_EQ(r.walker->last, CollisionFlags::Below);
    // Resting on the floor: capsule bottom (centre - 1) within the skin.
    EXPECT_NEAR(r.body->transform()->position().y, 1, 0.02f);
    // Walking on flat ground stays grounded.
    r.walker->step = Vector3(0.05f, -0.02f, 0);
    f.RunPhysicsSteps(10);
    EXPECT_TRUE(r.cc->isGrounded());
    EXPECT_NEAR(r.body->transform()->position().y, 1, 0.02f);
    EXPECT_NEAR(r.body->transform()->position().x, 0.5f, 1e-3f);
}

TEST(CharacterController, WalksIntoAWallAndSlidesAlongIt) {
    EngineFixture f;
    MakeFloor(f.scene());
    MakeBox(f.scene(), "Wall", Vector3(2.5f, 1, 0), Vector3(1, 2, 20));
    Rig r = MakeCharacter(f.scene(), Vector3(0, 1.01f, 0), Vector3(0.1f, -0.02f, 0.1f));
    f.RunPhysicsSteps(40);
    const Vector3 p = r.body->transform()->position();
    // Stopped by the wall face at x = 2, less the radius.
    EXPECT_LT(p.x, 1.5f);
    EXPECT_GT(p.x, 1.45f);
    // Kept going along it.
    EXPECT_NEAR(p.z, 4, 1e-3f);
    EXPECT_TRUE(HasFlag(r.walker->last, CollisionFlags::Sides));
    EXPECT_TRUE(r.cc->isGrounded());
}

// One long move through a row of walls stops at the first: past a few walls
// its tests share one walk of the broadphase, past more than that walk keeps
// each asks the broadphase itself.
TEST(CharacterController, ALongMoveStopsAtTheFirstOfManyWalls) {
    for (int walls : {8, 200}) {
        EngineFixture f;
        MakeFloor(f.scene());
        for (int i = 0; i < walls; ++i) MakeBox(f.scene(), "Wall", Vector3(2.05f + i, 1, 0), Vector3(0.1f, 2, 1));
        Rig r = MakeCharacter(f.scene(), Vector3(0, 1.01f, 0), Vector3(walls + 5.0f, -0.02f, 0));
        f.RunPhysicsSteps(1);
        // The first wall's face at x = 2, less the radius.
        EXPECT_NEAR(r.body->transform()->position().x, 1.5f, 0.01f) << walls;
        EXPECT_TRUE(HasFlag(r.walker->last, CollisionFlags::Sides)) << walls;
        EXPECT_TRUE(r.cc->isGrounded()) << walls;
    }
}

// What else sits on the controller's object or below it moves with it.
TEST(CharacterController, CarriesTheCollidersOnAndBelowItsObject) {
    EngineFixture f;
    MakeFloor(f.scene());
    Rig r = MakeCharacter(f.scene(), Vector3(0, 1.01f, 0), Vector3(0, -0.02f, 0.1f));
    auto* own = r.body->AddComponent<SphereCollider>();
    own->setIsTrigger(true);
    own->setRadius(0.2f);
    own->setCenter({0, 2, 0});
    SceneObject* child = f.scene().CreateObject("Lamp", r.body->transform());
    child->transform()->setLocalPosition({0, 3, 0});
    auto* lamp = child->AddComponent<SphereCollider>();
    lamp->setIsTrigger(true);
    lamp->setRadius(0.2f);
    f.RunPhysicsSteps(20);
    const float z = r.body->transform()->position().z;
    EXPECT_NEAR(z, 2, 1e-3f);
    for (auto [collider, y] : {std::pair{static_cast<Collider*>(own), 3.01f}, std::pair{static_cast<Collider*>(lamp), 4.01f}}) {
        std::array<Collider*, 4> found{};
        const int n = Physics::OverlapSphere(Vector3(0, y, z), 0.05f, found);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(found[0], collider);
    }
}

TEST(CharacterController, ClimbsAStepButNotAWall) {
    EngineFixture f;
    MakeFloor(f.scene());
    MakeBox(f.scene(), "Step", Vector3(2, 0.1f, 0), Vector3(1, 0.2f, 4));
    MakeBox(f.scene(), "Block", Vector3(2, 0.5f, 3), Vector3(1, 1, 1));
    Rig onStep = MakeCharacter(f.scene(), Vector3(0, 1.01f, 0), Vector3(0.05f, -0.02f, 0));
    Rig atBlock = MakeCharacter(f.scene(), Vector3(0, 1.01f, 3), Vector3(0.05f, -0.02f, 0));
    f.RunPhysicsSteps(40);
    EXPECT_NEAR(onStep.body->transform()->position().x, 2, 1e-3f);
    EXPECT_NEAR(onStep.body->transform()->position().y, 1.2f, 0.02f);
    EXPECT_LT(atBlock.body->transform()->position().x, 1.0f);
    EXPECT_NEAR(atBlock.body->transform()->position().y, 1, 0.02f);
}

TEST(CharacterController, EntersATrigger) {
    EngineFixture f;
    MakeFloor(f.scene());
    SceneObject* gate = MakeBox(f.scene(), "Gate", Vector3(0, 1, 3), Vector3(4, 2, 1));
    gate->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* onGate = gate->AddComponent<PhysicsRecorder>();
    Rig r = MakeCharacter(f.scene(), Vector3(0, 1.01f, 0), Vector3(0, -0.02f, 0.1f));
    auto* onHero = r.body->AddComponent<PhysicsRecorder>();
    f.RunPhysicsSteps(25);
    EXPECT_EQ(onGate->enters, 1);
    EXPECT_EQ(onGate->lastOther, r.cc);
    EXPECT_EQ(onHero->enters, 1);
    EXPECT_EQ(onHero->lastOther, gate->GetComponent<BoxCollider>());
    f.RunPhysicsSteps(25);
    EXPECT_EQ(onGate->exits, 1);
    // Triggers do not stop it.
    EXPECT_NEAR(r.body->transform()->position().z, 5, 1e-3f);
}
