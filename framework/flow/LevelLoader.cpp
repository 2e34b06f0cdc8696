#include "framework/flow/LevelLoader.h"

#include "engine/io/Resources.h"
#include "framework/flow/LevelRecipes.h"

namespace Strova {

LevelRecipeBase* LevelLoaderServiceSO::Load(const LevelRecipeSet& levelSet) {
    // Resources refuses (and logs) names that would leave the resources folder.
    return Engine::Resources::Load<LevelRecipeBase>(_folder + "/" + levelSet.name);
}

}  // namespace Strova
