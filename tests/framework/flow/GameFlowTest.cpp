// Game state, the flow signals and their listeners, end-of-level bookkeeping.
#include <climits>

#include "framework/flow/FlowActions.h"
#include "framework/flow/FlowListeners.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelService.h"
#include "framework/flow/SceneLoading.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;
using FlowTesting::Trace;


class GameStateTest : public FlowTest {};

TEST_F(GameStateTest, RepeatsAreIgnoredAndAnyOtherStateFollows) {
    Start([](Engine::Scene& s) { s.CreateObject("Flow")->AddComponent<GameStateManager>(); });
    auto* m = services().GetFromScene<GameStateManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GameState(), GameState::LOADING);
    std::vector<GameState> seen;
    m->onChangeGameState.AddListener([&seen](GameState s) { seen.push_back(s); });
    // Six calls give four notifications. The second READY and the second LOADING repeat the
    // current state and are dropped, while going back from PLAYING to READY is reported like any
    // other change.
    for (GameState s : {GameState::READY, GameState::READY, GameState::PLAYING, GameState::READY, GameState::LOADING,
                        GameState::LOADING})
        m->SetState(s);
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::READY, GameState::PLAYING, GameState::READY, GameState::LOADING}));
}

TEST_F(GameStateTest, ChangeGameStateActionAndListener) {
    Trace trace;
    Start([&](Engine::Scene& s) {
        auto* o = s.CreateObject("Flow");
        o->AddComponent<GameStateManager>();
        auto* onReady = o->AddComponent<ChangeGameStateListener>();
        onReady->target = GameState::READY;
        onReady->onGameState.AddListener(trace.Recorder("ready"));
        auto* toReady = o->AddComponent<ChangeGameStateAction>();
        toReady->state = GameState::READY;
        o->AddComponent<ChangeGameStateAction>()->state = GameState::PAUSED;
    });
    engine().RunFrame();  // the listener's second subscription try on start must not subscribe twice
    auto actions = engine().scene().objects()[0]->GetComponents<ChangeGameStateAction>();
    // The first READY is a change and fires, the second is a repeat and doesn't. PAUSED is a
    // change the listener isn't set to, and the last READY is a change again, so three READY calls
    // leave two entries.
    actions[0]->Execute();
    actions[0]->Execute();
    actions[1]->Execute();
    actions[0]->Execute();
    EXPECT_EQ(trace.items, (std::vector<std::string>{"ready", "ready"}));
    EXPECT_EQ(services().GetFromScene<GameStateManager>()->GameState(), GameState::READY);
}

