// The character's other parts: the range entry's actor shown for the current
// level only, and the runner's speed fed to the animator after the updates.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "framework/movement/runner/RunnerDrives.h"
#include "framework/movement/runner/RunnerExecuters.h"
#include "prototypes/blaster/QXRunnerCharacterAnimatorController.h"
#include "tests/prototypes/blaster/BlasterRig.h"

namespace BlasterTesting {
namespace {

// Built without the rig, which activates its character in the constructor, because the level and
// entries must be in place before activation.
TEST(BlasterCharacter, OnlyTheCurrentRangeEntrysActorIsShown) {
    Engine::Testing::EngineFixture f;
    Engine::SceneObject* o = f.scene().CreateObject("Player");
    o->SetActive(false);
    auto* blaster = o->AddComponent<Quexa::QXColorBlaster>();
    std::vector<Engine::SceneObject*> actors;
    for (int j = 0; j < 3; ++j) {
        actors.push_back(f.scene().CreateObject("Range"));
        // Starts from the wrong state on purpose: actor 2 is visible and actor 1 hidden.
        // Activation at level 1 must therefore both show an actor and hide one.
        actors.back()->SetActive(j == 2);
        blaster->_upgradeSet.push_back({2.0f + static_cast<float>(j), actors.back()});
    }
    blaster->_level = 1;
    o->SetActive(true);
    EXPECT_FALSE(actors[0]->activeSelf());
    EXPECT_TRUE(actors[1]->activeSelf());
    EXPECT_FALSE(actors[2]->activeSelf());
    // The entries hold ranges 2, 3 and 4, so level 1 gives 3.
    EXPECT_EQ(blaster->Range(), 3.0f);
}

// The forward drive is set to speed 6 and allowed to run, and the feed component carries the
// resulting speed to the animator parameter.
TEST(BlasterCharacter, TheAnimatorGetsTheRunnersSpeedEachFrame) {
    BlasterRig rig;
    Engine::SceneObject* o = rig.f.scene().CreateObject("Runner");
    o->SetActive(false);
    o->AddComponent<Engine::RigidBody>()->setIsKinematic(true);
    // With gravity off, the forward drive is the only movement set up for this runner.
    o->AddComponent<Strova::Runner::RunnerKinematicMovementExecuter>()->_useGravity = false;
    auto* forward = o->AddComponent<Strova::Runner::ForwardKinematicMovement>();
    forward->_speed = 6;
    forward->SetCanRun(true);
    auto* animator = o->AddComponent<Engine::Animator>();
    animator->AddParameter("Run Speed", Engine::AnimatorParameterType::Float);
    auto* feed = o->AddComponent<Quexa::QXRunnerCharacterAnimatorController>();
    feed->_animator = animator;
    // Must match the name of the Float parameter added above, as the key is how the feed finds it.
    feed->_speedAnimatorKey = "Run Speed";
    o->SetActive(true);
    rig.f.RunFrames(10);
    EXPECT_NEAR(animator->GetFloat("Run Speed"), 6, 1e-3f);
}

}  // namespace
}  // namespace BlasterTesting
