#pragma once
// Screens of a game: each window belongs to one game state, and the scene's
// WindowManager shows exactly the windows of the current state. The window
// service's stack makes showing a window hide the one shown before it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "framework/core/WiredEvents.h"
#include "framework/flow/GameState.h"

namespace Strova {

class WindowServiceSO;

class GameWindow : public Engine::Component {
public:
    GameState StateTarget() const { return stateTarget; }

    // Activates the window and makes it the shown one; onShow every time.
    void Show();
    // Deactivates the window; onHide every time.
    void Hide();

    Engine::Ref<WindowServiceSO> _windowService;
    GameState stateTarget = GameState::LOADING;
    WiredEvent onShow;
    WiredEvent onHide;
};

// Windows that go away when another is shown. Lives for the run, so windows
// of unloaded scenes may still sit in it; they are skipped.
class WindowServiceSO : public Engine::DataAsset {
public:
    // Hides the shown window unless it is this one, and puts this one on top.
    void SwitchTo(GameWindow* gameWindow);
    // Hides the top window and puts this one above it, without showing it.
    void Push(GameWindow* window);
    // Hides the top window and takes it off (null for an empty stack); the
    // one below is not shown again.
    GameWindow* Pop();
    // Forgets every window without hiding any.
    void Clear() { _windowStack.clear(); }

    const std::vector<Engine::Ref<GameWindow>>& Stack() const { return _windowStack; }

private:
    std::vector<Engine::Ref<GameWindow>> _windowStack;
};

// Follows the scene's game state with the windows.
class WindowManager : public Engine::Component {
public:
    // Subscribes to the state, collects every window (inactive ones too) and
    // applies the current state.
    void OnCreate() override;

    Engine::Ref<GameStateManager> gameStateManager;
    std::vector<Engine::Ref<GameWindow>> windows;

private:
    void OnStateChanged(GameState state);
};

}  // namespace Strova
