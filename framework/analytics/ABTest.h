#pragma once
// A/B test membership as the analytics SDK's remote configuration assigns it,
// remembered across runs, and the tuning values authors attach to a variant.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

class GameAnalyticsService;

class ABTestService : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;
    static constexpr const char* AB_TEST_KEY = "_TEST_ID";
    static constexpr const char* AB_VARIANT_KEY = "_TEST_VARIANT";

    // Takes the analytics wrapper as the container's single.
    ABTestService();

    // The stored assignment (empty when none was ever reported).
    std::string ABTestID() const;
    std::string ABVariant() const;

    // Refreshes the stored assignment while the remote configuration is ready,
    // then compares exactly. Before it is ready the last run's answer holds.
    bool BelongsTo(const std::string& testId, const std::string& variant);
    // false and 0 when the key is absent or its text is not a float.
    bool TryGetFloatConfig(const std::string& config, float& value) const;

    GameAnalyticsService* gaService;

private:
    void SetABTestID(const std::string& id);
    void SetABVariant(const std::string& variant);
};

// The tuning values of one variant of one test.
class ABTestRecipe : public Engine::DataAsset {
public:
    struct ABValue {
        std::string name;
        float value = 0;
    };

    const std::string& TestID() const { return id; }
    const std::string& Variant() const { return variant; }
    // The first entry named `key`; false and 0 when there is none.
    bool TryGetValue(std::string_view key, float& value) const;

    std::string id;
    std::string variant;
    std::vector<ABValue> values;
};

// The recipe a scene or game is configured with.
class ABTestConfig : public Engine::DataAsset {
public:
    ABTestRecipe* Test() const { return test.Get(); }

    Engine::Ref<ABTestRecipe> test;
};

// Parses the whole text as a float; false for anything else, out-of-range
// values included.
bool ParseFloatConfig(std::string_view text, float& value);

}  // namespace Strova
