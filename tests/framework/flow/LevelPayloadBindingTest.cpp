// A created level travels through editor-configured bindings intact.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/core/WiredEvents.h"
#include "framework/flow/LevelRecipes.h"
#include "tests/support/EngineFixture.h"

namespace {
class LevelCatcher : public Engine::DataAsset {
public:
    // Keeps the address only, so the test can tell the original level from a copy.
    void Catch(Strova::ILevel* level) { got = level; }
    Strova::ILevel* got = nullptr;
};
}  // namespace

TEST(LevelPayloadBinding, ABoundOperationReceivesTheLevel) {
    Engine::Testing::EngineFixture f;
    // A registry of its own keeps the test type out of the global one.
    Engine::TypeRegistry registry;
    registry.DataAsset<LevelCatcher>("Test::LevelCatcher").Operation("Catch", &LevelCatcher::Catch);
    auto* catcher = Engine::Assets::Create<LevelCatcher>("catcher");
    Strova::ILevelWiredEvent event;
    Engine::BindableEventBase::PersistentCall call;
    call.target = catcher;
    // at(0) throws if the operation wasn't registered, instead of leaving an empty binding.
    call.operation = registry.Find<LevelCatcher>()->FindOperations("Catch").at(0);
    call.passEventValue = true;
    event.AddPersistentCall(std::move(call));

    Engine::SceneObject* root = f.scene().CreateObject("Level");
    Strova::LevelRecipePayload level(nullptr, root);
    event.Invoke(&level);
    // ASSERT stops here on a wrong or null pointer, before the next line dereferences it. The
    // level is a local object, valid until the test ends.
    ASSERT_EQ(catcher->got, &level);
    EXPECT_EQ(catcher->got->LevelActor(), root);
}
