// The time, theme and display types as files and bindings see them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "framework/feedback/DisplaySetup.h"
#include "framework/feedback/ThemeColors.h"
#include "framework/feedback/TimeAndThemeRegistration.h"
#include "framework/feedback/TimeManager.h"

namespace {

using Engine::Json;

// Registers the core, render, and time and theme types into a registry that each test gets anew,
// then uses it as its two clients do. Read fills an object field by field from JSON, like a scene
// file, and Signatures and the operation lookup show what a binding can call. Both go through type
// names as strings, so a renamed type or field shows up as a failed lookup.
class TimeAndThemeRegistrationTest : public ::testing::Test {
protected:
    TimeAndThemeRegistrationTest() {
        // Core and render types go in first; the theme's fields are made of types such as colours,
        // cameras and materials.
        Engine::RegisterCoreTypes(r);
        Engine::RegisterRenderTypes(r);
        Strova::RegisterTimeAndThemeTypes(r);
    }
    // Reads each field of json into the object, as a scene file would.
    void Read(const char* type, Engine::Object& owner, const char* json) {
        const Engine::TypeInfo* info = r.Find(type);
        ASSERT_NE(info, nullptr) << type;
        Engine::ReadContext ctx(r);
        const Json fields = Json::parse(json);
        for (const auto& [key, value] : fields.items()) {
            // A key that matches no field fails the test, while a field absent from the JSON is
            // not touched and keeps its default.
            const Engine::FieldInfo* field = info->FindField(key);
            ASSERT_NE(field, nullptr) << key;
            // Adds the key to the context's path while this field is read, so the message below
            // can say which field failed.
            Engine::PathScope at(ctx, key);
            field->type->Read(value, field->address(&owner), ctx);
        }
        // An assertion in a helper leaves only the helper. The calling test goes on and makes its
        // own checks.
        ASSERT_FALSE(ctx.failed()) << ctx.errors().front().path << ": " << ctx.errors().front().message;
    }
    std::vector<std::string> Signatures(const char* type) {
        std::vector<std::string> out;
        // The list also holds inherited operations; comparing the owner keeps those that the type
        // declares itself. Their order is kept too, and the tests compare it.
        for (const Engine::OperationInfo* op : r.Find(type)->Operations())
            if (op->owner == r.Find(type)) out.push_back(op->Signature(r));
        return out;
    }
    Engine::TypeRegistry r;
};

TEST_F(TimeAndThemeRegistrationTest, RegistersCleanlyWithBothFormsOfTheSlowMotionOperations) {
    EXPECT_TRUE(r.Problems().empty()) << r.Problems().front();
    for (const char* name : {"Strova::TimeManager", "Strova::SlowMotionAction", "Strova::ColorThemeManager",
                             "Strova::QualityHelper", "Strova::SetFramerateTarget", "Strova::SetResolution",
                             "Strova::TextureOffsetMoving"}) {
        // Stops the test on an unknown name, since the lines below use the lookup's result
        // directly.
        ASSERT_NE(r.Find(name), nullptr) << name;
        EXPECT_TRUE(r.Find(name)->CanCreate()) << name;
        // Only the scrolling texture uses a reference it cannot do without.
        for (const auto& f : r.Find(name)->ownFields())
            EXPECT_EQ(f->required, f->name == "material") << name << "." << f->name;
    }
    EXPECT_EQ(Signatures("Strova::TimeManager"),
              (std::vector<std::string>{"ActiveSlowMotion()", "ActiveSlowMotion(float)", "StopSlowMotion()"}));
    EXPECT_EQ(Signatures("Strova::SlowMotionAction"),
              (std::vector<std::string>{"Execute()", "Execute(float)", "Cancel()"}));

    // A binding with a value reaches the overload that takes it.
    Strova::TimeManager manager;
    // The name finds two overloads, one without an argument and one with a float. The filter on
    // the argument kind invokes just the second, so 0.25 must arrive as the time scale.
    for (const Engine::OperationInfo* op : r.Find("Strova::TimeManager")->FindOperations("ActiveSlowMotion"))
        if (op->arg.kind == Engine::ArgKind::Float) op->invoke(manager, Engine::ArgValue::Float(0.25f));
    EXPECT_TRUE(manager.isActive);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.25f);
    // The time scale is global and would otherwise stay at 0.25 for tests that run later in the
    // same process.
    Engine::Time::setTimeScale(1);
}

TEST_F(TimeAndThemeRegistrationTest, SchemesAndResolutionSetsReadAsRecords) {
    Strova::ColorThemeManager theme;
    Read("Strova::ColorThemeManager", theme,
         R"({"schemes": [{"primary": "#FF0000", "secundary": [0, 0, 1, 0.5]}], "randomScheme": false,
             "enableFog": true, "_linearStartDistance": 5, "_linearEndDistance": 40, "testScheme": 0})");
    ASSERT_EQ(theme.schemes.size(), 1u);
    // Colours can be written in two ways. The hex form has no alpha here and reads as opaque,
    // while the array gives its alpha of 0.5 as the fourth number.
    EXPECT_EQ(theme.schemes[0].primary, Engine::Color::red);
    EXPECT_EQ(theme.schemes[0].secundary, (Engine::Color{0, 0, 1, 0.5f}));
    EXPECT_FALSE(theme.randomScheme);
    EXPECT_TRUE(theme.enableFog);
    EXPECT_FLOAT_EQ(theme._linearEndDistance, 40);

    Strova::SetResolution resolution;
    Read("Strova::SetResolution", resolution, R"({"androidResolutionSet": {"use": true, "resolutionPercentage": 0.75}})");
    EXPECT_TRUE(resolution.androidResolutionSet.use);
    EXPECT_FLOAT_EQ(resolution.androidResolutionSet.resolutionPercentage, 0.75f);
    // Only the Android record is in the JSON, so the iOS one keeps its default of not being used.
    EXPECT_FALSE(resolution.iosResolutionSet.use);
}

}  // namespace
