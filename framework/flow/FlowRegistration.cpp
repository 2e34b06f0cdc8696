/*
 * Describes the flow types to the type registry: states, actions, listeners, scene loading,
 * levels, recipes, slices and scenarios. RegisterFlowTypes is the way in and passes one registry
 * through four local functions, one per group. Each entry ties a string to a C++ type and chains
 * the fields and operations that can be reached by name. Required comes straight after the field
 * it marks, and Base names the type an entry derives from. Renaming a C++ member leaves its string
 * as it was, so names already used in data hold until the string itself is changed.
 */
#include "framework/flow/FlowRegistration.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/flow/ConditionalLevelExecuter.h"
#include "framework/flow/FlowActions.h"
#include "framework/flow/FlowListeners.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelLoader.h"
#include "framework/flow/LevelRecipes.h"
#include "framework/flow/LevelService.h"
#include "framework/flow/LevelSlice.h"
#include "framework/flow/PlayerSpawner.h"
#include "framework/flow/ScenarioManager.h"
#include "framework/flow/SceneLoading.h"

namespace Strova {

namespace {
void RegisterState(Engine::TypeRegistry& r) {
    // Names and enumerators are paired by hand, so a state added to GameState has no name here
    // until it gets a pair of its own.
    r.Enum<GameState>("Strova::GameState", {{"LOADING", GameState::LOADING},
                                            {"READY", GameState::READY},
                                            {"PLAYING", GameState::PLAYING},
                                            {"WIN", GameState::WIN},
                                            {"GAME_OVER", GameState::GAME_OVER},
                                            {"PAUSED", GameState::PAUSED}});
    // onChangeGameState is the same event that ChangeGameStateListener joins in code, so bound
    // targets and listeners hear the same changes.
    r.Component<GameStateManager>("Strova::GameStateManager")
        .Field("onChangeGameState", &GameStateManager::onChangeGameState)
        .Operation("SetState", &GameStateManager::SetState);

    // An action whose state is never set asks for LOADING, the member's default.
    r.Component<ChangeGameStateAction>("Strova::ChangeGameStateAction")
        .Field("state", &ChangeGameStateAction::state)
        .Operation("Execute", &ChangeGameStateAction::Execute);
    // This action and the next three have no fields to enter: their signal lists are static
    // members, shared by every instance, and Execute just raises them.
    r.Component<LevelStartAction>("Strova::LevelStartAction").Operation("Execute", &LevelStartAction::Execute);
    r.Component<LevelUPAction>("Strova::LevelUPAction").Operation("Execute", &LevelUPAction::Execute);
    r.Component<GameOverAction>("Strova::GameOverAction").Operation("Execute", &GameOverAction::Execute);
    r.Component<FinishLineCrossedAction>("Strova::FinishLineCrossedAction")
        .Operation("Execute", &FinishLineCrossedAction::Execute);
    r.Component<LoadSceneAction>("Strova::LoadSceneAction").Operation("Load", &LoadSceneAction::Load);
    r.Component<EndLevelTarget>("Strova::EndLevelTarget");

    // The member loaded has no entry because it is run-time state. If it came in as true,
    // Subscribe would return at once and the listener would never hear a state change.
    r.Component<ChangeGameStateListener>("Strova::ChangeGameStateListener")
        .Field("target", &ChangeGameStateListener::target)
        .Field("onGameState", &ChangeGameStateListener::onGameState);
    // No operation is needed, since the listener is driven by the static start signal that it
    // joins on creation.
    r.Component<LevelStartedListener>("Strova::LevelStartedListener")
        .Field("onLevelStarted", &LevelStartedListener::onLevelStarted);
    // The field string keeps the member's capital O, unlike onLevelStarted just above, and a name
    // written in data has to match that.
    r.Component<FinishLineCrossedListener>("Strova::FinishLineCrossedListener")
        .Field("OnFinishLineCrossed", &FinishLineCrossedListener::OnFinishLineCrossed);
    // Nothing in this listener watches the level number, so the check happens only when TryExecute
    // is called. With level set to 3, a call made while the current level is 2 does nothing and is
    // not repeated later.
    r.Component<LevelReadyListener>("Strova::LevelReadyListener")
        .Field("levelService", &LevelReadyListener::levelService)
        .Required()
        .Field("level", &LevelReadyListener::level)
        .Field("onLevelReady", &LevelReadyListener::onLevelReady)
        .Operation("TryExecute", &LevelReadyListener::TryExecute);
    // Execute relies on both services being set, so both are Required. The score service is not a
    // field, because Execute takes it from the ServiceContainer.
    r.Component<LevelClearListener>("Strova::LevelClearListener")
        .Field("levelService", &LevelClearListener::levelService)
        .Required()
        .Field("analyticsService", &LevelClearListener::analyticsService)
        .Required()
        .Operation("Execute", &LevelClearListener::Execute);
    // Needs the same two services as LevelClearListener but no score, since a failed level is
    // reported with a fixed 0.
    r.Component<GameOverListener>("Strova::GameOverListener")
        .Field("levelService", &GameOverListener::levelService)
        .Required()
        .Field("analyticsService", &GameOverListener::analyticsService)
        .Required()
        .Operation("Execute", &GameOverListener::Execute);

    r.Component<SceneLoader>("Strova::SceneLoader")
        .Operation("Load", &SceneLoader::Load)
        .Operation("Reload", &SceneLoader::Reload);
    // Load has an overload for a number and one for text. Both are entered under the same name,
    // and the signature in the template argument tells the compiler which member each line means.
    r.DataAsset<SceneLoaderServiceSO>("Strova::SceneLoaderServiceSO")
        .Operation("Reload", &SceneLoaderServiceSO::Reload)
        .Operation<void(int)>("Load", &SceneLoaderServiceSO::Load)
        .Operation<void(const std::string&)>("Load", &SceneLoaderServiceSO::Load);
    // Offers the same operation names and signatures as SceneLoaderServiceSO above.
    r.DataAsset<SceneServiceSO>("Strova::SceneServiceSO")
        .Operation("Reload", &SceneServiceSO::Reload)
        .Operation<void(const std::string&)>("Load", &SceneServiceSO::Load)
        .Operation<void(int)>("Load", &SceneServiceSO::Load);
}

void RegisterLevels(Engine::TypeRegistry& r) {
    // The preference-style keys are fields here and so belong to the asset's data, whereas
    // UserConfigService fixes its keys as constants. Increment is also called directly by
    // LevelClearListener, so a binding that calls it for the same cleared level would advance the
    // number twice.
    r.DataAsset<LevelServiceSO>("Strova::LevelServiceSO")
        .Field("LevelKey", &LevelServiceSO::LevelKey)
        .Field("TutorialKey", &LevelServiceSO::TutorialKey)
        .Field("_starterLevel", &LevelServiceSO::_starterLevel)
        .Operation("Increment", &LevelServiceSO::Increment)
        .Operation("SetCurrentLevel", &LevelServiceSO::SetCurrentLevel)
        .Operation("SetDidTutorial", &LevelServiceSO::SetDidTutorial);

    r.Record<LevelRecipeSet>("Strova::LevelRecipeSet")
        .Field("name", &LevelRecipeSet::name)
        .Field("minLevel", &LevelRecipeSet::minLevel);
    // Has no fields of its own to enter; LevelLoaderServiceSO names it as its base in the next
    // entry.
    r.DataAsset<LevelRecipeLoaderSO>("Strova::LevelRecipeLoaderSO");
    r.DataAsset<LevelLoaderServiceSO>("Strova::LevelLoaderServiceSO")
        .Base<LevelRecipeLoaderSO>()
        .Field("_path", &LevelLoaderServiceSO::_path)
        .Field("_folder", &LevelLoaderServiceSO::_folder)
        .Field("_levels", &LevelLoaderServiceSO::_levels);

    // Both services are Required here, while PrototypesLevelCreator below does not mark its
    // levelService so.
    r.Component<LevelCreator>("Strova::LevelCreator")
        .Field("levelLoaderService", &LevelCreator::levelLoaderService)
        .Required()
        .Field("levelService", &LevelCreator::levelService)
        .Required()
        .Field("useTestLevel", &LevelCreator::useTestLevel)
        .Field("testLevel", &LevelCreator::testLevel)
        .Field("onStartCreating", &LevelCreator::onStartCreating)
        .Field("onLevelCreated", &LevelCreator::onLevelCreated);
    // The event string has a leading underscore, as the member does, so a name written for
    // LevelCreator's onLevelCreated does not match this one.
    r.Component<PrototypesLevelCreator>("Strova::PrototypesLevelCreator")
        .Field("levelService", &PrototypesLevelCreator::levelService)
        .Field("useTestLevel", &PrototypesLevelCreator::useTestLevel)
        .Field("testLevel", &PrototypesLevelCreator::testLevel)
        .Field("levels", &PrototypesLevelCreator::levels)
        .Field("_onLevelCreated", &PrototypesLevelCreator::_onLevelCreated);
    r.Component<PlayerSpawner>("Strova::PlayerSpawner").Field("spawner", &PlayerSpawner::spawner).Required();

    using Hollin::ConditionalLevelExecuter;
    // A nested type is written with a dot after its outer type, while the namespace keeps its
    // double colon. The spelling GREATE is part of the registered name and has to be used as it
    // stands.
    r.Enum<ConditionalLevelExecuter::ComparationFunction>(
        "Hollin::ConditionalLevelExecuter.ComparationFunction",
        {{"EQUALS", ConditionalLevelExecuter::ComparationFunction::EQUALS},
         {"LESS", ConditionalLevelExecuter::ComparationFunction::LESS},
         {"GREATE", ConditionalLevelExecuter::ComparationFunction::GREATE}});
    // The level service sits on each comparison and not on the executer, so one list can test the
    // levels of different services.
    r.Record<ConditionalLevelExecuter::ComparationSet>("Hollin::ConditionalLevelExecuter.ComparationSet")
        .Field("function", &ConditionalLevelExecuter::ComparationSet::function)
        .Field("valueToCompare", &ConditionalLevelExecuter::ComparationSet::valueToCompare)
        .Field("levelService", &ConditionalLevelExecuter::ComparationSet::levelService);
    // While _autoTry is on, Run is called at each enable; Run is also an operation, so a binding
    // can trigger it with _autoTry off. All comparisons have to hold together: GREATE 4 with LESS
    // 10 executes for levels 5 to 9 and fails for 4 and 10.
    r.Component<ConditionalLevelExecuter>("Hollin::ConditionalLevelExecuter")
        .Field("_comparations", &ConditionalLevelExecuter::_comparations)
        .Field("_autoTry", &ConditionalLevelExecuter::_autoTry)
        .Field("_onExecute", &ConditionalLevelExecuter::_onExecute)
        .Field("_onFail", &ConditionalLevelExecuter::_onFail)
        .Operation("Run", &ConditionalLevelExecuter::Run);
}

void RegisterRecipes(Engine::TypeRegistry& r) {
    // Entered ahead of the three recipe types below, each of which names it as its base.
    r.DataAsset<LevelRecipeBase>("Strova::LevelRecipeBase");
    // The minimum level is spelled minLevel here but _minLevel in the next two recipe types, so
    // the names cannot be swapped between them.
    r.DataAsset<LevelRecipe>("Strova::LevelRecipe")
        .Base<LevelRecipeBase>()
        .Field("minLevel", &LevelRecipe::minLevel)
        .Field("useRandomStartGround", &LevelRecipe::useRandomStartGround)
        .Field("startGround", &LevelRecipe::startGround)
        .Field("randomStartGrounds", &LevelRecipe::randomStartGrounds)
        .Field("requireds", &LevelRecipe::requireds)
        .Field("random", &LevelRecipe::random)
        .Field("randomSlices", &LevelRecipe::randomSlices)
        .Field("useRandomEndGround", &LevelRecipe::useRandomEndGround)
        .Field("endGround", &LevelRecipe::endGround)
        .Field("useSlices", &LevelRecipe::useSlices)
        .Field("startEndGround", &LevelRecipe::startEndGround)
        .Field("requiredEndGrounds", &LevelRecipe::requiredEndGrounds)
        .Field("amountOfRandomEndGrounds", &LevelRecipe::amountOfRandomEndGrounds)
        .Field("randomEndGrounds", &LevelRecipe::randomEndGrounds)
        .Field("canRepeatSlicesSequentially", &LevelRecipe::canRepeatSlicesSequentially)
        .Field("createMultiplier", &LevelRecipe::createMultiplier)
        .Field("multiplier", &LevelRecipe::multiplier)
        .Field("lastEndGround", &LevelRecipe::lastEndGround);
    r.DataAsset<PlateauLevelRecipeSO>("Strova::PlateauLevelRecipeSO")
        .Base<LevelRecipeBase>()
        .Field("_minLevel", &PlateauLevelRecipeSO::_minLevel)
        .Field("_levelService", &PlateauLevelRecipeSO::_levelService)
        .Field("_levelRecipes", &PlateauLevelRecipeSO::_levelRecipes);
    // Takes a recipe list as PlateauLevelRecipeSO does, but has no level service among its fields.
    r.DataAsset<RandomLevelRecipe>("Strova::RandomLevelRecipe")
        .Base<LevelRecipeBase>()
        .Field("_minLevel", &RandomLevelRecipe::_minLevel)
        .Field("_levelRecipes", &RandomLevelRecipe::_levelRecipes);

    r.Component<LevelSliceBase>("Strova::LevelSliceBase");
    // Builds on LevelSliceBase, entered just before, and adds edge, which a slice has to have set.
    r.Component<LevelSlice>("Strova::LevelSlice").Base<LevelSliceBase>().Field("edge", &LevelSlice::edge).Required();
    r.Component<EndLevelTarget>("Strova::EndLevelTarget");
}

void RegisterScenarios(Engine::TypeRegistry& r) {
    // Entered before ScenarioManager, whose scenarioSets field comes next.
    r.Record<ScenarioManager::ScenarioSet>("Strova::ScenarioManager.ScenarioSet")
        .Field("scenario", &ScenarioManager::ScenarioSet::scenario)
        .Field("icon", &ScenarioManager::ScenarioSet::icon);
    // The game state manager is a Required reference here, whereas ChangeGameStateAction looks it
    // up in the scene when it runs.
    r.Component<ScenarioManager>("Strova::ScenarioManager")
        .Field("levelBetweenScenarios", &ScenarioManager::levelBetweenScenarios)
        .Field("scenarioSets", &ScenarioManager::scenarioSets)
        .Field("gameStateManager", &ScenarioManager::gameStateManager)
        .Required()
        .Field("levelService", &ScenarioManager::levelService)
        .Required()
        .Field("onShowScenario", &ScenarioManager::onShowScenario);
}
}  // namespace

// The groups share nothing but the registry passed in. A new flow type needs an entry in one of
// these four functions to be registered along with the rest.
void RegisterFlowTypes(Engine::TypeRegistry& r) {
    RegisterState(r);
    RegisterLevels(r);
    RegisterRecipes(r);
    RegisterScenarios(r);
}

}  // namespace Strova
