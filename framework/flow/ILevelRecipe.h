#pragma once
// Recipes build levels; loaders find recipes by level set.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/ILevel.h"

namespace Strova {

class LevelRecipeBase;

class ILevelRecipe {
public:
    virtual ~ILevelRecipe() = default;
    virtual int MinLevel() const = 0;
    // Builds one level in the loaded scene.
    virtual std::unique_ptr<ILevel> CreateLevel() = 0;
};

// A named recipe resource and the first level at which it may be chosen.
struct LevelRecipeSet {
    std::string name;
    int minLevel = 0;
};

class ILevelLoaderService : public IService {
public:
    virtual const std::vector<LevelRecipeSet>& GetLevelsRecipes() const = 0;
    // The recipe of that set, or null when there is none.
    virtual LevelRecipeBase* Load(const LevelRecipeSet& levelSet) = 0;
};

template <class T>
class ILoader {
public:
    virtual ~ILoader() = default;
    virtual T Load() = 0;
};

template <class T>
class ILoaderAsync {
public:
    virtual ~ILoaderAsync() = default;
    virtual bool IsDone() const = 0;
    virtual T Data() const = 0;
    virtual std::future<T> LoadAsync() = 0;
    virtual Engine::Routine LoadStepper() = 0;
};

}  // namespace Strova
