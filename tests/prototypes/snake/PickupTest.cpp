// Pickups act on the snake of the "Player" body that enters their trigger,
// once per entry, and stay in place.
#include <gtest/gtest.h>

#include "tests/prototypes/snake/SnakeRig.h"

namespace SnakeTesting {
namespace {

using Engine::Color;
using Engine::Vector3;

struct Counter {
    int count = 0;
    void Hit() { ++count; }
};

Engine::SceneObject* Trigger(Engine::Scene& scene, const char* name, const Vector3& at) {
    Engine::SceneObject* o = scene.CreateObject(name);
    o->transform()->setPosition(at);
    auto* box = o->AddComponent<Engine::BoxCollider>();
    box->setIsTrigger(true);
    return o;
}

// Moves the player's kinematic body along +Z, one physics step at a time.
void RunForward(SnakeRig& rig, float distance, float perStep = 0.1f) {
    auto* body = rig.player->GetComponent<Engine::RigidBody>();
    for (float done = 0; done < distance; done += perStep) {
        body->MovePosition(body->position() + Vector3(0, 0, perStep));
        rig.f.RunPhysicsSteps(1);
    }
}

TEST(SnakePickups, AColourPickupTintsAndATailPickupGrowsOncePerEntry) {
    SnakeRig rig(2);
    auto* A = rig.NewColor("A", Color(1, 0, 0, 1));
    Engine::Scene& scene = rig.f.scene();
    Engine::SceneObject* paint = Trigger(scene, "Paint", {0, 0.5f, 2});
    paint->SetActive(false);  // created once its fields are set, as from a file
    auto* renderer = paint->AddComponent<Engine::MeshRenderer>();
    auto* colorPiece = paint->AddComponent<Mirelle::MRColorPiece>();
    colorPiece->_colorAsset = A;
    colorPiece->_renderer = renderer;
    Counter painted, grown;
    colorPiece->_onCollected.AddListener(&painted, &Counter::Hit);
    paint->SetActive(true);
    Engine::SceneObject* grow = Trigger(scene, "Grow", {0, 0.5f, 4});
    grow->AddComponent<Mirelle::MRTailCollectable>()->_onCollected.AddListener(&grown, &Counter::Hit);
    rig.f.RunFrame();
    EXPECT_EQ(renderer->material()->GetColor(Mirelle::MRTailPiece::COLOR_BASE), A->Color());

    RunForward(rig, 6);
    EXPECT_EQ(painted.count, 1);
    EXPECT_EQ(grown.count, 1);
    EXPECT_EQ(rig.head->Color(), A);
    EXPECT_EQ(rig.snake->Tail().size(), 3u);
    EXPECT_TRUE(paint->activeSelf()) << "a pickup stays where it is";

    // Back through the tail pickup: a second entry grows again.
    auto* body = rig.player->GetComponent<Engine::RigidBody>();
    body->MovePosition({0, 0.5f, 3});
    rig.f.RunPhysicsSteps(2);
    RunForward(rig, 2);
    EXPECT_EQ(grown.count, 2);
    EXPECT_EQ(rig.snake->Tail().size(), 4u);
}

TEST(SnakePickups, BodiesNotTaggedPlayerOrWithoutASnakeAreIgnored) {
    SnakeRig rig(1);
    Counter grown;
    Trigger(rig.f.scene(), "Grow", {0, 0.5f, 2})
        ->AddComponent<Mirelle::MRTailCollectable>()
        ->_onCollected.AddListener(&grown, &Counter::Hit);
    rig.player->setTag("Untagged");
    RunForward(rig, 4);
    EXPECT_EQ(grown.count, 0);
    EXPECT_EQ(rig.snake->Tail().size(), 1u);
}

}  // namespace
}  // namespace SnakeTesting
