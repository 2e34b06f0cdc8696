/*
 * Repeats each authored set levelBetweenScenarios times in a flat list, so the level number modulo
 * the list's length selects a set. OnCreate subscribes to state changes and OnEnable fills the
 * list, which must happen before READY arrives, because the announcement looks up the current and
 * next icons in it.
 */
#include "framework/flow/ScenarioManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "framework/flow/LevelService.h"

namespace Strova {

namespace {
// Remainders take the sign of the dividend; a zero divisor is an error, not a crash.
int Remainder(int a, int b, const char* what) {
    if (b == 0) throw std::runtime_error(std::string("ScenarioManager: ") + what + " is 0 (no scenarios)");
    // The wider type avoids the overflow of INT_MIN % -1.
    return static_cast<int>(static_cast<long long>(a) % b);
}
}  // namespace

void ScenarioManager::OnCreate() {
    gameStateManager->onChangeGameState.AddListener(this, &ScenarioManager::OnChangeGameState);
}

void ScenarioManager::OnEnable() {
    LoadScenarios();
    // Nothing here switches the other sets off, so they have to start inactive.
    if (Engine::SceneObject* o = At(CurrentScenarioIndex()).scenario.Get()) o->SetActive(true);
    else throw Engine::MissingReferenceError("Engine::SceneObject");
}

void ScenarioManager::LoadScenarios() {
    const int k = levelBetweenScenarios;
    const long long n = static_cast<long long>(scenarioSets.size()) * k;
    if (n < 0) throw std::runtime_error("ScenarioManager: levelBetweenScenarios is negative");
    scenarios.clear();
    scenarios.reserve(static_cast<size_t>(n));
    // Sets A and B with k = 3 give A A A B B B: levels 0 to 2 select A, 3 to 5 select B, and 6
    // wraps to A.
    for (const ScenarioSet& set : scenarioSets)
        for (int i = 0; i < k; ++i) scenarios.push_back(set);
}

int ScenarioManager::CurrentScenarioIndex() const {
    const int index = Remainder(levelService->CurrentLevel(), static_cast<int>(scenarios.size()), "the scenario count");
    // A negative remainder, from a negative level, falls back to the first entry.
    return index < 0 ? 0 : index;
}

int ScenarioManager::NextScenarioIndex() const {
    // One whole block ahead is the next set, and the last block wraps: with 6 entries and k = 3,
    // index 4 gives 7 % 6 = 1.
    return Remainder(CurrentScenarioIndex() + levelBetweenScenarios, static_cast<int>(scenarios.size()),
                     "the scenario count");
}

int ScenarioManager::PositionInBlock() const {
    const int position = Remainder(levelService->CurrentLevel(), levelBetweenScenarios, "levelBetweenScenarios");
    // A zero remainder is the last place in a block: with k = 3, level 6 gives 3.
    return position == 0 ? levelBetweenScenarios : position;
}

const ScenarioManager::ScenarioSet& ScenarioManager::At(int index) const {
    if (index < 0 || index >= static_cast<int>(scenarios.size()))
        throw std::out_of_range("ScenarioManager: scenario index " + std::to_string(index) + " is outside the " +
                                std::to_string(scenarios.size()) + " scenarios");
    return scenarios[static_cast<size_t>(index)];
}

void ScenarioManager::OnChangeGameState(GameState state) {
    if (state == GameState::READY) Announce();
}

void ScenarioManager::Announce() {
    const ScenarioChangeEventArgs args(At(CurrentScenarioIndex()).icon, At(NextScenarioIndex()).icon, PositionInBlock(),
                                       levelBetweenScenarios);
    onShowScenario.Invoke(args);
    if (OnScenarioChanges.Count() > 0) OnScenarioChanges.Invoke(this, args);
}

}  // namespace Strova
