// A/B test membership from the remote configuration, remembered across runs;
// remote floats; recipe values; the assets read from files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeRegistry.h"
#include "engine/sdk/Sdk.h"
#include "framework/analytics/ABTest.h"
#include "framework/analytics/ABTestRegistration.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;

namespace {
// Checks where ABTestService takes its answers from: the preferences store while the SDK's remote
// configuration is not ready, and the configuration once it is. Run stands for one start of the
// game and Ready for the moment the configuration arrives, so a test calls Run first, then asks
// before or after Ready. A test that calls Run twice plays two sessions over one store, which is
// how a remembered assignment becomes visible. The remaining tests cover number parsing, recipe
// lookup and reading a recipe through the type registry.
class ABTestTest : public ::testing::Test {
protected:
    // A fresh run: a new container and SDK, over the same preferences store.
    // Its remote configuration arrives only at Ready().
    ABTestService& Run(const std::string& testId = {}, const std::string& variant = {},
                       Engine::RemoteConfig config = {}) {
        ServiceContainer::ResetForTests();
        Engine::LocalAnalyticsOptions options;
        // The configuration is handed over below, but the SDK does not report it as ready until
        // MarkRemoteConfigReady is called.
        options.readiness = Engine::RemoteConfigReadiness::Never;
        auto sdk = std::make_unique<Engine::LocalAnalytics>(nullptr, options);
        config.SetAbTest(testId, variant);
        sdk->SetRemoteConfig(std::move(config));
        // Taken before the move, which leaves sdk empty. From then on Engine::Sdk owns the object
        // and this is only a view of it.
        local_ = sdk.get();
        Engine::Sdk::SetAnalytics(std::move(sdk));
        return *ServiceContainer::Instance().GetSingle<ABTestService>();
    }
    // Needs an earlier Run, since local_ is null until then, and acts on the SDK of the latest Run
    // only.
    void Ready() { local_->MarkRemoteConfigReady(); }
    Engine::PreferencesStore& prefs() { return fresh_.prefs(); }

    // Lives as long as the test, not as long as one Run, so what one run stores is there for the
    // next.
    FlowTesting::FreshServices fresh_;
    Engine::LocalAnalytics* local_ = nullptr;
};

Engine::RemoteConfig::Value Text(std::string text) {
    Engine::RemoteConfig::Value v;
    v.text = std::move(text);
    return v;
}
}  // namespace

TEST_F(ABTestTest, AFirstRunBeforeTheSdkIsReadyBelongsToNoTestAndStoresNothing) {
    ABTestService& ab = Run("t1", "B");
    EXPECT_FALSE(ab.BelongsTo("t1", "B"));
    EXPECT_TRUE(ab.BelongsTo("", ""));  // nothing assigned equals nothing asked
    EXPECT_FALSE(prefs().HasKey("_TEST_ID"));
    EXPECT_FALSE(prefs().HasKey("_TEST_VARIANT"));
    EXPECT_EQ(ab.ABTestID(), "");
}

TEST_F(ABTestTest, TheReportedAssignmentIsStoredAndStillAnswersOnTheNextRunBeforeTheSdkIsReady) {
    ABTestService& first = Run("t1", "B");
    Ready();
    EXPECT_TRUE(first.BelongsTo("t1", "B"));
    EXPECT_EQ(prefs().GetString("_TEST_ID"), "t1");
    EXPECT_EQ(prefs().GetString("_TEST_VARIANT"), "B");
    // Exact and case-sensitive.
    EXPECT_FALSE(first.BelongsTo("t1", "b"));
    EXPECT_FALSE(first.BelongsTo("t1", "A"));
    EXPECT_FALSE(first.BelongsTo("T1", "B"));

    // Run resets the container that first came from, so first must not be used below this line.
    ABTestService& second = Run("t2", "A");  // not ready: the stored answer holds
    EXPECT_TRUE(second.BelongsTo("t1", "B"));
    EXPECT_EQ(second.ABTestID(), "t1");
    EXPECT_EQ(second.ABVariant(), "B");
    Ready();
    // Once ready, the new assignment replaces the stored one; the two are not kept side by side.
    EXPECT_FALSE(second.BelongsTo("t1", "B"));
    EXPECT_TRUE(second.BelongsTo("t2", "A"));
}

TEST_F(ABTestTest, AReadySdkWithoutAnAssignmentClearsTheStoredOne) {
    prefs().SetString("_TEST_ID", "t1");
    prefs().SetString("_TEST_VARIANT", "B");
    ABTestService& ab = Run();
    Ready();
    EXPECT_FALSE(ab.BelongsTo("t1", "B"));
    // Clearing means writing empty text, not removing the keys. The default "x" below would come
    // back if a key were missing, so it tells the two cases apart.
    EXPECT_TRUE(prefs().HasKey("_TEST_ID"));
    EXPECT_EQ(prefs().GetString("_TEST_ID", "x"), "");
    EXPECT_EQ(prefs().GetString("_TEST_VARIANT", "x"), "");
}

