// The traffic game's own data, played headless: the crossing flows, sells,
// and answers its buttons.
#include <gtest/gtest.h>

#include <string_view>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/core/Scenes.h"
#include "engine/physics/Physics.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/ui/Button.h"
#include "prototypes/traffic/JBRoads.h"
#include "prototypes/traffic/JBTollbooth.h"
#include "prototypes/traffic/JBTrafficMonitor.h"
#include "tests/framework/ProjectRun.h"
#include "tests/support/SourceDir.h"

namespace {
// Returns the first object of the active scene with exactly this name, or nullptr. Inactive
// objects are found too: the road tests look up a road that was just switched off and read its
// flag.
Engine::SceneObject* Find(std::string_view name) {
    for (const auto& o : Engine::Scenes::Active()->objects())
        if (o && o->name() == name) return o.get();
    return nullptr;
}
// Calls the button component directly, so no pointer position or hit test is involved; the pointer
// test below covers that route. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void Click(std::string_view button) {
    Engine::SceneObject* o = Find(button);
    ASSERT_NE(o, nullptr) << button;
    o->GetComponent<Engine::Button>()->Click();
}

class TrafficGame : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use monitor, manager
    // and booth without checking them for null.
    void SetUp() override {
        StrovaCli::AllTypes();
        run = FrameworkTesting::StartProject(StrovaTest::SourceDir() / "games/traffic", log);
        ASSERT_TRUE(run.app);
        monitor = Engine::Scenes::FindFirst<Jamble::JBTrafficMonitor>();
        manager = Engine::Scenes::FindFirst<Jamble::JBTrafficManager>();
        booth = Engine::Scenes::FindFirst<Jamble::JBTollbooth>();
        ASSERT_TRUE(monitor && manager && booth);
    }
    // Counts 60 frames to the second and drops any fraction of a frame: 3.5 seconds give 210
    // frames.
    void RunSeconds(float s) { run.app->Run(static_cast<int>(s * 60)); }
    // No car may vanish: each one spawned is sold or still on the road.
    void ExpectEveryCarAccountedFor() {
        EXPECT_EQ(monitor->spawned(), monitor->sold() + monitor->alive());
        EXPECT_EQ(static_cast<int>(manager->cars().size()), monitor->alive());
    }

    // Declared before run, so it is destroyed after it and still exists while the project shuts
    // down.
    Engine::LogCapture log;
    FrameworkTesting::ProjectRun run;
    Jamble::JBTrafficMonitor* monitor = nullptr;
    Jamble::JBTrafficManager* manager = nullptr;
    Jamble::JBTollbooth* booth = nullptr;
};
}  // namespace

TEST_F(TrafficGame, TheCrossingFlowsAndSellsWithTheBarrierHoldingTheEastRoad) {
    // The junction cleared the kerbs of the crossing, and only those.
    int kerbs = 0, cleared = 0;
    for (Engine::Transform* k : Find("Kerbs")->transform()->children()) {
        ++kerbs;
        if (!k->sceneObject()->activeSelf()) {
            ++cleared;
            // The larger of |x| and |z| bounds a square around the origin: a cleared kerb at x 3,
            // z 12 would fail, although its x is within 8.
            EXPECT_LT(std::max(std::abs(k->position().x), std::abs(k->position().z)), 8.0f);
        }
    }
    EXPECT_GT(cleared, 0);
    EXPECT_LT(cleared, kerbs);

    auto* barrier = Find("Barrier")->GetComponent<Engine::BoxCollider>();
    int openFrames = 0;
    // 2400 frames, or 40 seconds. They run one by one because the barrier has to be sampled after
    // each of them.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        run.app->RunFrame();
        // A disabled collider counts as an open barrier. The checks below want it open at least
        // once but for fewer than 600 of the 2400 frames.
        if (!barrier->enabled()) ++openFrames;
    }
    EXPECT_GT(openFrames, 0);
    EXPECT_LT(openFrames, 60 * 40 / 4);
    EXPECT_GT(monitor->sold(), 5);
    EXPECT_GT(monitor->paused(), 0);  // the queue at the barrier
    EXPECT_FALSE(monitor->gridlocked());
    ExpectEveryCarAccountedFor();
    // The run must be silent: each captured log line becomes a failure of its own, carrying its
    // text.
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

TEST_F(TrafficGame, TheButtonsUpgradeTheBoothSwapTheRoadsAndSpawnExtraCars) {
    RunSeconds(5);
    const int before = monitor->spawned();
    Click("Extra car");
    Click("Extra car");
    RunSeconds(1);
    // Two clicks, but only one more car is demanded, so the check holds whether or not the second
    // click yields a car of its own.
    EXPECT_GE(monitor->spawned(), before + 1);

    Click("Upgrade");
    Click("Upgrade");
    Click("Upgrade");
    // One click fewer would be enough: the third finds the booth at its last level and leaves it
    // there.
    EXPECT_EQ(booth->level(), 2);

    auto* updater = Engine::Scenes::FindFirst<Jamble::JBRoadUpdater>();
    Click("Next road");
    EXPECT_EQ(manager->levelBoost(), 1);
    EXPECT_FALSE(Find("North road")->activeSelf());
    EXPECT_TRUE(Find("North road, resurfaced")->activeSelf());
    Click("Next road");
    EXPECT_TRUE(Find("East road, resurfaced")->activeSelf());
    // Two updates have brought the updater's index round to the first group again, while the boost
    // has counted both of them.
    EXPECT_EQ(updater->current(), 0);
    EXPECT_FLOAT_EQ(manager->CurrentBoost(), 2 * manager->_speedBoost);

    RunSeconds(30);
    EXPECT_GT(monitor->sold(), 5);
    EXPECT_FALSE(monitor->gridlocked());
    ExpectEveryCarAccountedFor();
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

TEST_F(TrafficGame, ThePointerPressesTheButtonsAndADragPansTheCamera) {
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    // The run lengths below fit these numbers as frames: the first 210 cover the clicks at 60, 120
    // and 180, and the next 120 cover the drag from 240 to 260.
    script->Click(60, {135, 110})                                          // Upgrade
        .Click(120, {405, 110})                                            // Next road
        .Click(180, {675, 110})                                            // Extra car
        .PointerDown(240, {540, 1200}).PointerMove(250, {740, 1100}).PointerUp(260, {740, 1100});
    Engine::Input::SetProvider(std::move(script));
    Engine::Transform* rig = Find("Camera rig")->transform();
    const Engine::Vector3 start = rig->position();
    RunSeconds(3.5f);
    EXPECT_EQ(booth->level(), 1);
    EXPECT_EQ(manager->levelBoost(), 1);
    EXPECT_TRUE(Find("North road, resurfaced")->activeSelf());
    RunSeconds(2);
    // Dragged right and down: the target moved along +x and -z.
    EXPECT_GT(rig->position().x, start.x + 1);
    // The drag covers 200 pixels across and 100 down, hence a threshold along z that is half the
    // one along x.
    EXPECT_LT(rig->position().z, start.z - 0.5f);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}
