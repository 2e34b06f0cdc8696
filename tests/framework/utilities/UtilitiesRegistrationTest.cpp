/*
 * Checks that the utility types are registered so that data files and the editor-style lookup by
 * name can use them. Each test starts with a fresh registry filled by the fixture, then finds
 * types by name or by C++ type and reads JSON into real objects through them. Read errors collect
 * in a ReadContext, apart from the registry's own list of problems.
 */
#include "framework/utilities/UtilitiesRegistration.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeRegistry.h"
#include "framework/utilities/OutlinedLine.h"
#include "framework/utilities/Ranges.h"
#include "framework/utilities/ValueState.h"

namespace {

using Engine::Json;

class UtilitiesRegistrationTest : public ::testing::Test {
protected:
    UtilitiesRegistrationTest() {
        Engine::RegisterCoreTypes(registry);
        Strova::RegisterUtilitiesTypes(registry);
    }

    // Reads each field of json into the object through the registry, as an
    // asset or scene file would.
    void ReadFields(const Engine::TypeInfo& type, void* owner, const Json& json, Engine::ReadContext& ctx) {
        // The owner is untyped, so it must really be an object of the given type: each field's
        // address is worked out from it. An unknown key fails the test and ends the reading here,
        // before the null field is used.
        for (const auto& [key, value] : json.items()) {
            const Engine::FieldInfo* field = type.FindField(key);
            ASSERT_NE(field, nullptr) << key;
            Engine::PathScope at(ctx, key);
            field->type->Read(value, field->address(owner), ctx);
        }
    }

    Engine::TypeRegistry registry;
};

TEST_F(UtilitiesRegistrationTest, RangesReadFromFilesAsRecords) {
    Engine::ReadContext ctx(registry);
    Strova::FloatRange f;
    Engine::ValueTypeOf<Strova::FloatRange>()->Read(Json{{"min", 1.5}, {"max", 3}}, &f, ctx);
    Strova::IntRange i;
    Engine::ValueTypeOf<Strova::IntRange>()->Read(Json{{"min", -2}, {"max", 7}}, &i, ctx);
    ASSERT_FALSE(ctx.failed()) << ctx.errors().front().message;
    EXPECT_EQ(f, Strova::FloatRange(1.5f, 3.0f));
    EXPECT_EQ(i, Strova::IntRange(-2, 7));

    // An int range refuses fractions.
    Engine::ReadContext bad(registry);
    // Uses its own context, because the failure is recorded there and ctx has to stay without
    // errors for the checks above.
    Engine::ValueTypeOf<Strova::IntRange>()->Read(Json{{"min", 0.5}, {"max", 1}}, &i, bad);
    EXPECT_TRUE(bad.failed());
    EXPECT_TRUE(registry.Problems().empty()) << registry.Problems().front();
}

TEST_F(UtilitiesRegistrationTest, ValueStateAssetsReadTheirInitialValueAndOnlySealedFormsAreMade) {
    const Engine::TypeInfo* base = registry.Find("Strova::ValueState<int>");
    const Engine::TypeInfo* lives = registry.Find("Strova::IntValueStateSO");
    const Engine::TypeInfo* speed = registry.Find("Strova::FloatValueStateSO");
    ASSERT_TRUE(base && lives && speed);
    // The ValueState<int> base is registered so that derived types can link to it, but cannot
    // itself be created.
    EXPECT_FALSE(base->CanCreate());
    EXPECT_EQ(lives->base(), base);
    EXPECT_EQ(speed->base(), registry.Find("Strova::ValueState<float>"));

    auto made = lives->CreateAsset();
    // Proves the concrete class first, which is what makes the static_cast further down valid.
    ASSERT_NE(dynamic_cast<Strova::IntValueStateSO*>(made.get()), nullptr);
    Engine::ReadContext ctx(registry);
    // The initial value is stored under the key "data" and comes back through Value().
    ReadFields(*lives, made.get(), Json{{"data", 3}}, ctx);
    ASSERT_FALSE(ctx.failed()) << ctx.errors().front().message;
    EXPECT_EQ(static_cast<Strova::IntValueStateSO&>(*made).Value(), 3);

    auto speedAsset = speed->CreateAsset();
    ReadFields(*speed, speedAsset.get(), Json{{"data", 2.25}}, ctx);
    EXPECT_EQ(static_cast<Strova::FloatValueStateSO&>(*speedAsset).Value(), 2.25f);
}

TEST_F(UtilitiesRegistrationTest, OutlinedLineNamesItsTwoRenderersAndBindsReset) {
    const Engine::TypeInfo* type = registry.Find("Strova::OutlinedLine");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->CanCreate());
    for (const char* name : {"line", "outline"}) {
        const Engine::FieldInfo* field = type->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->type->kind(), Engine::ValueKind::Reference) << name;
    }
    const auto reset = type->FindOperations("Reset");
    // Exactly one operation may answer to the name; the assertion also guards the access to
    // reset[0] below.
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0]->arg.kind, Engine::ArgKind::None);
}

}  // namespace
