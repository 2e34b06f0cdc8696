#pragma once
// A runner object built in code and small drives that record what the
// executers hand them.
#include <array>

#include "engine/core/DataAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "framework/movement/runner/RunnerControllers.h"
#include "framework/movement/runner/RunnerExecuters.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace RunnerTesting {

using namespace Strova::Runner;
using Engine::Quaternion;
using Engine::Vector3;

// Adds a fixed displacement and turn; remembers the last intent, the inputs
// asked about and the starting state.
class StepDrive : public Engine::Component, public IKinematicMovementDrive, public IMovementInitializer {
public:
    bool CanRun() const override { return canRun; }
    void SetCanRun(bool value) override { canRun = value; }
    bool ShouldRun(const RunnerInputMovement& input) override {
        lastAsked = input;
        return canRun;
    }
    KinematicState Tick(KinematicMovementIntent intent) override {
        ++ticks;
        last = intent;
        if (ticks <= static_cast<int>(frames.size())) frames[ticks - 1] = {intent.runnerInputMovement.frameNumber,
                                                                            Engine::Time::frameCount()};
        const KinematicState& s = intent.state;
        return {s.position + step, turn * s.rotation, s.gravity, s.velocity};
    }
    void Init(KinematicState state) override {
        ++inits;
        start = state;
    }

    bool canRun = true;
    Vector3 step;
    Quaternion turn = Quaternion::identity;
    int ticks = 0;
    int inits = 0;
    KinematicMovementIntent last;
    KinematicState start;
    RunnerInputMovement lastAsked;
    // (record's frame number, engine frame) of the first ticks.
    std::array<std::pair<uint64_t, int>, 16> frames{};
};

// Replaces the velocity it is given; remembers the last intent.
class VelocityDrive : public Engine::Component, public IPhysicMovementDrive {
public:
    bool CanRun() const override { return canRun; }
    void SetCanRun(bool value) override { canRun = value; }
    bool ShouldRun(const RunnerInputMovement&) override { return canRun; }
    PhysicState Tick(PhysicalMovementIntent intent) override {
        ++ticks;
        last = intent;
        return {intent.physicState.velocity + add, angular};
    }

    bool canRun = true;
    Vector3 add;
    Vector3 angular;
    int ticks = 0;
    PhysicalMovementIntent last;
};

class RunnerTest : public ::testing::Test {
protected:
    ~RunnerTest() override { Engine::Assets::UnloadAll(); }

    // The object stays inactive while it is built, so the executer's creation
    // sees every component; call Activate() when done.
    Engine::SceneObject* Runner(bool kinematic) {
        runner = engine.scene().CreateObject("Runner");
        runner->SetActive(false);
        body = runner->AddComponent<Engine::RigidBody>();
        body->setIsKinematic(kinematic);
        body->setUseGravity(false);
        body->setAngularDrag(0);
        return runner;
    }
    void Activate() { runner->SetActive(true); }
    static float Dt() { return Engine::Time::fixedDeltaTime(); }

    Engine::Testing::EngineFixture engine;
    Engine::SceneObject* runner = nullptr;
    Engine::RigidBody* body = nullptr;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace RunnerTesting
