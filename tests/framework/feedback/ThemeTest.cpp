// Colour themes: which scheme a scene gets and where its colours go.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "framework/core/ServiceContainer.h"
#include "framework/feedback/ThemeColors.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Color;
using Engine::RenderSettings;

namespace {

// Starts scenes with a theme manager and checks where a scheme's two colours end up. Start builds
// the engine and wires camera, materials and schemes, a frame lets the manager paint, and Painted
// compares the targets with these palettes. SchemeIndex is static, so it lives on across scene
// loads, which the sequential test relies on, and SetUp puts it back to 0 for each test.
const Color kPrimaries[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
const Color kSecundaries[] = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.5f, 1}};

class ThemeTest : public ::testing::Test {
protected:
    using Configure = std::function<void(ColorThemeManager&)>;

    void SetUp() override {
        ServiceContainer::ResetForTests();
        ColorThemeManager::SchemeIndex = 0;
    }
    void TearDown() override {
        // As in Start, the engine goes down first, so its scene is gone when the container is
        // reset.
        engine_.reset();
        ServiceContainer::ResetForTests();
    }

    // A scene with a camera and a theme over two materials (made once per run)
    // and three schemes; the first frame is not run yet. A running engine is
    // shut down first.
    void Start(Configure configure) {
        engine_.reset();
        ServiceContainer::ResetForTests();
        // Cleared so that the builder makes materials for the new engine and does not reuse
        // pointers from the previous one.
        ground_ = walls_ = nullptr;
        engine_ = std::make_unique<Engine::Testing::EngineFixture>(
            std::vector<std::pair<std::string, Engine::Testing::EngineFixture::Builder>>{
                {"Level", [this, configure](Engine::Scene& s) {
                     // The builder runs again on each reload. Keeping the first pair of materials
                     // means a new theme repaints the same assets, as in a game.
                     if (!ground_) {
                         ground_ = Engine::Assets::Create<Engine::Material>("Ground");
                         walls_ = Engine::Assets::Create<Engine::Material>("Walls");
                     }
                     auto* cam = s.CreateObject("Main Camera")->AddComponent<Engine::Camera>();
                     auto* theme = s.CreateObject("Theme")->AddComponent<ColorThemeManager>();
                     theme->camera = cam;
                     theme->primaries = {ground_};
                     theme->secundaries = {walls_};
                     theme->randomScheme = false;
                     for (int i = 0; i < 3; ++i) theme->schemes.push_back({kPrimaries[i], kSecundaries[i]});
                     // Runs last, so a test can override any of the defaults above before the
                     // manager starts.
                     if (configure) configure(*theme);
                 }}});
    }
    // Loads the scene again and runs its start.
    void Reload() {
        Engine::Scenes::ReloadActive();
        engine_->RunFrame();
        // The second frame does not move the scheme on: the manager picks once per load, not once
        // per frame.
        engine_->RunFrame();
    }
    // Looked up on each call, because a reload replaces the scene's components and a kept
    // reference would dangle.
    ColorThemeManager& theme() { return *Engine::Scenes::FindFirst<ColorThemeManager>(); }
    Engine::Camera& camera() { return *Engine::Scenes::FindFirst<Engine::Camera>(); }
    // Which of the three schemes is painted everywhere, or -1.
    int Painted() {
        for (int i = 0; i < 3; ++i) {
            // The targets must agree on one scheme. A scene painted only in part matches none and
            // gives -1.
            const bool all = camera().backgroundColor == kPrimaries[i] && RenderSettings::fogColor() == kPrimaries[i] &&
                             ground_->color() == kPrimaries[i] && walls_->color() == kSecundaries[i] &&
                             theme().CurrentColorScheme().primary == kPrimaries[i] &&
                             theme().CurrentColorScheme().secundary == kSecundaries[i];
            if (all) return i;
        }
        return -1;
    }

    std::unique_ptr<Engine::Testing::EngineFixture> engine_;
    Engine::Material* ground_ = nullptr;
    Engine::Material* walls_ = nullptr;
};

TEST_F(ThemeTest, SequentialSchemesWalkInOrderAcrossSceneLoads) {
    Start(nullptr);
    engine_->RunFrame();
    std::vector<int> painted{Painted()};
    for (int i = 0; i < 3; ++i) {
        Reload();
        painted.push_back(Painted());
    }
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 0}));
    // The counter is not wrapped. Four starts use 0, 1, 2 and 3, taken modulo three schemes as 0,
    // 1, 2, 0, and leave it at 4.
    EXPECT_EQ(ColorThemeManager::SchemeIndex, 4);
}

TEST_F(ThemeTest, RandomSchemesStayAmongTheSchemesAndATrialSchemeOnlyCountsAfterCreation) {
    Start([](ColorThemeManager& t) {
        t.randomScheme = true;
        t.testScheme = 1;  // dropped on creation: no editor around a run
    });
    EXPECT_EQ(theme().testScheme, -1);
    engine_->RunFrame();
    std::set<int> seen{Painted()};
    // With even picks, 31 starts miss one of the three schemes about once in 100,000 runs. A
    // partly painted scene would add -1 to the set and fail the comparison.
    for (int i = 0; i < 30; ++i) {
        Reload();
        seen.insert(Painted());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // Random picks leave the sequential counter alone.
    EXPECT_EQ(ColorThemeManager::SchemeIndex, 0);

    // Set after creation it wins over the random pick, modulo the count.
    Start([](ColorThemeManager& t) { t.randomScheme = true; });
    // 4 modulo 3 schemes is 1, the scheme expected below.
    theme().testScheme = 4;
    engine_->RunFrame();
    EXPECT_EQ(Painted(), 1);
}

TEST_F(ThemeTest, WithoutSchemesOnlyTheFogIsSetAndAMissingCameraEndsTheStart) {
    Start([](ColorThemeManager& t) {
        t.schemes.clear();
        t.enableFog = true;
        t._linearStartDistance = 12;
        t._linearEndDistance = 60;
    });
    // Read before the first frame, so it is the camera's own colour from before the manager's
    // start.
    const Color background = camera().backgroundColor;
    engine_->RunFrame();
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 12);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 60);
    EXPECT_EQ(camera().backgroundColor, background);
    EXPECT_EQ(ground_->color(), Color::white);
    // With no scheme to choose, the current one keeps its zero colours, alpha included.
    EXPECT_EQ(theme().CurrentColorScheme().primary, (Color{0, 0, 0, 0}));
    EXPECT_EQ(engine_->log().Count(Engine::LogLevel::Error), 0u);

    Start([](ColorThemeManager& t) {
        t.camera = nullptr;
        t.enableFog = true;
    });
    engine_->RunFrame();
    EXPECT_EQ(engine_->log().Count(Engine::LogLevel::Error), 1u);
    // The start ends at the missing camera, before the fog is switched on, although enableFog is
    // true.
    EXPECT_FALSE(RenderSettings::fog());
}

}  // namespace
