#pragma once
// The components that build a scene's level on start, from the recipe the
// persisted level number selects, and set READY.
#include <memory>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/core/WiredEvents.h"
#include "framework/flow/ILevelRecipe.h"

namespace Strova {

class LevelRecipeBase;
class LevelRecipeLoaderSO;
class LevelServiceSO;

// Picks among named level sets: the largest minLevel the current level has
// reached, the earliest authored on a tie. Sets READY before announcing.
class LevelCreator : public Engine::Component {
public:
    void OnCreate() override;
    void OnStart() override;

    ILevelRecipe* CurrentLevelRecipe() const { return currentLevelRecipe_; }
    // The created level, once built (owned by this creator).
    ILevel* Level() const { return level_.get(); }
    // The loader's sets by minLevel, largest first; stable, and read afresh each time.
    std::vector<LevelRecipeSet> LevelsOrdered() const;

    Engine::Ref<LevelRecipeLoaderSO> levelLoaderService;
    Engine::Ref<LevelServiceSO> levelService;
    bool useTestLevel = false;
    Engine::Ref<LevelRecipeBase> testLevel;
    IntWiredEvent onStartCreating;
    ILevelWiredEvent onLevelCreated;

private:
    const std::vector<LevelRecipeSet>* levelsSource_ = nullptr;
    ILevelRecipe* currentLevelRecipe_ = nullptr;
    std::unique_ptr<ILevel> level_;
};

// Cycles through a fixed list of recipes by level number. Reports the start
// to analytics and announces the level before it sets READY.
class PrototypesLevelCreator : public Engine::Component {
public:
    // Outlives scenes; nothing in the framework subscribes.
    static inline Engine::CallbackList<PrototypesLevelCreator*, ILevel*> OnLevelCreated;

    void OnCreate() override;
    void OnStart() override;

    ILevelRecipe* CurrentLevelRecipe() const { return currentLevelRecipe_; }
    ILevel* Level() const { return level_.get(); }

    Engine::Ref<LevelServiceSO> levelService;
    bool useTestLevel = false;
    Engine::Ref<LevelRecipeBase> testLevel;
    std::vector<Engine::Ref<LevelRecipeBase>> levels;
    IntWiredEvent _onLevelCreated;

private:
    size_t levelsOrdered_ = 0;  // only counted
    ILevelRecipe* currentLevelRecipe_ = nullptr;
    std::unique_ptr<ILevel> level_;
};

}  // namespace Strova
