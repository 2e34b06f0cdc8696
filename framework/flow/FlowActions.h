#pragma once
// Components through which a scene moves its game state and raises the flow
// signals. Scenes bind their operations to buttons and bindable events.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "framework/flow/GameState.h"

namespace Strova {

class ChangeGameStateAction : public Engine::Component {
public:
    // Does nothing in a scene without a game state manager.
    void Execute();

    GameState state = GameState::LOADING;
};

// The four flow signals are static: they belong to the type and outlive scenes.
class LevelStartAction : public Engine::Component {
public:
    static inline Engine::CallbackList<> OnGameStarted;
    void Execute() { OnGameStarted.Invoke(); }
};

class LevelUPAction : public Engine::Component {
public:
    static inline Engine::CallbackList<> OnLevelUp;
    void Execute() { OnLevelUp.Invoke(); }
};

class GameOverAction : public Engine::Component {
public:
    static inline Engine::CallbackList<> OnGameOver;
    void Execute() { OnGameOver.Invoke(); }
};

class FinishLineCrossedAction : public Engine::Component {
public:
    static inline Engine::CallbackList<> OnFinishLineCrossed;
    void Execute() { OnFinishLineCrossed.Invoke(); }
};

class LoadSceneAction : public Engine::Component {
public:
    void Load(const std::string& name);
};

// Marks the end of a level.
class EndLevelTarget : public Engine::Component {
public:
    Engine::Vector3 Position() const;
};

}  // namespace Strova
