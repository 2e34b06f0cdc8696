// What files and bindings can reach of the kernel's types.
#include <gtest/gtest.h>

#include "engine/reflect/TypeRegistry.h"
#include "framework/core/CoreRegistration.h"

namespace {

// Registers the engine's and then the framework's core types in a local registry and checks what
// can be looked up by name: completeness, creatability, inherited fields and operation overloads.
TEST(CoreRegistrationTest, EveryTypeIsCompleteAndOnlyConcreteOnesAreCreatable) {
    Engine::TypeRegistry r;
    Engine::RegisterCoreTypes(r);
    Strova::RegisterCoreTypes(r);
    Strova::RegisterCoreTypes(r);  // a second run is harmless
    EXPECT_EQ(r.Problems(), std::vector<std::string>{});

    for (const char* abstract : {"Strova::EventSO", "Strova::CommandSO"}) {
        // Stops the test on an unknown name, since the next line dereferences the result.
        ASSERT_NE(r.Find(abstract), nullptr) << abstract;
        EXPECT_FALSE(r.Find(abstract)->CanCreate()) << abstract;
    }
    const Engine::TypeInfo* game = r.Find("Strova::GameEventSO");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->CanCreate());
    EXPECT_NE(game->FindField("onDispatch"), nullptr) << "inherited from EventSO";
    EXPECT_EQ(game->FindOperations("Dispatch").size(), 1u);

    // Overloads told apart by their argument.
    EXPECT_EQ(r.Find("Strova::EventsListener")->FindOperations("AttachEvents").size(), 2u);
    EXPECT_EQ(r.Find("Strova::EventsListener")->FindOperations("DetachEvents").size(), 2u);
    EXPECT_EQ(r.Find("Strova::EventDispatcher")->FindOperations("Dispatch").size(), 2u);
    EXPECT_EQ(r.Find("Strova::GameCommandSO")->FindOperations("Execute").size(), 1u);
    // If the operation were not registered, at(0) would throw on the empty result instead of
    // reading past its end.
    EXPECT_EQ(r.Find("Strova::IntEventSO")->FindOperations("Dispatch").at(0)->arg.kind, Engine::ArgKind::Int);
}

}  // namespace
