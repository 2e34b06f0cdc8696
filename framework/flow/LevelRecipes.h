#pragma once
// Level recipes: data assets that say which slices make a level, or which
// other recipe builds it.
#include <memory>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/flow/ILevelRecipe.h"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace Strova {

class LevelServiceSO;
class LevelSliceBase;
class Multiplier;
class PlayerSpawner;

class LevelRecipeBase : public Engine::DataAsset, public ILevelRecipe {
protected:
    LevelRecipeBase() = default;
};

// The created level: its root object and the start slice's spawner.
// An engine object so bindings and channels can pass it as a reference.
class LevelRecipePayload : public Engine::Object,
                           public ILevel,
                           public ILevelPayload<LevelRecipePayload>,
                           public IPlayerSpawnPosition {
public:
    LevelRecipePayload(Strova::PlayerSpawner* spawner, Engine::SceneObject* levelActor);

    Engine::SceneObject* LevelActor() const override { return levelActor_.Get(); }
    LevelRecipePayload& Data() override { return *this; }
    Strova::PlayerSpawner* PlayerSpawner() const override { return spawner.Get(); }

    const Engine::Ref<Strova::PlayerSpawner> spawner;

private:
    Engine::Ref<Engine::SceneObject> levelActor_;
};

using SliceTemplate = Engine::Ref<Engine::Template>;

// Builds a straight track: start slice, required and random middle slices,
// then a simple end slice or a chained end section with multiplier gates.
class LevelRecipe : public LevelRecipeBase {
public:
    int MinLevel() const override { return minLevel; }
    std::unique_ptr<ILevel> CreateLevel() override;
    int Slices() const { return random + static_cast<int>(requireds.size()); }

    int minLevel = 0;
    // Start Ground
    bool useRandomStartGround = false;
    SliceTemplate startGround;
    std::vector<SliceTemplate> randomStartGrounds;
    // Required
    std::vector<SliceTemplate> requireds;
    int random = 0;  // number of random slices
    std::vector<SliceTemplate> randomSlices;
    // End Ground
    bool useRandomEndGround = false;
    SliceTemplate endGround;
    bool useSlices = false;
    SliceTemplate startEndGround;
    std::vector<SliceTemplate> requiredEndGrounds;
    int amountOfRandomEndGrounds = 3;
    std::vector<SliceTemplate> randomEndGrounds;
    bool canRepeatSlicesSequentially = true;
    bool createMultiplier = false;
    SliceTemplate multiplier;
    SliceTemplate lastEndGround;

protected:
    virtual Engine::Template* GetRandomSliceTemplate();

private:
    struct Build;
    Engine::Template* ChooseEnd(const Engine::Template* previous) const;
};

// Walks a list shuffled once per load of the asset, by level number.
class PlateauLevelRecipeSO : public LevelRecipeBase {
public:
    void OnEnable() override;
    int MinLevel() const override { return _minLevel; }
    std::unique_ptr<ILevel> CreateLevel() override;

    int _minLevel = 0;
    Engine::Ref<LevelServiceSO> _levelService;
    std::vector<Engine::Ref<LevelRecipeBase>> _levelRecipes;
    std::vector<Engine::Ref<LevelRecipeBase>> LevelsOrdered;  // run-time
};

// Hands over to one of its recipes at random.
class RandomLevelRecipe : public LevelRecipeBase {
public:
    int MinLevel() const override { return _minLevel; }
    std::unique_ptr<ILevel> CreateLevel() override;

    int _minLevel = 0;
    std::vector<Engine::Ref<LevelRecipeBase>> _levelRecipes;
};

}  // namespace Strova
