// The runner game's level from its files: built from a recipe asset, played
// through its gates by a scripted body, won, reported, and the next level
// built from the next set after a reload.
#include <cstdlib>
#include <filesystem>

#include "engine/io/Project.h"
#include "engine/ui/Button.h"
#include "framework/economy/Multiplier.h"
#include "framework/economy/Score.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelLoader.h"
#include "framework/flow/LevelRecipes.h"
#include "tests/framework/flow/FlowTestSupport.h"
#include "tests/support/SourceDir.h"

using namespace Strova;
using FlowTesting::AnalyticsOutbox;
using FlowTesting::SocialOutbox;
using Lines = std::vector<std::string>;

namespace {
using StrovaTest::SourceDir;

class RunnerLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        project = Engine::Project::Open(SourceDir() / "games/runner/project.json", errors);
        ASSERT_TRUE(project) << (errors.empty() ? "" : errors.front());
        project->MakeCurrent();
        Engine::ApplicationOptions options;
        options.seed = 11;
        options.seeded = true;
        app = std::make_unique<Engine::Application>(project->settings(), std::move(options));
        Engine::Scenes::sceneLoaded().Add(this, &RunnerLevelTest::Watch);
        ASSERT_TRUE(app->Start());
    }
    void TearDown() override {
        Engine::Scenes::sceneLoaded().Remove(this, &RunnerLevelTest::Watch);
        app.reset();
    }
    void Watch(Engine::Scene&) {
        auto* manager = ServiceContainer::Instance().GetFromScene<GameStateManager>();
        ASSERT_NE(manager, nullptr);
        states.push_back(ToString(manager->GameState()));
        manager->onChangeGameState.AddListener([this](GameState s) { states.push_back(ToString(s)); });
    }
    GameStateManager& State() { return *ServiceContainer::Instance().GetFromScene<GameStateManager>(); }
    // Runs frames until the state is reached; false after the limit.
    bool RunUntil(GameState wanted, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (State().GameState() == wanted) return true;
            app->RunFrame();
        }
        return State().GameState() == wanted;
    }
    std::string Recipe() {
        auto* recipe = dynamic_cast<Engine::DataAsset*>(Engine::Scenes::FindFirst<LevelCreator>()->CurrentLevelRecipe());
        return recipe ? recipe->name() : "none";
    }

    FlowTesting::FreshServices fresh;  // before the engine, after it at teardown
    std::unique_ptr<Engine::Project> project;
    std::unique_ptr<Engine::Application> app;
    Lines states;
};
}  // namespace

TEST_F(RunnerLevelTest, ALevelIsBuiltPlayedWonReportedAndFollowedByTheNextSet) {
    ASSERT_TRUE(RunUntil(GameState::READY));
    EXPECT_EQ(Recipe(), "Level1");
    auto gates = Engine::Scenes::FindAll<Multiplier>();
    ASSERT_EQ(gates.size(), 3u);
    EXPECT_TRUE(gates.back()->WinOnTouch());

    Engine::Scenes::FindFirst<Engine::Button>()->Click();  // the player taps to play
    ASSERT_TRUE(RunUntil(GameState::WIN));
    EXPECT_EQ(states, (Lines{"LOADING", "READY", "PLAYING", "WIN"}));

    // Every gate adds 25 and each coin 10; the last gate's points come after
    // its WIN (raise, WIN, then its event), so the stored score lacks them.
    const int counted = Engine::Scenes::FindFirst<ScoreManager>()->Current() - 25;
    EXPECT_GE(counted, 2 * 25);
    EXPECT_EQ(ServiceContainer::Instance().GetSingle<ScoreService>()->Score(), counted);
    EXPECT_EQ(fresh.prefs().GetInt("BEST"), counted);
    EXPECT_EQ(Engine::Assets::FindAll<MultiplierServiceSO>().front()->Multiplier(), 3);
    EXPECT_EQ(fresh.prefs().GetInt("LEVEL"), 2);
    const std::string score = std::to_string(counted);
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"progression start 1.0 00001", "progression complete 1.0 00001 " + score}));
    EXPECT_EQ(SocialOutbox(),
              (Lines{"activate_app", "app_event fb_mobile_level_achieved level=1 score=" + score + ".0 sum=1.0"}));

    states.clear();
    Engine::Scenes::ReloadActive();
    app->RunFrame();
    ASSERT_TRUE(RunUntil(GameState::READY));
    EXPECT_EQ(Recipe(), "Level2");
    EXPECT_EQ(states, (Lines{"LOADING", "READY"}));
    EXPECT_EQ(Engine::Scenes::FindAll<Multiplier>().size(), 5u);
    EXPECT_EQ(ServiceContainer::Instance().GetSingle<ScoreService>()->Score(), 0);  // reset with the old scene
    EXPECT_EQ(AnalyticsOutbox().back(), "progression start 1.0 00002");
}

TEST_F(RunnerLevelTest, TheLoaderFindsRecipesInTheResourcesFolderOnly) {
    Engine::LogCapture log;
    auto* loader = Engine::Assets::Create<LevelLoaderServiceSO>("Loader");
    LevelRecipeBase* level2 = loader->Load({"Level2", 2});
    EXPECT_NE(dynamic_cast<LevelRecipe*>(level2), nullptr);
    EXPECT_EQ(loader->Load({"Level2", 2}), level2);  // loaded once per run
    EXPECT_EQ(loader->Load({"Missing", 1}), nullptr);
    // A set name cannot reach outside the resources folder, nor name another kind of asset.
    EXPECT_EQ(loader->Load({"../assets/LevelService", 1}), nullptr);
    EXPECT_EQ(loader->Load({"/etc/passwd", 1}), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error) + log.Count(Engine::LogLevel::Warning), 3u);
    loader->_folder = "Elsewhere";
    EXPECT_EQ(loader->Load({"Level1", 1}), nullptr);
}
