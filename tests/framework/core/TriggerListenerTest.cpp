// The trigger listener's tag filter, driven by the physics step.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "framework/core/TriggerListener.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Testing::EngineFixture;
using Calls = std::vector<std::string>;

namespace {

// Moves two colliders through a trigger volume and checks that only the one whose tag matches the
// listener's target raises onFire on entering and onExit on leaving. The physics steps turn the
// new positions into contacts, so each move has to be followed by steps before the calls are
// compared.
TEST(TriggerListenerTest, OnlyCollidersWithTheTargetTagFireOnEnterAndExit) {
    EngineFixture f;
    Engine::SceneObject* volume = f.scene().CreateObject("Volume");
    volume->AddComponent<Engine::BoxCollider>()->setIsTrigger(true);
    auto* listener = volume->AddComponent<TriggerListener>();
    listener->SetTargetTag("Player");
    EXPECT_EQ(listener->TargetTag(), "Player");
    Calls calls;
    listener->onFire.AddListener(
        [&calls](TriggerListenerEventPayload p) { calls.push_back("fire " + p.otherCollider->name()); });
    listener->onExit.AddListener(
        [&calls](TriggerListenerEventPayload p) { calls.push_back("exit " + p.otherCollider->name()); });

    auto mover = [&](const char* name, const char* tag) {
        Engine::SceneObject* o = f.scene().CreateObject(name);
        o->setTag(tag);
        o->transform()->setPosition({0, 0, 10});
        o->AddComponent<Engine::SphereCollider>();
        // A kinematic body is not moved by forces or gravity, so its position changes only where
        // the test sets it.
        o->AddComponent<Engine::RigidBody>()->setIsKinematic(true);
        return o;
    };
    Engine::SceneObject* player = mover("Player", "Player");
    Engine::SceneObject* rock = mover("Rock", "Untagged");
    // Lets the bodies settle outside the volume, so the later move counts as an entry.
    f.RunPhysicsSteps(2);

    for (Engine::SceneObject* o : {rock, player}) o->transform()->setPosition({0, 0, 0});
    f.RunPhysicsSteps(2);
    for (Engine::SceneObject* o : {rock, player}) o->transform()->setPosition({0, 0, 10});
    f.RunPhysicsSteps(2);
    EXPECT_EQ(calls, (Calls{"fire Player", "exit Player"}));
}

}  // namespace
