/*
 * Switches windows with the game state. WindowManager passes a state to its windows, whose Show
 * and Hide toggle the scene object; Show also calls the service's SwitchTo, which hides the
 * previous top. Hide leaves the stack alone, so a hidden window can still be on top.
 */
#include "framework/presentation/Windows.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"

namespace Strova {

void GameWindow::Show() {
    Engine::SceneObject* object = sceneObject();
    if (!object) return;
    object->SetActive(true);
    // Comes before onShow, so the previous window's onHide fires first and listeners find this
    // window on top.
    _windowService->SwitchTo(this);
    onShow.Invoke();
}

void GameWindow::Hide() {
    Engine::SceneObject* object = sceneObject();
    if (!object) return;
    object->SetActive(false);
    onHide.Invoke();
}

namespace {
// Off the stack first, so a window's onHide sees the stack without it.
GameWindow* PopTop(std::vector<Engine::Ref<GameWindow>>& stack) {
    GameWindow* top = stack.back().Get();
    stack.pop_back();
    return top;
}
}  // namespace

void WindowServiceSO::SwitchTo(GameWindow* gameWindow) {
    if (!_windowStack.empty()) {
        // Without this return, showing the top window again would hide it right after its
        // activation.
        if (_windowStack.back() == gameWindow) return;
        if (GameWindow* top = PopTop(_windowStack)) top->Hide();
    }
    _windowStack.emplace_back(gameWindow);
}

void WindowServiceSO::Push(GameWindow* window) {
    if (!_windowStack.empty())
        if (GameWindow* top = _windowStack.back().Get()) top->Hide();
    _windowStack.emplace_back(window);
}

GameWindow* WindowServiceSO::Pop() {
    if (_windowStack.empty()) return nullptr;
    GameWindow* top = PopTop(_windowStack);
    if (top) top->Hide();
    return top;
}

void WindowManager::OnCreate() {
    GameStateManager& states = *gameStateManager;
    // The listener hears only of later changes, so the current state is applied by hand below,
    // once the list is filled.
    states.onChangeGameState.AddListener(this, &WindowManager::OnStateChanged);
    windows.clear();
    for (GameWindow* w : Engine::Scenes::FindAll<GameWindow>(true)) windows.emplace_back(w);
    OnStateChanged(states.GameState());
}

void WindowManager::OnStateChanged(GameState state) {
    // A copy: a window's handlers may reach back into this manager.
    const std::vector<Engine::Ref<GameWindow>> current = windows;
    for (const auto& ref : current) {
        GameWindow* window = ref.Get();
        if (!window) continue;  // destroyed since it was collected
        if (state == window->StateTarget()) window->Show();
        else window->Hide();
    }
}

}  // namespace Strova
