/*
 * Two components turn the persisted level number into a recipe, have it build the level, keep the
 * result and announce it. OnCreate must run before OnStart, which depends on the level source or
 * recipe count taken there. A recipe that cannot be found throws before anything is built or
 * announced.
 */
#include "framework/flow/LevelCreator.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "framework/analytics/AnalyticsService.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelLoader.h"
#include "framework/flow/LevelRecipes.h"
#include "framework/flow/LevelService.h"

namespace Strova {

namespace {
ILevelRecipe& RequireRecipe(ILevelRecipe* recipe, const std::string& what) {
    if (!recipe) throw std::runtime_error(what);
    return *recipe;
}
}  // namespace

void LevelCreator::OnCreate() {
    // Any authored value is overwritten, so OnStart takes the test branch only if other code sets
    // the flag after this call.
    useTestLevel = false;
    levelsSource_ = &levelLoaderService->GetLevelsRecipes();
}

std::vector<LevelRecipeSet> LevelCreator::LevelsOrdered() const {
    if (!levelsSource_) return {};
    std::vector<LevelRecipeSet> ordered = *levelsSource_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const LevelRecipeSet& a, const LevelRecipeSet& b) { return a.minLevel > b.minLevel; });
    return ordered;
}

void LevelCreator::OnStart() {
    if (!levelsSource_) throw std::runtime_error("LevelCreator: no level sets (the levelLoaderService was missing on creation)");
    const std::vector<LevelRecipeSet> ordered = LevelsOrdered();
    // With neither a test level nor a set there is no level, no event and no READY. An assigned
    // test level that is not switched on gets past this line and ends in the "no sets" error
    // below.
    if (!testLevel && ordered.empty()) return;

    const int current = levelService->CurrentLevel();
    ILevelRecipe* recipe = nullptr;
    if (useTestLevel) {
        recipe = testLevel.Get();
    } else {
        // The list runs from the largest minLevel down, so the first match is the highest one
        // reached: with 20, 5 and 0, level 7 skips 20 and takes 5.
        auto set = std::find_if(ordered.begin(), ordered.end(),
                                [&](const LevelRecipeSet& s) { return s.minLevel <= current; });
        if (set == ordered.end())
            throw std::runtime_error("LevelCreator: no level set qualifies for level " + std::to_string(current) +
                                     (ordered.empty() ? std::string(" (there are no sets)")
                                                      : " (the lowest minLevel is " + std::to_string(ordered.back().minLevel) + ")"));
        recipe = levelLoaderService->Load(*set);
        currentLevelRecipe_ = recipe;
        RequireRecipe(recipe, "LevelCreator: no recipe resource for the level set '" + set->name + "'");
    }
    currentLevelRecipe_ = recipe;
    // The other branch has checked its recipe already, so a null here can only be the test level.
    level_ = RequireRecipe(recipe, "LevelCreator: the test level is missing").CreateLevel();

    onStartCreating.Invoke(current);
    RequireGameStateManager("LevelCreator").SetState(GameState::READY);
    onLevelCreated.Invoke(level_.get());
}

void PrototypesLevelCreator::OnCreate() {
    useTestLevel = false;
    // This count only decides the early return in OnStart; the selection measures the list again.
    levelsOrdered_ = levels.size();
}

void PrototypesLevelCreator::OnStart() {
    if (!testLevel && levelsOrdered_ == 0) return;

    const int current = levelService->CurrentLevel();
    ILevelRecipe* recipe = nullptr;
    if (useTestLevel) {
        recipe = testLevel.Get();
    } else {
        // Level 1 maps to index 0 and the list wraps: with 3 recipes, level 5 gives (5 - 1) % 3 =
        // 1. An empty list gives -1 and so reaches the same error.
        const long long n = static_cast<long long>(levels.size());
        // The remainder takes the sign of the dividend: below level 1 there is no recipe.
        const long long index = n > 0 ? (static_cast<long long>(current) - 1) % n : -1;
        if (index < 0)
            throw std::runtime_error("PrototypesLevelCreator: no recipe for level " + std::to_string(current) + " among " +
                                     std::to_string(n) + " recipes");
        recipe = levels[static_cast<size_t>(index)].Get();
        if (!recipe)
            throw std::runtime_error("PrototypesLevelCreator: levels[" + std::to_string(index) + "] is missing");
    }
    currentLevelRecipe_ = recipe;
    level_ = RequireRecipe(recipe, "PrototypesLevelCreator: the test level is missing").CreateLevel();

    ServiceContainer::Instance().GetSingle<AnalyticsService>()->GameStarted(current);
    if (OnLevelCreated.Count() > 0) OnLevelCreated.Invoke(this, level_.get());
    _onLevelCreated.Invoke(current);
    // A scene without a manager throws only here, after the level has been built and announced.
    RequireGameStateManager("PrototypesLevelCreator").SetState(GameState::READY);
}

}  // namespace Strova
