// Windows follow the game state; the window stack hides the window shown before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "framework/flow/GameState.h"
#include "framework/presentation/Windows.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;

namespace {
// Creates windows bound to game states, sets the state and checks which windows are shown and in
// what order their show and hide events fire. Windows and test share one window service, whose
// stack remembers the window shown last. A WindowManager collects the windows when it is created,
// so a test makes its windows first and calls Manager afterwards. Both events go to one trace,
// which tests clear to look at a single state change.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        service = Engine::Assets::Create<WindowServiceSO>("Windows");
        states = f.scene().CreateObject("Flow")->AddComponent<GameStateManager>();
    }
    // Runs before the members are destroyed, so the service asset is unloaded while the engine
    // fixture still exists.
    ~WindowTest() override { Engine::Assets::UnloadAll(); }

    GameWindow* Window(const std::string& name, GameState target, bool active = true) {
        auto* o = f.scene().CreateObject(name);
        o->SetActive(active);
        auto* w = o->AddComponent<GameWindow>();
        w->_windowService = service;
        w->stateTarget = target;
        w->onShow.AddListener([this, name] { trace.push_back(name + "+"); });
        w->onHide.AddListener([this, name] { trace.push_back(name + "-"); });
        return w;
    }
    WindowManager* Manager() {
        auto* o = f.scene().CreateObject("Windows");
        // Adding the component to an inactive object puts off its creation until SetActive(true),
        // by which time the state manager is set.
        o->SetActive(false);
        auto* m = o->AddComponent<WindowManager>();
        m->gameStateManager = states;
        o->SetActive(true);  // created now
        return m;
    }
    static bool Shown(const GameWindow* w) { return w->sceneObject()->activeSelf(); }

    Engine::Testing::EngineFixture f;
    WindowServiceSO* service = nullptr;
    GameStateManager* states = nullptr;
    std::vector<std::string> trace;
};
}  // namespace

TEST_F(WindowTest, OnCreationEveryWindowIsCollectedAndTheCurrentStateApplied) {
    // Set before the manager exists, so only the manager's own first pass can bring the windows in
    // line with it.
    states->SetState(GameState::READY);
    GameWindow* ready = Window("ready", GameState::READY, false);
    GameWindow* playing = Window("playing", GameState::PLAYING, true);
    WindowManager* m = Manager();
    EXPECT_EQ(m->windows.size(), 2u);
    EXPECT_TRUE(Shown(ready));
    EXPECT_FALSE(Shown(playing));
    EXPECT_EQ(trace, (std::vector<std::string>{"ready+", "playing-"}));

    trace.clear();
    states->SetState(GameState::PLAYING);
    // The stack hides the ready window a second time as the playing one is shown.
    EXPECT_EQ(trace, (std::vector<std::string>{"ready-", "ready-", "playing+"}));
    EXPECT_FALSE(Shown(ready));
    EXPECT_TRUE(Shown(playing));
    // The ready window has left the stack: showing the next one replaced it.
    ASSERT_EQ(service->Stack().size(), 1u);
    EXPECT_EQ(service->Stack().back().Get(), playing);
}

TEST_F(WindowTest, TwoWindowsOfOneStateLeaveOnlyTheLaterOneShown) {
    GameWindow* first = Window("first", GameState::WIN);
    GameWindow* second = Window("second", GameState::WIN);
    Manager();
    trace.clear();
    states->SetState(GameState::WIN);
    // Windows are handled in the order they were made: the first is shown, then showing the second
    // hides it through the stack.
    EXPECT_EQ(trace, (std::vector<std::string>{"first+", "first-", "second+"}));
    EXPECT_FALSE(Shown(first));
    EXPECT_TRUE(Shown(second));
}

TEST_F(WindowTest, AStateNoWindowTargetsHidesThemAllAndReenteringShowsAgain) {
    GameWindow* playing = Window("playing", GameState::PLAYING);
    GameWindow* over = Window("over", GameState::GAME_OVER);
    Manager();  // LOADING: nothing targets it
    EXPECT_FALSE(Shown(playing));
    EXPECT_FALSE(Shown(over));
    EXPECT_TRUE(service->Stack().empty());

    states->SetState(GameState::PLAYING);
    states->SetState(GameState::PAUSED);
    EXPECT_FALSE(Shown(playing));
    trace.clear();
    states->SetState(GameState::PLAYING);
    EXPECT_TRUE(Shown(playing));
    // There is no "playing-": hiding by state left this window on top of the stack, and a window
    // does not hide itself when shown again. "over-" fires although that window was already
    // hidden.
    EXPECT_EQ(trace, (std::vector<std::string>{"playing+", "over-"}));
}

TEST_F(WindowTest, ADestroyedWindowIsSkipped) {
    GameWindow* gone = Window("gone", GameState::PLAYING);
    GameWindow* stays = Window("stays", GameState::PLAYING);
    Manager();
    states->SetState(GameState::PLAYING);  // gone was shown, then hidden by stays
    // The stack and the manager's list both still refer to these windows when the state changes
    // below.
    Engine::DestroyImmediate(stays->sceneObject());
    Engine::DestroyImmediate(gone->sceneObject());
    trace.clear();
    EXPECT_NO_THROW(states->SetState(GameState::WIN));
    EXPECT_TRUE(trace.empty());
    // The dead top of the stack is replaced without being hidden.
    GameWindow* next = Window("next", GameState::WIN);
    // Made after the manager collected its windows, so it has to be shown by hand.
    next->Show();
    ASSERT_EQ(service->Stack().size(), 1u);
    EXPECT_EQ(service->Stack().back().Get(), next);
}

TEST_F(WindowTest, PushHidesTheTopWithoutShowingAndPopDoesNotShowTheOneBelow) {
    GameWindow* a = Window("a", GameState::READY);
    GameWindow* b = Window("b", GameState::READY);
    // No manager is created in this test, so the events come from the service calls alone.
    EXPECT_EQ(service->Pop(), nullptr);  // empty: nothing to hide
    service->Push(a);
    service->Push(b);
    EXPECT_EQ(trace, (std::vector<std::string>{"a-"}));
    EXPECT_TRUE(Shown(b));  // pushed, not shown or hidden
    trace.clear();
    EXPECT_EQ(service->Pop(), b);
    EXPECT_EQ(trace, (std::vector<std::string>{"b-"}));
    EXPECT_FALSE(Shown(a));
    service->Clear();
    EXPECT_TRUE(service->Stack().empty());
    // Still just the "b-" from Pop: Clear fires no hide event.
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(WindowTest, AManagerWithoutItsStateManagerFailsItsCreation) {
    auto* o = f.scene().CreateObject("Windows");
    o->SetActive(false);
    auto* m = o->AddComponent<WindowManager>();
    // Opened just before activation, where creation runs, so the errors counted are those of the
    // failed creation.
    Engine::LogCapture log;
    o->SetActive(true);
    // Creation fails before any window is collected, and the failure is logged instead of thrown
    // out of SetActive.
    EXPECT_TRUE(m->windows.empty());
    EXPECT_GT(log.Count(Engine::LogLevel::Error), 0u);
}
