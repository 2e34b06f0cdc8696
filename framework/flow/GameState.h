#pragma once
// The game state of the running scene and the manager that holds it.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reflect/BindableEvent.h"

namespace Strova {

enum class GameState : int32_t { LOADING = 0, READY = 1, PLAYING = 2, WIN = 3, GAME_OVER = 4, PAUSED = 5 };

const char* ToString(GameState state);

class GameStateEvent : public Engine::BindableEvent<GameState> {};

// One per playable scene, found through ServiceContainer::GetFromScene.
// SetState checks no transition: only a repeat of the current state is ignored.
class GameStateManager : public Engine::Component {
public:
    Strova::GameState GameState() const { return state_; }
    // Notifies onChangeGameState at once, inside this call.
    void SetState(Strova::GameState state);

    GameStateEvent onChangeGameState;

private:
    Strova::GameState state_ = Strova::GameState::LOADING;
};

// The scene's manager, for callers that cannot go on without one: throws an
// error naming the caller when the scene has none.
GameStateManager& RequireGameStateManager(std::string_view caller);

}  // namespace Strova
