// The runner game as a player meets it: a tap starts the level, crates in the
// lanes end it unless the finger steers, coins and gates count, the last gate
// slows time, the win window's claim fills the wallet and "next" loads the
// next level.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/sdk/Haptics.h"
#include "engine/ui/Text.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Multiplier.h"
#include "framework/economy/Score.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelLoader.h"
#include "framework/flow/LevelRecipes.h"
#include "framework/movement/runner/RunnerDrives.h"
#include "prototypes/runner/RunnerPlayer.h"
#include "tests/framework/flow/FlowTestSupport.h"
#include "tests/prototypes/runner/RunnerGameKit.h"

using namespace Strova;
using Lines = std::vector<std::string>;
using RunnerTesting::RunnerLevel;

namespace {
Engine::SceneObject* Named(const std::string& name) {
    for (auto* t : Engine::Scenes::FindAll<Engine::Transform>(true))
        if (t->sceneObject()->name() == name) return t->sceneObject();
    return nullptr;
}
bool Shown(const std::string& window) { return Named(window)->activeInHierarchy(); }
std::string TextOf(const std::string& name) { return Named(name)->GetComponent<Engine::Text>()->text; }
Engine::RigidBody& RunnerBody() { return *Named("Runner")->GetComponent<Engine::RigidBody>(); }
int Count(Engine::HapticPattern p) {
    auto& played = dynamic_cast<Engine::LocalHaptics&>(Engine::Sdk::Haptics()).played();
    return static_cast<int>(std::count(played.begin(), played.end(), p));
}
template <class T>
T& Asset() {
    return *Engine::Assets::FindAll<T>().front();
}
}  // namespace

TEST_F(RunnerLevel, ARunnerThatIsNotSteeredHitsTheFirstCrateAndTheLevelStays) {
    ASSERT_TRUE(RunUntil(GameState::READY));
    EXPECT_TRUE(Shown("Ready Window"));
    EXPECT_EQ(TextOf("Level"), "Level 1");
    // The forward drive is the motor the level's speed progression raises:
    // 12 m/s authored, 30 m/s at level 30.
    EXPECT_FLOAT_EQ(Named("Runner")->GetComponent<Runner::ForwardKinematicMovement>()->MaxVelocity(), 12.6f);
    RunFrames(20);
    EXPECT_FLOAT_EQ(RunnerBody().position().z, 0.0f) << "nothing moves before the tap";

    Tap("Ready Window");
    ASSERT_TRUE(RunUntil(GameState::PLAYING, 5));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_FALSE(Shown("Ready Window"));
    ASSERT_TRUE(RunUntil(GameState::GAME_OVER, 600));
    const float z = RunnerBody().position().z;
    EXPECT_GT(z, 22.0f);  // the first crate, in the middle lane at 24 m
    EXPECT_LT(z, 24.0f);
    EXPECT_TRUE(Shown("Game Over Window"));
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_EQ(Count(Engine::HapticPattern::Failure), 1);

    // The drives stop, and the body stays inside the crate: one death only.
    RunFrames(60);
    EXPECT_FLOAT_EQ(RunnerBody().position().z, z);
    Named("Runner")->GetComponent<::RunnerGame::RunnerPlayer>()->Die();
    EXPECT_EQ(Count(Engine::HapticPattern::Failure), 1);
    EXPECT_EQ(prefs().GetInt("LEVEL", 1), 1);
    EXPECT_EQ(FlowTesting::AnalyticsOutbox(), (Lines{"progression start 1.0 00001", "progression fail 1.0 00001"}));

    Tap("Retry Button");
    ASSERT_TRUE(RunUntil(GameState::READY, 10));
    EXPECT_FLOAT_EQ(RunnerBody().position().z, 0.0f);
    EXPECT_EQ(TextOf("Level"), "Level 1");
}

TEST_F(RunnerLevel, SteeringByTheCuesWinsAtTheLastGateAndTheClaimFillsTheWallet) {
    ASSERT_TRUE(RunUntil(GameState::READY));
    auto gates = Engine::Scenes::FindAll<Multiplier>();
    ASSERT_EQ(gates.size(), 3u);  // Level1: one required and two random end slices
    const float lastGate = gates.back()->transform()->position().z;
    const float gateBefore = gates[1]->transform()->position().z;
    float slowedAt = -1;
    each_ = [&] {
        if (slowedAt < 0 && Engine::Time::timeScale() < 1) slowedAt = RunnerBody().position().z;
    };
    Steer(true);
    Tap("Ready Window");
    ASSERT_TRUE(RunUntil(GameState::WIN));
    EXPECT_TRUE(Shown("Win Window"));
    // Slow motion starts at the sensor in front of the winning gate only.
    EXPECT_GT(slowedAt, gateBefore);
    EXPECT_LT(slowedAt, lastGate);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.3f);

    const int coins = Asset<CoinServiceSO>().Coins();
    EXPECT_GE(coins, 20);
    EXPECT_EQ(Asset<MultiplierServiceSO>().Multiplier(), 3);
    EXPECT_EQ(TextOf("Coins"), std::to_string(coins));  // the HUD's live count
    EXPECT_EQ(prefs().GetInt("LEVEL", 1), 2);
    // Coins 10 each and 25 for each gate before the winning one.
    const int score = ServiceContainer::Instance().GetSingle<ScoreService>()->Score();
    EXPECT_EQ(score, coins * 10 + 2 * 25);
    EXPECT_EQ(FlowTesting::AnalyticsOutbox(),
              (Lines{"progression start 1.0 00001", "progression complete 1.0 00001 " + std::to_string(score)}));
    EXPECT_GE(Count(Engine::HapticPattern::Light), coins);
    EXPECT_EQ(Count(Engine::HapticPattern::Success), 1);

    // Time comes back to normal on its own; the claim pays coins x multiplier once.
    RunFrames(90);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(Shown("Next Button"));
    Tap("Claim Button");
    Tap("Claim Button");
    RunFrames(5);
    EXPECT_EQ(Asset<CurrencyServiceSO>().CurrentValue(), coins * 3);
    EXPECT_EQ(prefs().GetInt("_CURRENCY_"), coins * 3);
    EXPECT_TRUE(Shown("Next Button"));

    Tap("Next Button");
    ASSERT_TRUE(RunUntil(GameState::READY, 10));
    EXPECT_EQ(TextOf("Level"), "Level 2");
    EXPECT_EQ(Engine::Scenes::FindAll<Multiplier>().size(), 5u);
    EXPECT_EQ(Asset<CoinServiceSO>().Coins(), 0);
    EXPECT_EQ(FlowTesting::AnalyticsOutbox().back(), "progression start 1.0 00002");
}

TEST_F(RunnerLevel, AReloadDuringSlowMotionStartsTheNextSceneAtNormalSpeed) {
    ASSERT_TRUE(RunUntil(GameState::READY));
    Steer(true);
    Tap("Ready Window");
    ASSERT_TRUE(RunUntil([] { return Engine::Time::timeScale() < 1; }));
    Engine::Scenes::ReloadActive();
    ASSERT_TRUE(RunUntil(GameState::READY, 10));
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(RunnerLevel, TheLoaderFindsRecipesInTheResourcesFolderOnly) {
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