TEST_F(GameStateTest, ChangeGameStateActionWithoutManagerDoesNothing) {
    Start([](Engine::Scene& s) { s.CreateObject("A")->AddComponent<ChangeGameStateAction>()->state = GameState::WIN; });
    engine().scene().objects()[0]->GetComponent<ChangeGameStateAction>()->Execute();
    // The action tolerates a scene without a manager and logs nothing, unlike
    // LevelStartedListener, which reports an error in the same situation.
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(GameStateTest, TwoStartedListenersAnswerOneStartSignalOnce) {
    Trace trace;
    Start([&](Engine::Scene& s) {
        auto* o = s.CreateObject("Flow");
        o->AddComponent<GameStateManager>()->onChangeGameState.AddListener(
            [&trace](GameState st) { trace.Add(std::string("state ") + ToString(st)); });
        o->AddComponent<LevelStartedListener>()->onLevelStarted.AddListener(trace.Recorder("first"));
        o->AddComponent<LevelStartedListener>()->onLevelStarted.AddListener(trace.Recorder("second"));
        o->AddComponent<LevelStartAction>();
    });
    auto* start = engine().scene().objects()[0]->GetComponent<LevelStartAction>();
    // Both listeners are in the static list once the scene is loaded, before the test has run a
    // frame.
    EXPECT_EQ(LevelStartAction::OnGameStarted.Count(), 2u);
    // The listeners drop out of the list while it is being invoked, and the second one must still
    // be reached after the first has left.
    start->Execute();
    // PLAYING shows up once for two listeners, since the manager doesn't announce a repeated
    // state, and it comes before both events, so their handlers already find the game in PLAYING.
    EXPECT_EQ(trace.items, (std::vector<std::string>{"state PLAYING", "first", "second"}));
    EXPECT_EQ(LevelStartAction::OnGameStarted.Count(), 0u);
    start->Execute();  // reaches nobody
    EXPECT_EQ(trace.items.size(), 3u);
}

TEST_F(GameStateTest, DestroyedSignalListenersLeaveTheStaticLists) {
    Trace trace;
    Start([&](Engine::Scene& s) {
        auto* o = s.CreateObject("Listeners");
        o->AddComponent<LevelStartedListener>()->onLevelStarted.AddListener(trace.Recorder("started"));
        o->AddComponent<FinishLineCrossedListener>()->OnFinishLineCrossed.AddListener(trace.Recorder("crossed"));
    });
    EXPECT_EQ(LevelStartAction::OnGameStarted.Count(), 1u);
    EXPECT_EQ(FinishLineCrossedAction::OnFinishLineCrossed.Count(), 1u);
    // The builder runs again for the reloaded scene and subscribes a new listener. A count of 1
    // afterwards therefore means the old one left; had it stayed, the count would be 2.
    Engine::Scenes::ReloadActive();  // the listeners die with the scene, before any signal came
    engine().RunFrame();
    EXPECT_EQ(LevelStartAction::OnGameStarted.Count(), 1u);  // the new scene's own listener
    // Destroying the engine takes the last scene with it, while the static signal lists live on. A
    // subscription left behind would point at a destroyed component.
    engine_.reset();
    EXPECT_EQ(LevelStartAction::OnGameStarted.Count(), 0u);
    EXPECT_EQ(FinishLineCrossedAction::OnFinishLineCrossed.Count(), 0u);
    // Invoked with no scene left: a leftover subscription would be called here and either add to
    // the trace or touch freed memory.
    LevelStartAction::OnGameStarted.Invoke();
    FinishLineCrossedAction::OnFinishLineCrossed.Invoke();
    EXPECT_TRUE(trace.items.empty());
}

TEST_F(GameStateTest, FinishLineCrossedListenerAnswersOnce) {
    Trace trace;
    Start([&](Engine::Scene& s) {
        auto* o = s.CreateObject("Finish");
        o->AddComponent<FinishLineCrossedListener>()->OnFinishLineCrossed.AddListener(trace.Recorder("crossed"));
        o->AddComponent<FinishLineCrossedAction>();
    });
    auto* action = engine().scene().objects()[0]->GetComponent<FinishLineCrossedAction>();
    action->Execute();
    // The listener left the list on the first crossing, so this second signal reaches nobody and
    // the trace keeps one entry.
    action->Execute();
    EXPECT_EQ(trace.items, (std::vector<std::string>{"crossed"}));
}

TEST_F(GameStateTest, StartedListenerWithoutManagerFailsAfterLeaving) {
    Trace trace;
    Start([&](Engine::Scene& s) {
        s.CreateObject("L")->AddComponent<LevelStartedListener>()->onLevelStarted.AddListener(trace.Recorder("started"));
    });
    // Bindings call actions inside the engine's guard; the error ends that call only.
    Engine::Guarded(nullptr, "binding", [] { LevelStartAction::OnGameStarted.Invoke(); });
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "LevelStartedListener: the scene has no live Strova::GameStateManager"));
    // The missing manager is noticed before onLevelStarted is invoked, so its handlers don't run
    // for a start that failed.
    EXPECT_TRUE(trace.items.empty());
    EXPECT_EQ(LevelStartAction::OnGameStarted.Count(), 0u);
}

TEST_F(GameStateTest, AfterAReloadTheNewSceneStartsLoading) {
    Start([](Engine::Scene& s) { s.CreateObject("Flow")->AddComponent<GameStateManager>(); });
    GameStateManager* first = services().GetFromScene<GameStateManager>();
    // WIN is held by the component and not by a service or the preferences, so it has to vanish
    // with the old scene.
    first->SetState(GameState::WIN);
    Engine::Scenes::ReloadActive();
    engine().RunFrame();
    // The manager must be looked up again: first belonged to the unloaded scene and can't be used
    // past the reload.
    GameStateManager* second = services().GetFromScene<GameStateManager>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GameState(), GameState::LOADING);
}

