/*
 * Binds the A/B test assets' members to the text names the type registry uses, which are separate
 * from the C++ names.
 */
#include "framework/analytics/ABTestRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/analytics/ABTest.h"

namespace Strova {

void RegisterABTestTypes(Engine::TypeRegistry& r) {
    // Registered as its own record because the recipe's values field is a list of these.
    r.Record<ABTestRecipe::ABValue>("Strova::ABTestRecipe.ABValue")
        .Field("name", &ABTestRecipe::ABValue::name)
        .Field("value", &ABTestRecipe::ABValue::value);
    r.DataAsset<ABTestRecipe>("Strova::ABTestRecipe")
        .Field("id", &ABTestRecipe::id)
        .Field("variant", &ABTestRecipe::variant)
        .Field("values", &ABTestRecipe::values);
    r.DataAsset<ABTestConfig>("Strova::ABTestConfig").Field("test", &ABTestConfig::test);
}

}  // namespace Strova
