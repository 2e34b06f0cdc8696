#include "framework/flow/LevelLoader.h"

#include "engine/io/Resources.h"
#include "framework/flow/LevelRecipes.h"

namespace Strova {

LevelRecipeBase* LevelLoaderServiceSO::Load(const LevelRecipeSet& levelSet) {
    // Resources refuses (and logs) names that would leave the resources folder.
    // An empty folder is the resources root.
    return Engine::Resources::Load<LevelRecipeBase>(_folder.empty() ? levelSet.name : _folder + "/" + levelSet.name);
}

}  // namespace Strova