TEST_F(ABTestTest, ARefusedConfigurationFileNeverBecomesReadyAndKeepsTheStoredAssignment) {
    prefs().SetString("_TEST_ID", "t1");
    prefs().SetString("_TEST_VARIANT", "B");
    // The process id keeps test processes that run at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("strova-refused-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the SDK
    // reads it. The null speed alone gets the whole file refused, including its well-formed
    // assignment to t2.
    std::ofstream(file) << R"({"abTestId": "t2", "abVariantId": "A", "configs": {"speed": null}})";
    ServiceContainer::ResetForTests();
    Engine::LogCapture log;
    Engine::LocalAnalyticsOptions options;
    options.remoteConfigPath = file.string();
    Engine::Sdk::SetAnalytics(std::make_unique<Engine::LocalAnalytics>(nullptr, options));
    ABTestService& ab = *ServiceContainer::Instance().GetSingle<ABTestService>();
    // The file has been read by now: the error expected below names a place inside it.
    std::filesystem::remove(file);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "/configs/speed"));
    EXPECT_FALSE(Engine::Sdk::Analytics().IsRemoteConfigReady());
    EXPECT_TRUE(ab.BelongsTo("t1", "B"));
    EXPECT_EQ(prefs().GetString("_TEST_ID"), "t1");
    EXPECT_EQ(prefs().GetString("_TEST_VARIANT"), "B");
}

TEST_F(ABTestTest, FloatConfigsParseTheRemoteTextWhole) {
    struct Case {
        const char* key;
        bool found;
        float value;
    };
    Engine::RemoteConfig config;
    config.Set("speed", Text("1.5"));
    // Exponents are understood: -2e-1 is -0.2.
    config.Set("neg", Text("-2e-1"));
    config.Set("name", Text("abc"));
    // A number at the front is not enough; the x left over makes the whole text fail.
    config.Set("tail", Text("3x"));
    config.Set("empty", Text(""));
    config.Set("huge", Text("1e300"));  // beyond float
    // One leading plus is accepted, but a second sign after it, as in the next entry, is not.
    config.Set("plus", Text("+2"));
    config.Set("signs", Text("+-1"));
    ABTestService& ab = Run("t", "v", config);
    Ready();
    for (Case c : {Case{"speed", true, 1.5f}, Case{"neg", true, -0.2f}, Case{"name", false, 0},
                   Case{"tail", false, 0}, Case{"empty", false, 0}, Case{"huge", false, 0},
                   Case{"plus", true, 2}, Case{"signs", false, 0}, Case{"absent", false, 0}}) {
        SCOPED_TRACE(c.key);
        // A value no case expects, so a failed lookup must really write 0 and not just leave the
        // variable alone.
        float value = 99;
        EXPECT_EQ(ab.TryGetFloatConfig(c.key, value), c.found);
        EXPECT_FLOAT_EQ(value, c.value);
    }
}

TEST_F(ABTestTest, ARecipeAnswersTheFirstEntryOfAName) {
    ABTestRecipe recipe;
    recipe.values = {{"speed", 2.0f}, {"jump", 1.0f}, {"speed", 3.0f}};
    float value = 99;
    EXPECT_TRUE(recipe.TryGetValue("speed", value));
    EXPECT_EQ(value, 2.0f);
    EXPECT_FALSE(recipe.TryGetValue("Speed", value));
    // The miss overwrites the 2 left by the lookup before it.
    EXPECT_EQ(value, 0.0f);
}

TEST(ABTestRegistrationTest, RecipeAndConfigReadFromFiles) {
    Engine::TypeRegistry registry;
    Engine::RegisterCoreTypes(registry);
    RegisterABTestTypes(registry);
    EXPECT_TRUE(registry.Problems().empty()) << registry.Problems().front();
    const Engine::TypeInfo* type = registry.Find("Strova::ABTestRecipe");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(registry.Find("Strova::ABTestConfig"), nullptr);
    ASSERT_NE(registry.Find("Strova::ABTestConfig")->FindField("test"), nullptr);

    ABTestRecipe recipe;
    Engine::ReadContext ctx(registry);
    // The extra braces make values an array with one object in it, not the object itself.
    const Engine::Json json = {{"id", "t1"}, {"variant", "B"}, {"values", {{{"name", "speed"}, {"value", 1.25}}}}};
    for (const auto& [key, value] : json.items()) {
        const Engine::FieldInfo* field = type->FindField(key);
        ASSERT_NE(field, nullptr) << key;
        // Reads straight into the recipe's member through the field's address. Problems gather in
        // ctx and are not returned, hence the check after the loop.
        field->type->Read(value, field->address(&recipe), ctx);
    }
    ASSERT_FALSE(ctx.failed()) << ctx.errors().front().message;
    EXPECT_EQ(recipe.TestID(), "t1");
    EXPECT_EQ(recipe.Variant(), "B");
    float speed = 0;
    EXPECT_TRUE(recipe.TryGetValue("speed", speed));
    EXPECT_EQ(speed, 1.25f);
}
