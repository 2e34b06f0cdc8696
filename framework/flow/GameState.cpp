/*
 * Names game states for text, stores a state change and tells the listeners, and finds the scene's
 * manager for callers that need one.
 */
#include "framework/flow/GameState.h"

#include <stdexcept>
#include <string>

#include "framework/core/ServiceContainer.h"

namespace Strova {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::LOADING: return "LOADING";
        case GameState::READY: return "READY";
        case GameState::PLAYING: return "PLAYING";
        case GameState::WIN: return "WIN";
        case GameState::GAME_OVER: return "GAME_OVER";
        case GameState::PAUSED: return "PAUSED";
    }
    return "UNKNOWN";
}

void GameStateManager::SetState(Strova::GameState state) {
    if (state == state_) return;
    // The new value is stored before the listeners run, so one that reads GameState() sees the
    // state it was told about.
    state_ = state;
    onChangeGameState.Invoke(state);
}

GameStateManager& RequireGameStateManager(std::string_view caller) {
    GameStateManager* manager = ServiceContainer::Instance().GetFromScene<GameStateManager>();
    if (!manager) throw std::runtime_error(std::string(caller) + ": the scene has no live Strova::GameStateManager");
    return *manager;
}

}  // namespace Strova
