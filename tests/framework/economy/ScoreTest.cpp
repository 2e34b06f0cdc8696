// Running score, final and best score, the two multipliers, gates, top speed.
#include <climits>

#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Multiplier.h"
#include "framework/economy/Score.h"
#include "framework/economy/VelocityProgressionManager.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelService.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;

namespace {
// Checks how points become a final score, and how gates and level loads change the factor that
// scales it. The scoring tests run a small scene, add points through its ScoreManager and drive
// GameStateManager by hand; on WIN the scaled total moves into ScoreService, and the stored BEST
// entry rises if it is beaten. The gate tests let physics carry a tagged body through trigger
// boxes that share one multiplier asset. The accessors look their object up again on each call, so
// they follow a restarted scene, but they dereference the result unchecked and need a running
// scene that holds the component.
class ScoreTest : public FlowTest {
protected:
    void StartScoring() {
        Start([](Engine::Scene& s) {
            auto* o = s.CreateObject("Flow");
            o->AddComponent<GameStateManager>();
            o->AddComponent<ScoreManager>();
        });
        engine().RunFrame();  // ScoreManager subscribes on start
    }
    ScoreManager& score() { return *services().GetFromScene<ScoreManager>(); }
    GameStateManager& state() { return *services().GetFromScene<GameStateManager>(); }
    ScoreService& final() { return *services().GetSingle<ScoreService>(); }
};
}  // namespace

TEST_F(ScoreTest, AddAcceptsZeroAndIgnoresNegativePoints) {
    StartScoring();
    std::vector<int> changes;
    score().onChange.AddListener([&changes](int v) { changes.push_back(v); });
    score().Add(5);
    score().Add(0);
    score().Add(-3);
    // Listeners get the running score, not the points added: Add(0) reports 5 a second time, while
    // Add(-3) raises no event at all.
    EXPECT_EQ(changes, (std::vector<int>{5, 5}));
    EXPECT_EQ(score().Current(), 5);
}

TEST_F(ScoreTest, RunningScoreSaturatesInsteadOfWrapping) {
    StartScoring();
    // One below the limit, so adding 5 would pass INT_MAX by 4 and has to be clamped.
    score().Add(INT_MAX - 1);
    score().Add(5);
    EXPECT_EQ(score().Current(), INT_MAX);
    services().GetSingle<MultiplierService>()->SetMultiplier(3);
    // The scaled total needs its own clamp, since three times INT_MAX does not fit in an int
    // either.
    EXPECT_EQ(score().Total(), INT_MAX);
}

TEST_F(ScoreTest, WinStoresTheFinalScoreAndRaisesTheBestOnlyWhenStrictlyGreater) {
    struct Case {
        int storedBest;  // -1: no entry
        int expectedBest;
    };
    // With 120 points scored, no entry and 119 are replaced, a tie at 120 keeps its value, and 121
    // stands.
    for (Case c : {Case{-1, 120}, Case{119, 120}, Case{120, 120}, Case{121, 121}}) {
        SCOPED_TRACE(c.storedBest);
        // Preferences outlast Stop, so each case has to write or delete the entry itself before
        // the scene starts.
        if (c.storedBest < 0) fresh_.prefs().DeleteKey("BEST");
        else fresh_.prefs().SetInt("BEST", c.storedBest);
        StartScoring();
        // A missing entry reads as a best score of 0.
        EXPECT_EQ(score().Best(), c.storedBest < 0 ? 0 : c.storedBest);
        score().Add(120);
        state().SetState(GameState::PLAYING);
        // Entering PLAYING stores nothing; the final score waits for WIN.
        EXPECT_EQ(final().Score(), 0);
        state().SetState(GameState::WIN);
        EXPECT_EQ(final().Score(), 120);
        // The default of -7 matches no expected value, so a missing entry cannot pass for a stored
        // one.
        EXPECT_EQ(fresh_.prefs().GetInt("BEST", -7), c.expectedBest);
        // Only the engine is destroyed here. The services have to live on until Stop, because
        // final() is read once more after the scene has died.
        engine_.reset();
        // The scene's ScoreManager resets the final score when it dies; the best stays.
        EXPECT_EQ(final().Score(), 0);
        EXPECT_EQ(fresh_.prefs().GetInt("BEST"), c.expectedBest);
        Stop();
    }
}

