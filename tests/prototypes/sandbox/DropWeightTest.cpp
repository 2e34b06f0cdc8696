// Dropping weights by clicks: what a click on "NoDrop" does, the 0.25 s
// spacing, where a weight appears, and what the GUI draws before and after.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/core/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Gui.h"
#include "prototypes/sandbox/DropWeight.h"
#include "prototypes/sandbox/SandboxStats.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using Sandbox::DropWeight;

// Sets up a camera looking at a wall that takes weights and a ground tagged "NoDrop", with a
// dropper that has two weights to choose from. Tests name world points, turn them into screen
// positions with the camera, and feed them as scripted clicks; the results are read from the
// dropper, its children and the GUI's draw list.
class Drops : public ::testing::Test {
protected:
    Drops() : light("Light"), heavy("Heavy") {
        StrovaCli::AllTypes();
        for (Engine::Template* t : {&light, &heavy}) {
            t->root()->AddComponent<Engine::BoxCollider>();
            // Without gravity a weight stays where it appeared, so its position can still be
            // compared after the frame of the drop.
            t->root()->AddComponent<Engine::RigidBody>()->setUseGravity(false);
        }
        // Only the heavy weight is turned, so a dropped weight's rotation tells which of the two
        // it came from.
        heavy.root()->transform()->setEulerAngles(Vector3(0, 45, 0));
        SceneObject* cam = f.scene().CreateObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform()->setPosition(Vector3(0, 1, -10));
        camera = cam->AddComponent<Engine::Camera>();
        // With a depth of 0.2 around z = 0 the face towards the camera is at z = -0.1. The ground
        // below is 1 high around y = -0.5, so its top is at y = 0.
        Box("Wall", Vector3(0, 1, 0), Vector3(4, 2, 0.2f), "Untagged");
        Box("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40), "NoDrop");
        dropper = f.scene().CreateObject("Dropper")->AddComponent<DropWeight>();
        // The two lists go together by index: the row chosen among the captions is the index of
        // the weight that is dropped.
        dropper->dropObject = {&light, &heavy};
        dropper->selectionText = {"Light", "Heavy"};
    }
    void Box(const std::string& name, Vector3 at, Vector3 size, const std::string& tag) {
        SceneObject* o = f.scene().CreateObject(name);
        o->setTag(tag);
        o->transform()->setPosition(at);
        o->AddComponent<Engine::BoxCollider>()->setSize(size);
    }
    // Projects a world point to the screen and drops the depth, so that a click there casts its
    // ray back through the point.
    Vector2 Seen(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Frames are 1/60 s; a click at frame k goes down and up in frame k.
    void Play(const std::vector<std::pair<int, Vector3>>& clicks, int frames) {
        auto script = std::make_unique<Engine::ScriptedInputProvider>();
        for (const auto& [frame, at] : clicks) script->Click(frame, Seen(at));
        Engine::Input::SetProvider(std::move(script));
        f.RunFrames(frames);
    }
    // Compares whole texts, so a caption that merely contains the text does not count.
    static bool Drew(const char* text) {
        for (const auto& c : Engine::Gui::drawList())
            if (c.text == text) return true;
        return false;
    }

    Engine::Testing::EngineFixture f;
    Engine::Template light, heavy;
    Engine::Camera* camera = nullptr;
    DropWeight* dropper = nullptr;
    const Vector3 wallPoint{0.5f, 1.2f, -0.1f};
    const Vector3 groundPoint{0, 0, -3};
};

// One script of clicks and the number of weights it must leave. The suite names its cases by
// index, so reordering the list renames the tests.
struct ClickCase {
    const char* what;
    std::vector<std::pair<int, Vector3>> clicks;
    int weights;
};

class Clicks : public Drops, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, DropAtMostOneWeightPerQuarterSecondAndNoneOnNoDrop) {
    const ClickCase& c = GetParam();
    // The 60 frames are one second, which covers the latest click of the cases, at frame 48.
    Play(c.clicks, 60);
    EXPECT_EQ(dropper->weightCount(), c.weights);
    EXPECT_EQ(dropper->transform()->childCount(), c.weights);
    // The help stays up exactly as long as nothing has been dropped, so refused clicks must leave
    // it on.
    EXPECT_EQ(dropper->displayHelp(), c.weights == 0);
    EXPECT_EQ(Drew("Click on a surface to drop a weight"), c.weights == 0);
}

// These stand outside the fixture because the suite's values are built without one. At 60 frames a
// second the 0.25 s spacing is 15 frames: a click at frame 5 is too early, 30 and 40 are 10 frames
// apart and give one weight, 30 and 48 are 18 apart and give two. The last case shows that a
// refused click on the ground does not start the spacing.
const Vector3 kWall{0.5f, 1.2f, -0.1f}, kWall2{-1, 1.5f, -0.1f}, kGround{0, 0, -3};
INSTANTIATE_TEST_SUITE_P(Sandbox, Clicks,
                         ::testing::Values(ClickCase{"on NoDrop ground", {{30, kGround}}, 0},
                                           ClickCase{"within the first 0.25 s", {{5, kWall}}, 0},
                                           ClickCase{"twice within 0.25 s", {{30, kWall}, {40, kWall2}}, 1},
                                           ClickCase{"twice 0.3 s apart", {{30, kWall}, {48, kWall2}}, 2},
                                           ClickCase{"ground, then wall at once", {{30, kGround}, {31, kWall}}, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Drops, AWeightAppearsAboveTheHitPointWithItsOwnRotation) {
    dropper->dropHeight = 4;
    // Choose the second weight through the grid: row 2 of (10, 40, 140, 40).
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    // Screen y counts from the bottom and the GUI's from the top, so height - 70 is GUI y 70. The
    // grid's 40 units hold two rows of 20, which puts the second row at 60 to 80 with 70 in its
    // middle. Frame 2 is also within the first 0.25 s, so this click chooses without dropping.
    script->Click(2, Vector2(80, static_cast<float>(Engine::Screen::height()) - 70));
    script->Click(30, Seen(wallPoint));
    Engine::Input::SetProvider(std::move(script));
    f.RunFrames(31);
    ASSERT_EQ(dropper->selWeight(), 1);
    ASSERT_EQ(dropper->transform()->childCount(), 1);
    const Engine::Transform* w = dropper->transform()->GetChild(0);
    // The ray hits the wall's front face (z = -0.1).
    EXPECT_LT(Vector3::Distance(w->position(), Vector3(wallPoint.x, wallPoint.y + 4, -0.1f)), 1e-3f);
    // The 45 degrees come from the heavy template, so this also confirms that the second weight
    // was used.
    EXPECT_NEAR(w->eulerAngles().y, 45, 0.01f);
}

TEST_F(Drops, ResetIsDrawnOnlyAfterTheFirstDrop) {
    Play({}, 20);
    EXPECT_FALSE(Drew("RESET"));
    EXPECT_TRUE(Drew("Select the weight type above then"));
    // The grid, one row per caption, from (10, 40).
    const auto list = Engine::Gui::drawList();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].text, "Light");
    // The second row starts at 40 + 40 / 2 = 60.
    EXPECT_EQ(list[1].rect.y, 60);
    const float W = static_cast<float>(Engine::Screen::width() / 2 - 100);
    bool helpAt = false;
    for (const auto& c : list)
        if (c.text == "Click on a surface to drop a weight")
            helpAt = c.rect.x == W && c.rect.y == static_cast<float>(Engine::Screen::height() - 30);
    EXPECT_TRUE(helpAt);

    Play({{30, wallPoint}}, 32);
    EXPECT_TRUE(Drew("RESET"));
    EXPECT_FALSE(Drew("Select the weight type above then"));
    EXPECT_TRUE(Sandbox::GuiDrewButton("RESET"));
}

}  // namespace

namespace {

// More captions than weights: choosing the extra one and clicking ends that
// update with an error naming the choice, and drops nothing.
TEST_F(Drops, AChoiceWithoutAWeightIsAnErrorNotAStrayRead) {
    // Two captions remain but one weight, so the second row can be chosen while index 1 is already
    // past the end of the weights.
    dropper->dropObject = {&light};
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->Click(2, Vector2(80, static_cast<float>(Engine::Screen::height()) - 70));
    script->Click(30, Seen(wallPoint));
    Engine::Input::SetProvider(std::move(script));
    f.RunFrames(40);
    EXPECT_EQ(dropper->selWeight(), 1);
    EXPECT_EQ(dropper->weightCount(), 0);
    EXPECT_EQ(dropper->transform()->childCount(), 0);
    // The message gives the chosen index, 1, and then the number of weights, 1.
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "DropWeight: no weight 1 of 1"));
}

}  // namespace
