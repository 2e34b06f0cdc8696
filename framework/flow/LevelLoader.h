#pragma once
// Level sets and the recipe resources they name.
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "framework/flow/ILevelRecipe.h"

namespace Strova {

class LevelRecipeLoaderSO : public Engine::DataAsset, public ILevelLoaderService {};

class LevelLoaderServiceSO : public LevelRecipeLoaderSO {
public:
    const std::vector<LevelRecipeSet>& GetLevelsRecipes() const override { return _levels; }
    // The recipe resource at _folder + "/" + the set's name; null when absent
    // or when the name would reach outside the resources folder.
    LevelRecipeBase* Load(const LevelRecipeSet& levelSet) override;

    std::string _path;  // the recipes' folder in the project, for authors only
    std::string _folder = "Levels";
    std::vector<LevelRecipeSet> _levels;
};

}  // namespace Strova