TEST_F(ScoreTest, TheFinalScoreIsScaledByTheMultiplierServiceAndALossStoresNothing) {
    StartScoring();
    services().GetSingle<MultiplierService>()->SetMultiplier(3);
    score().Add(40);
    // 40 points times 3 gives 120, while the running score itself stays unscaled.
    EXPECT_EQ(score().Total(), 120);
    state().SetState(GameState::GAME_OVER);
    EXPECT_EQ(final().Score(), 0);
    EXPECT_FALSE(fresh_.prefs().HasKey("BEST"));
    // Going on to WIN in the same run shows that the loss left the running score in place: the
    // same 120 is stored now.
    state().SetState(GameState::WIN);
    EXPECT_EQ(final().Score(), 120);
}

TEST_F(ScoreTest, AddScoreActionForwardsOnlyWhenTheSceneHasAScoreManager) {
    Start([](Engine::Scene& s) {
        auto* o = s.CreateObject("Flow");
        o->AddComponent<ScoreManager>();
        o->AddComponent<AddScoreAction>();
    });
    engine().RunFrame();
    auto* action = engine().scene().objects()[0]->GetComponent<AddScoreAction>();
    action->Add(7);
    EXPECT_EQ(score().Current(), 7);

    // The second scene has no ScoreManager, so the action finds nothing to forward to and must
    // drop the points without logging an error.
    Start([](Engine::Scene& s) { s.CreateObject("Flow")->AddComponent<AddScoreAction>(); });
    engine().RunFrame();
    engine().scene().objects()[0]->GetComponent<AddScoreAction>()->Add(7);
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(ScoreTest, TheMultiplierAssetOnlyRises) {
    // 3 then 2 stays at 3, 2 then 3 climbs to 3, and 0 then -4 never gets below the starting value
    // of 1.
    for (auto order : {std::vector<int>{3, 2}, std::vector<int>{2, 3}, std::vector<int>{0, -4}}) {
        MultiplierServiceSO asset;
        for (int v : order) asset.SetMultiplier(v);
        EXPECT_EQ(asset.Multiplier(), std::max(1, std::max(order[0], order[1])));
    }
}

TEST_F(ScoreTest, EachLevelStartsFromTheAuthoredMultiplierAndNoCoins) {
    Start(nullptr);
    auto* multiplier = Engine::Assets::Create<MultiplierServiceSO>("Gates");
    auto* authored = Engine::Assets::Create<MultiplierServiceSO>("Authored");
    authored->multiplier = 2;
    // As a file load does it: fields first, then enabling.
    authored->OnDisable();
    // Enabling again is what makes the asset take the 2 as its authored value; the reload below
    // returns to it.
    authored->OnEnable();
    auto* coins = Engine::Assets::Create<CoinServiceSO>("Coins");
    // All three values are moved away from their starting points, so the reload has something to
    // undo: 5 back to 1, 4 back to 2, 30 back to 0.
    multiplier->SetMultiplier(5);
    authored->SetMultiplier(4);
    coins->SetCoins(30);
    Reload();
    EXPECT_EQ(multiplier->Multiplier(), 1);
    EXPECT_EQ(authored->Multiplier(), 2);
    EXPECT_EQ(coins->Coins(), 0);
    // Within a level nothing changes them.
    multiplier->SetMultiplier(3);
    coins->SetCoins(7);
    engine().RunFrames(3);
    EXPECT_EQ(multiplier->Multiplier(), 3);
    EXPECT_EQ(coins->Coins(), 7);
}

namespace {
// A kinematic body tagged Player, moved forward each physics step.
class Pusher : public Engine::Component {
public:
    // Moving in the physics step ties the distance to the step count: at 20 units a second and
    // 0.02 s a step, the body advances 0.4 units each time.
    void OnPhysicsStep() override {
        auto* body = GetComponent<Engine::RigidBody>();
        body->MovePosition(body->position() + Engine::Vector3(0, 0, speed * Engine::Time::deltaTime()));
    }
    float speed = 20.0f;
};

// Builds a trigger box at the given depth with a world-space label as its child. The fields are
// filled in after AddComponent, so they must be complete before the first frame, which writes the
// label.
Engine::SceneObject* Gate(Engine::Scene& s, float z, int factor, bool wins, MultiplierServiceSO* asset,
                          const std::string& tag = "Player") {
    auto* o = s.CreateObject("Gate" + std::to_string(factor));
    o->transform()->setPosition({0, 0, z});
    o->AddComponent<Engine::BoxCollider>()->setIsTrigger(true);
    auto* text = s.CreateObject("Label", o->transform())->AddComponent<Engine::Text>();
    text->worldSpace = true;
    auto* m = o->AddComponent<Multiplier>();
    m->_multiplierService = asset;
    m->multipler = factor;
    m->winOnTouch = wins;
    m->multiplierText = text;
    m->_targetTag = tag;
    return o;
}

// Kinematic and without gravity, so Pusher alone moves the body, straight along z through the
// gates. Pusher fetches the RigidBody from its own object and uses it unchecked, so both belong
// together.
Engine::SceneObject* Runner(Engine::Scene& s, const std::string& tag) {
    auto* o = s.CreateObject("Runner");
    o->setTag(tag);
    auto* body = o->AddComponent<Engine::RigidBody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    o->AddComponent<Engine::BoxCollider>();
    o->AddComponent<Pusher>();
    return o;
}
}  // namespace

TEST_F(ScoreTest, GatesRaiseTheAssetAndTheLastOneWinsAfterTheRaise) {
    auto* asset = Engine::Assets::Create<MultiplierServiceSO>("Multiplier");
    std::vector<std::string> seen;
    Start([&](Engine::Scene& s) {
        auto* flow = s.CreateObject("Flow");
        auto* manager = flow->AddComponent<GameStateManager>();
        // Each entry pairs the new state with the multiplier at that very moment, which is how the
        // test can tell that the raise comes before the win.
        manager->onChangeGameState.AddListener([&seen, asset](GameState st) {
            seen.push_back(std::string(ToString(st)) + " at x" + std::to_string(asset->Multiplier()));
        });
        Gate(s, 5, 3, false, asset);
        Gate(s, 10, 2, false, asset);
        Gate(s, 15, 4, true, asset);
        Runner(s, "Player");
    });
    // The asset's value as each gate is passed: the x2 gate must not lower it.
    std::vector<int> raised;
    // The listeners are attached before any frame or physics step is run below, so no gate can be
    // passed unheard.
    for (auto* m : Engine::Scenes::FindAll<Multiplier>())
        m->_onExecute.AddListener([&raised, asset] { raised.push_back(asset->Multiplier()); });
    engine().RunFrame();
    for (auto* m : Engine::Scenes::FindAll<Multiplier>())
        EXPECT_EQ(m->multiplierText->text, std::to_string(m->Value()) + "x");
    engine().RunPhysicsSteps(60);  // 1.2 s at 20 m/s: through all three gates
    EXPECT_EQ(asset->Multiplier(), 4);
    // The gates are met in z order: 3 raises the asset to 3, 2 leaves it at 3, and 4 raises it to
    // 4.
    EXPECT_EQ(raised, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(seen, (std::vector<std::string>{"WIN at x4"}));
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(ScoreTest, AGateIgnoresOtherTags) {
    auto* asset = Engine::Assets::Create<MultiplierServiceSO>("Multiplier");
    Start([&](Engine::Scene& s) {
        s.CreateObject("Flow")->AddComponent<GameStateManager>();
        // The gate is set to win on touch, so a wrongly accepted tag would show up in the
        // multiplier, the event count and the game state alike.
        Gate(s, 5, 3, true, asset);
        Runner(s, "Untagged");
    });
    int executed = 0;
    Engine::Scenes::FindFirst<Multiplier>()->_onExecute.AddListener([&executed] { ++executed; });
    // 30 steps of 0.4 units cover 12, well past the gate at 5.
    engine().RunPhysicsSteps(30);
    EXPECT_EQ(asset->Multiplier(), 1);
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(services().GetFromScene<GameStateManager>()->GameState(), GameState::LOADING);
}

namespace {
// A bare IMotor that only holds the limit, so the test can read back what the progression wrote.
// It begins at 10, the speed expected at level 0.
class Motor : public Engine::Component, public IMotor {
public:
    float MaxVelocity() const override { return max; }
    void SetMaxVelocity(float v) override { max = v; }
    float max = 10.0f;
};
}  // namespace

TEST_F(ScoreTest, TopSpeedGrowsWithTheLevelUpToThePlateau) {
    struct Case {
        int level;
        int plateau;
        float speed;
    };
    // A plateau of 0 counts as reached rather than dividing by zero.
    for (Case c : {Case{0, 30, 10}, Case{15, 30, 20}, Case{30, 30, 30}, Case{45, 30, 30}, Case{3, 0, 30}}) {
        if (engine_) Stop();  // assets die with the run
        auto* levels = Engine::Assets::Create<LevelServiceSO>("Levels");
        levels->SetCurrentLevel(c.level);
        Start([levels, c](Engine::Scene& s) {
            auto* body = s.CreateObject("Runner");
            body->AddComponent<Motor>();
            auto* v = s.CreateObject("Speed")->AddComponent<VelocityProgressionManager>();
            // The field takes the scene object that carries the motor, not the Motor component
            // itself.
            v->motor = body;
            v->levelService = levels;
            v->levelPlatau = c.plateau;
        });
        engine().RunFrame();
        EXPECT_FLOAT_EQ(Engine::Scenes::FindFirst<Motor>()->max, c.speed) << c.level << " of " << c.plateau;
    }
}
