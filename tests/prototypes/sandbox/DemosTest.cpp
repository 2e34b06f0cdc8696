// The bus's triggers and flag, the model viewer's sliders, the dust trigger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Slider.h"
#include "prototypes/sandbox/Demos.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::Animator;
using Engine::AnimatorChange;
using Engine::Vector3;
using namespace Sandbox;

// Each test builds its few objects by hand in the fixture's scene and wires them to the component
// under test, so no project file is needed. The fixture's member is constructed before the
// constructor's body calls AllTypes.
class Demos : public ::testing::Test {
protected:
    Demos() { StrovaCli::AllTypes(); }
    Engine::Testing::EngineFixture f;
};

TEST_F(Demos, OpenFiresOnEveryAnimatorInOrderAndAlwaysFlips) {
    BusControl* bus = f.scene().CreateObject("Bus")->AddComponent<BusControl>();
    std::vector<std::string> fired;  // "<animator>:<trigger>"
    const char* names[] = {"Door1", "Door2", "StopSign1", "StopSign3"};
    // Pointers to the four fields, in the same order as the names, let the loop store animator i
    // in the field that belongs to name i.
    Engine::Ref<Animator>* slots[] = {&bus->Door1, &bus->Door2, &bus->StopSign1, &bus->StopSign3};
    for (int i = 0; i < 4; ++i) {
        auto* a = f.scene().CreateObject(names[i])->AddComponent<Animator>();
        a->AddState("Closed");
        a->AddState("Opened");
        a->AddParameter("Open", Engine::AnimatorParameterType::Trigger);
        a->AddParameter("Close", Engine::AnimatorParameterType::Trigger);
        a->AddTransition({"", "Opened", {{Engine::AnimatorConditionMode::If, "Open"}}});
        a->AddTransition({"", "Closed", {{Engine::AnimatorConditionMode::If, "Close"}}});
        std::string name = names[i];
        // The name is captured by value because it ends with each pass of the loop; the list is
        // captured by reference so that all four animators append to one sequence, which is what
        // shows their order.
        a->changed.Add([&fired, name](const AnimatorChange& c) {
            // Other kinds of change, if reported, are left out, so the list holds triggers alone.
            if (c.kind != AnimatorChange::Kind::TriggerSet) return;
            fired.push_back(name + ":" + (c.hash == Animator::StringToHash("Open") ? "Open" : "Close"));
        });
        *slots[i] = a;
    }
    // A frame between the calls lets the doors take the first trigger.
    bus->Open(true);
    f.RunFrame();
    bus->Open(true);
    f.RunFrame();
    // Two calls with true leave the mark closed: it flips on each call, false to true to false,
    // whatever the argument says. The argument picks the trigger, which is why both rounds below
    // are Open and the doors stand opened.
    EXPECT_FALSE(bus->isOpen());
    EXPECT_EQ(bus->Door2->currentStateName(), "Opened");
    EXPECT_EQ(fired, (std::vector<std::string>{"Door1:Open", "Door2:Open", "StopSign1:Open", "StopSign3:Open",
                                               "Door1:Open", "Door2:Open", "StopSign1:Open", "StopSign3:Open"}));
    fired.clear();
    bus->ToggleDoor();  // marked closed, so it opens (the doors already are)
    EXPECT_TRUE(bus->isOpen());
    bus->ToggleDoor();
    f.RunFrame();
    EXPECT_FALSE(bus->isOpen());
    // Only the second toggle's triggers appear. The first one flipped the mark but added no entry
    // to the list.
    EXPECT_EQ(fired, (std::vector<std::string>{"Door1:Close", "Door2:Close", "StopSign1:Close", "StopSign3:Close"}));
    EXPECT_EQ(bus->StopSign3->currentStateName(), "Closed");
}

// Door1 is set and Door2 is left empty, so the call fails partway through the animators. The mark
// stays closed, which shows that it is flipped only after the triggers have been fired.
TEST_F(Demos, OpenWithAMissingAnimatorStopsAtIt) {
    BusControl* bus = f.scene().CreateObject("Bus")->AddComponent<BusControl>();
    bus->Door1 = f.scene().CreateObject("Door1")->AddComponent<Animator>();
    EXPECT_THROW(bus->Open(true), Engine::MissingReferenceError);
    EXPECT_FALSE(bus->isOpen());
}

TEST_F(Demos, SlidersTurnAndZoomTheModel) {
    auto* gm = f.scene().CreateObject("Manager")->AddComponent<GameManager>();
    gm->asset = f.scene().CreateObject("Model");
    gm->cam = f.scene().CreateObject("Camera")->AddComponent<Engine::Camera>();
    gm->rotate = f.scene().CreateObject("Rotate")->AddComponent<Engine::Slider>();
    gm->zoom = f.scene().CreateObject("Zoom")->AddComponent<Engine::Slider>();
    gm->zoom->setMaxValue(10);
    gm->zoom->setMinValue(1);
    // A quarter of the slider's travel is a quarter turn: 0.25 * 360 = 90 degrees about y. The
    // zoom value is used as it is, so 7 becomes the orthographic size.
    gm->rotate->setValue(0.25f);
    gm->zoom->setValue(7);
    f.RunFrame();
    EXPECT_NEAR(gm->asset->transform()->eulerAngles().y, 90, 0.01f);
    EXPECT_FLOAT_EQ(gm->cam->orthographicSize, 7);
}

TEST_F(Demos, PlayParticleSystemPlaysTheDust) {
    auto* ps = f.scene().CreateObject("Trigger")->AddComponent<PSControl>();
    auto* dust = f.scene().CreateObject("Dust")->AddComponent<Engine::ParticleEffect>();
    dust->playOnEnable = false;
    // The effect is stopped by hand as well, because playOnEnable is changed only after the
    // component was added. The check before the call then proves that it is the call that starts
    // the dust.
    dust->Stop();
    ps->dustParticleSystem = dust;
    ASSERT_FALSE(dust->isPlaying());
    ps->PlayParticleSystem();
    EXPECT_TRUE(dust->isPlaying());
}

}  // namespace
