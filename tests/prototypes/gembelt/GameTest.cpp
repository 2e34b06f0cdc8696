// The gem belt game's own data, played headless through its buttons: gems
// ride both belts through the refineries to the sell station, each sale
// raises a label and reaches the HUD, and every gem is sold.
#include <gtest/gtest.h>

#include <string_view>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/core/Scenes.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "prototypes/gembelt/Gem.h"
#include "prototypes/gembelt/GemBeltMonitor.h"
#include "prototypes/gembelt/GemSellText.h"
#include "tests/framework/ProjectRun.h"
#include "tests/support/SourceDir.h"

namespace {

Engine::SceneObject* Find(std::string_view name) {
    for (const auto& o : Engine::Scenes::Active()->objects())
        if (o && o->name() == name) return o.get();
    return nullptr;
}

class GemBeltGame : public ::testing::Test {
protected:
    void SetUp() override {
        StrovaCli::AllTypes();
        run = FrameworkTesting::StartProject(StrovaTest::SourceDir() / "games/gembelt", log);
        ASSERT_TRUE(run.app);
        monitor = Engine::Scenes::FindFirst<Orvane::GemBeltMonitor>();
        spawner = Engine::Scenes::FindFirst<Orvane::GemSpawner>();
        sellText = Engine::Scenes::FindFirst<Orvane::GemSellText>();
        ASSERT_TRUE(monitor && spawner && sellText);
    }
    void Click(std::string_view button) {
        Engine::SceneObject* o = Find(button);
        ASSERT_NE(o, nullptr) << button;
        o->GetComponent<Engine::Button>()->Click();
    }
    std::string Label(std::string_view name) { return Find(name)->GetComponent<Engine::Text>()->text; }

    Engine::LogCapture log;
    FrameworkTesting::ProjectRun run;
    Orvane::GemBeltMonitor* monitor = nullptr;
    Orvane::GemSpawner* spawner = nullptr;
    Orvane::GemSellText* sellText = nullptr;
};

}  // namespace

TEST_F(GemBeltGame, TenGemsRideThroughTheRefineriesAndAreAllSold) {
    auto* camera = Engine::Scenes::FindFirst<Engine::Camera>();
    const float fov = camera->fieldOfView;
    int mostLabels = 0;
    // The autoplay's schedule: a gem a second, an upgrade at 5 s, two zooms.
    for (int frame = 0; frame < 60 * 60 && monitor->sold() < 10; ++frame) {
        if (frame % 60 == 0 && frame < 600) Click("New gem");
        if (frame == 300) Click("Upgrade");
        if (frame == 420 || frame == 480) Click("Zoom out");
        run.app->RunFrame();
        int busy = 0;
        for (Engine::Transform* t : Find("Sale labels")->transform()->children())
            if (t->sceneObject()->activeSelf()) ++busy;
        mostLabels = std::max(mostLabels, busy);
        ASSERT_FALSE(monitor->stuck()) << "frame " << frame;
    }
    EXPECT_EQ(monitor->sold(), 10);
    EXPECT_STREQ(monitor->outcome(), "ALL_SOLD");
    EXPECT_EQ(spawner->spawned().size(), 10u);
    // Every gem passed the first refinery; the second opened at 5 s.
    EXPECT_GE(monitor->totalValue(), 10 * 100);
    EXPECT_LE(monitor->totalValue(), 10 * 200);
    EXPECT_GT(monitor->totalValue(), 10 * 100);
    EXPECT_EQ(Label("sold-label"), "Sold 10");
    EXPECT_EQ(Label("total-label"), "Total $" + std::to_string(monitor->totalValue()));
    EXPECT_EQ(Label("last-sale").rfind("Last $", 0), 0u);
    // The labels came back to the pool: no more made than were busy at once.
    EXPECT_GT(sellText->labelsMade(), 0);
    EXPECT_EQ(sellText->labelsMade(), mostLabels);
    EXPECT_NEAR(camera->fieldOfView, fov + 12, 1e-3f);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}
