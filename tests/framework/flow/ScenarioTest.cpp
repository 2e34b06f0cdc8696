// Scenario blocks: which decoration shows, and what is announced at READY.
#include "framework/flow/LevelService.h"
#include "framework/flow/ScenarioManager.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;

namespace {
// Runs the scenario manager in one small scene and turns what it does into strings. StartScenarios
// builds the scene, Play takes it through a single level, and the onShowScenario listener adds a
// line to shown for each announcement.
class ScenarioTest : public FlowTest {
protected:
    // One decoration object per icon name, inactive as authored.
    void StartScenarios(std::vector<std::string> icons, int k) {
        if (engine_) Stop();  // before the asset: the old run unloads every asset
        levels = Engine::Assets::Create<LevelServiceSO>("Levels");
        // icons and k are captured by value, so the builder does not depend on the arguments of
        // this call.
        Start([this, icons, k](Engine::Scene& s) {
            auto* flow = s.CreateObject("Flow");
            auto* state = flow->AddComponent<GameStateManager>();
            std::vector<ScenarioManager::ScenarioSet> sets;
            for (const std::string& icon : icons) {
                auto* deco = s.CreateObject("Deco" + icon);
                deco->SetActive(false);
                sets.push_back({deco, icon});
            }
            auto* m = s.CreateObject("Scenarios")->AddComponent<ScenarioManager>();
            m->levelBetweenScenarios = k;
            m->scenarioSets = sets;
            m->gameStateManager = state;
            m->levelService = levels;
            // An announcement is kept as current icon, next icon, index and block length, such as
            // "A>B 1/3".
            m->onShowScenario.AddListener([this](const ScenarioChangeEventArgs& a) {
                shown.push_back(a.currentIcon + ">" + a.nextIcon + " " + std::to_string(a.index) + "/" +
                                std::to_string(a.levelBetweenScenarios));
            });
        });
    }
    ScenarioManager& manager() { return *Engine::Scenes::FindFirst<ScenarioManager>(); }
    GameStateManager& state() { return *services().GetFromScene<GameStateManager>(); }
    // Plays level L in the same scene: decorations reset, the manager enabled again, READY.
    std::string Play(int level) {
        // The level must be set before the manager is switched off and on, because that is when it
        // picks the decoration again.
        levels->SetCurrentLevel(level);
        std::string active;
        for (auto& set : manager().scenarioSets) set.scenario->SetActive(false);
        manager().setEnabled(false);
        manager().setEnabled(true);
        // The icons of all active decorations are joined, so two showing at once would give "AB"
        // and fail the comparison.
        for (auto& set : manager().scenarioSets)
            if (set.scenario->activeSelf()) active += set.icon;
        // Cleared here so that only announcements from this level's state changes are counted; any
        // number but one is returned as a count instead of the text.
        shown.clear();
        state().SetState(GameState::LOADING);
        state().SetState(GameState::READY);
        return active + " " + (shown.size() == 1 ? shown[0] : "announced " + std::to_string(shown.size()));
    }

    LevelServiceSO* levels = nullptr;
    std::vector<std::string> shown;
};
}  // namespace

// The decoration changes on the last level of a block, not after it: level 3 already shows B with
// index 3/3, and B stays for levels 4 and 5 until level 6 brings A back.
TEST_F(ScenarioTest, TwoSetsInBlocksOfThree) {
    StartScenarios({"A", "B"}, 3);
    const std::vector<std::string> expected = {
        "A A>B 1/3", "A A>B 2/3", "B B>A 3/3", "B B>A 1/3", "B B>A 2/3",
        "A A>B 3/3", "A A>B 1/3", "A A>B 2/3", "B B>A 3/3",
    };
    for (int level = 1; level <= 9; ++level) EXPECT_EQ(Play(level), expected[level - 1]) << "level " << level;
}

// With a single set the next icon wraps round to the same one, and blocks of one level keep the
// index at 1.
TEST_F(ScenarioTest, OneSetOfOneLevelShowsItAlways) {
    StartScenarios({"A"}, 1);
    for (int level : {1, 2, 7}) EXPECT_EQ(Play(level), "A A>A 1/1");
}

TEST_F(ScenarioTest, OnlyReadyAnnouncesAndEveryReadyDoes) {
    StartScenarios({"A", "B"}, 3);
    for (GameState s : {GameState::PLAYING, GameState::WIN, GameState::GAME_OVER, GameState::PAUSED})
        state().SetState(s);
    EXPECT_TRUE(shown.empty());
    state().SetState(GameState::READY);
    state().SetState(GameState::PLAYING);
    state().SetState(GameState::READY);
    EXPECT_EQ(shown.size(), 2u);
}

// The cases are no sets at all, a block length of zero and a negative one; each logs exactly one
// error while the scene starts.
TEST_F(ScenarioTest, EmptyOrZeroLengthBlocksFailWithAnError) {
    for (auto [icons, k] : {std::pair{std::vector<std::string>{}, 3}, std::pair{std::vector<std::string>{"A"}, 0},
                            std::pair{std::vector<std::string>{"A"}, -2}}) {
        StartScenarios(icons, k);
        EXPECT_EQ(log().Count(Engine::LogLevel::Error), 1u) << icons.size() << " sets, k " << k;
        log().Clear();
        state().SetState(GameState::READY);  // the announcement fails as well (or runs guarded)
        EXPECT_TRUE(shown.empty());
    }
}

// The block length, the set and the level service are filled in, so the absent state manager is
// the only gap.
TEST_F(ScenarioTest, WithoutAGameStateManagerItFailsOnCreation) {
    auto* levels = Engine::Assets::Create<LevelServiceSO>("Levels");
    Start([levels](Engine::Scene& s) {
        auto* m = s.CreateObject("Scenarios")->AddComponent<ScenarioManager>();
        m->levelBetweenScenarios = 1;
        m->scenarioSets = {{s.CreateObject("Deco"), "A"}};
        m->levelService = levels;
    });
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "ScenarioManager.OnCreate"));
}