TEST_F(GameStateTest, SceneLoadersLoadByNameAndIndexAndReloadTheActiveScene) {
    // Both are assets and no part of a scene, so the same pointers serve through all the scene
    // changes below.
    auto* service = Engine::Assets::Create<SceneLoaderServiceSO>("Scenes");
    auto* other = Engine::Assets::Create<SceneServiceSO>("Other");
    StartScenes({{"A", [](Engine::Scene& s) { s.CreateObject("Loader")->AddComponent<SceneLoader>(); }},
                 {"B", [](Engine::Scene& s) { s.CreateObject("Action")->AddComponent<LoadSceneAction>(); }}});
    std::vector<std::string> loads;
    // One frame runs between the request and the reading of the name, so a load that is completed
    // during the next frame is seen as well.
    auto record = [&](auto load) {
        load();
        engine().RunFrame();
        loads.push_back(Engine::Scenes::Active()->name());
    };
    // The order of these steps matters. SceneLoader exists only in A and LoadSceneAction only in
    // B, so each lookup needs the scene left active by the step before, and it is done afresh
    // because a load destroys the component it was called on.
    record([] { Engine::Scenes::FindFirst<SceneLoader>()->Load("B"); });
    record([] { Engine::Scenes::FindFirst<LoadSceneAction>()->Load("A"); });
    record([] { Engine::Scenes::FindFirst<SceneLoader>()->Reload(); });
    // Indexes count from 0 in the order given to StartScenes, so 1 is B.
    record([&] { service->Load(1); });
    record([&] { service->Reload(); });
    record([&] { other->Load(std::string("A")); });
    record([&] { other->Load(1); });
    record([&] { service->Load(std::string("A")); });
    EXPECT_EQ(loads, (std::vector<std::string>{"B", "A", "A", "B", "B", "A", "B", "A"}));
    service->Load(std::string("Nowhere"));  // reported by the engine; nothing unloads
    engine().RunFrame();
    EXPECT_EQ(Engine::Scenes::Active()->name(), "A");
    // The count covers the whole test: the failed name logs one error, so the eight loads before
    // it logged none.
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 1u);
}

// Creates the level asset without starting an engine. Its values go to the in-memory preferences
// that fresh_ installs, so a test that only stores and reads levels needs no scene.
class LevelBookkeepingTest : public FlowTest {
protected:
    void SetUp() override {
        levels = Engine::Assets::Create<LevelServiceSO>("LevelService");
    }
    LevelServiceSO* levels = nullptr;
};

TEST_F(LevelBookkeepingTest, LevelStoreDefaultsAndKeys) {
    EXPECT_EQ(levels->CurrentLevel(), 1);
    EXPECT_FALSE(levels->DidTutorial());
    // Nothing is stored yet, so the increment starts from the default 1 and stores 2. Reading the
    // store directly below fixes the key as well as the value.
    levels->Increment();
    EXPECT_EQ(fresh_.prefs().GetInt("LEVEL"), 2);
    levels->SetCurrentLevel(INT_MAX);
    // INT_MAX + 1 would overflow a signed int, which is undefined in C++, so the level has to stay
    // where it is.
    levels->Increment();
    EXPECT_EQ(levels->CurrentLevel(), INT_MAX) << "saturates, never wraps";
    levels->SetCurrentLevel(2);
    levels->SetDidTutorial(true);
    // The key is checked exactly as spelled, because progress already stored can be found only
    // under the same key.
    EXPECT_EQ(fresh_.prefs().GetInt("TUTURIAL"), 1);
    LevelService plain;
    EXPECT_EQ(plain.CurrentLevel(), 2);  // the same level number
    EXPECT_FALSE(plain.DidTutorial());   // but its own tutorial key
    plain.SetDidTutorial(true);
    EXPECT_EQ(fresh_.prefs().GetInt("TUTORIAL"), 1);

    auto* custom = Engine::Assets::Create<LevelServiceSO>("Custom");
    // Nothing is stored under L2, so the starter level 7 is returned although LEVEL holds 2 by
    // now.
    custom->LevelKey = "L2";
    custom->_starterLevel = 7;
    EXPECT_EQ(custom->CurrentLevel(), 7);
}

TEST_F(LevelBookkeepingTest, LevelReadyListenerComparesTheCurrentLevel) {
    Trace trace;
    Start([&](Engine::Scene& s) {
        auto* l = s.CreateObject("Ready")->AddComponent<LevelReadyListener>();
        l->levelService = levels;
        l->level = 2;
        l->onLevelReady.AddListener(trace.Recorder("ready"));
    });
    auto* l = engine().scene().objects()[0]->GetComponent<LevelReadyListener>();
    // The current level is still the default 1 and the listener wants 2, so nothing fires. The
    // empty trace also shows that loading the scene didn't fire the event.
    l->TryExecute();
    EXPECT_TRUE(trace.items.empty());
    levels->SetCurrentLevel(2);
    l->TryExecute();
    // Now 2 equals 2. The count of 1 comes from this call alone, as setting the level doesn't
    // notify the listener by itself.
    EXPECT_EQ(trace.items.size(), 1u);
    l->levelService = nullptr;
    // The call is made directly and not inside the engine's guard, so the exception reaches the
    // test instead of the log.
    EXPECT_THROW(l->TryExecute(), Engine::MissingReferenceError);
}
