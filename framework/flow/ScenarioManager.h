#pragma once
// Decoration sets shown for blocks of consecutive levels, cycling through the
// authored list, announced when the game state becomes READY.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"
#include "framework/flow/GameState.h"

namespace Engine {
class SceneObject;
}

namespace Strova {

class LevelServiceSO;

struct ScenarioChangeEventArgs {
    ScenarioChangeEventArgs() = default;
    ScenarioChangeEventArgs(std::string currentIcon, std::string nextIcon, int index, int levelBetweenScenarios)
        : currentIcon(std::move(currentIcon)), nextIcon(std::move(nextIcon)), index(index),
          levelBetweenScenarios(levelBetweenScenarios) {}

    std::string currentIcon;  // sprite names
    std::string nextIcon;
    int index = 0;  // position of the current level within its block, 1 to k
    int levelBetweenScenarios = 0;
};

class ScenarioChangeEvent : public Engine::BindableEvent<const ScenarioChangeEventArgs&> {};

class ScenarioManager : public Engine::Component {
public:
    struct ScenarioSet {
        Engine::Ref<Engine::SceneObject> scenario;  // the decoration root, inactive as authored
        std::string icon;                           // sprite name
    };

    // Outlives scenes; nothing in the framework subscribes.
    static inline Engine::CallbackList<ScenarioManager*, const ScenarioChangeEventArgs&> OnScenarioChanges;

    void OnCreate() override;
    void OnEnable() override;

    int levelBetweenScenarios = 0;
    std::vector<ScenarioSet> scenarioSets;
    Engine::Ref<GameStateManager> gameStateManager;
    Engine::Ref<LevelServiceSO> levelService;
    ScenarioChangeEvent onShowScenario;

    std::vector<ScenarioSet> scenarios;  // run-time: each set repeated k times

    int CurrentScenarioIndex() const;
    int NextScenarioIndex() const;
    int PositionInBlock() const;

private:
    void LoadScenarios();
    void OnChangeGameState(GameState state);
    void Announce();
    const ScenarioSet& At(int index) const;
};

}  // namespace Strova
