/*
 * Builds a straight track of floor, coins and one runner, and counts the coins the runner passes
 * through. The physics steps move the runner, its overlaps with coin triggers raise one shared
 * counter, and Entries reads it. Build resets that counter, so it serves one scene at a time.
 */
#include "bench/RunnerMicroScene.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace RunnerMicro {

namespace {
int gEntries = 0;

class CoinCounter final : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider&) override { ++gEntries; }
};

// Falls with gravity, runs forward at 10 m/s and starts over at the end.
class MicroRunner final : public Engine::Component {
public:
    void OnCreate() override { controller_ = GetComponent<Engine::CharacterController>(); }
    void OnPhysicsStep() override {
        const float dt = Engine::Time::fixedDeltaTime();
        // On the ground the speed stays at -1 rather than 0, so each move still presses down onto
        // the floor; in the air it builds up step by step.
        fall_ = controller_->isGrounded() ? -1.0f : fall_ - 9.81f * dt;
        controller_->Move({0, fall_ * dt, 10.0f * dt});
        const Engine::Vector3 p = transform()->position();
        // A lap is about 493 m, or 2,959 steps of 1/6 m. After 6,000 steps the runner is near z =
        // 16 on its third lap, short of the first coin at 20.
        if (p.z > 495.0f) transform()->setPosition({p.x, p.y, 2.0f});
    }

private:
    Engine::CharacterController* controller_ = nullptr;
    float fall_ = 0;
};
}  // namespace

Engine::ProjectSettings Settings() {
    Engine::ProjectSettings s;
    s.applicationId = "com.strova.bench.runnermicro";
    s.targetFrameRate = 60;
    s.physicsStepLength = 1.0f / 60.0f;
    return s;
}

void Build(Engine::Scene& scene) {
    gEntries = 0;
    for (int i = 0; i < 50; ++i) {
        Engine::SceneObject* floor = scene.CreateObject("Floor");
        // Slices meet edge to edge from z = 0 to 500, beyond the wrap point, with their tops at y
        // = 0.
        floor->transform()->setPosition({0, -0.5f, 5.0f + 10.0f * i});
        floor->AddComponent<Engine::BoxCollider>()->setSize({6, 1, 10});
    }
    for (int i = 0; i < 20; ++i) {
        Engine::SceneObject* coin = scene.CreateObject("Coin");
        // The last coin is at z = 476, so a lap passes all 20 before wrapping.
        coin->transform()->setPosition({0, 1, 20.0f + 24.0f * i});
        auto* sphere = coin->AddComponent<Engine::SphereCollider>();
        sphere->setRadius(0.5f);
        sphere->setIsTrigger(true);
        coin->AddComponent<CoinCounter>();
    }
    Engine::SceneObject* runner = scene.CreateObject("Runner");
    // Its foot 0.05 m above the floor.
    runner->transform()->setPosition({0, 0.05f, 2});
    auto* capsule = runner->AddComponent<Engine::CharacterController>();
    // Half the height, which puts the object's position at the capsule's foot.
    capsule->setCenter({0, 0.9f, 0});
    capsule->setRadius(0.4f);
    capsule->setHeight(1.8f);
    // Added after the controller because OnCreate looks that up.
    runner->AddComponent<MicroRunner>();
}

int Entries() { return gEntries; }

}  // namespace RunnerMicro
