/*
 * Keeps the A/B test assignment in the preferences and looks up float tuning values, either in the
 * remote configuration or in a recipe's list. Membership is always compared against the stored
 * strings, so it can be answered before the configuration is ready. Both value lookups set the
 * output to 0 on failure, so a caller's default has to be applied afterwards.
 */
#include "framework/analytics/ABTest.h"

#include <cfloat>
#include <cmath>

#include "engine/io/Preferences.h"
#include "engine/sdk/RemoteConfig.h"
#include "framework/analytics/AnalyticsService.h"

namespace Strova {

bool ParseFloatConfig(std::string_view text, float& value) {
    value = 0;
    const auto number = Engine::ParseNumber(text);
    // A double beyond the float range has no float value: converting it would be undefined.
    if (!number || std::fabs(*number) > FLT_MAX) return false;
    value = static_cast<float>(*number);
    return true;
}

ABTestService::ABTestService() : gaService(ServiceContainer::Instance().GetSingle<GameAnalyticsService>()) {}

std::string ABTestService::ABTestID() const { return Engine::Prefs::GetString(AB_TEST_KEY); }

std::string ABTestService::ABVariant() const { return Engine::Prefs::GetString(AB_VARIANT_KEY); }

void ABTestService::SetABTestID(const std::string& id) { Engine::Prefs::SetString(AB_TEST_KEY, id); }

void ABTestService::SetABVariant(const std::string& variant) { Engine::Prefs::SetString(AB_VARIANT_KEY, variant); }

bool ABTestService::BelongsTo(const std::string& testId, const std::string& variant) {
    // Stored before comparing, so the answer given now is also the one remembered later.
    if (gaService->RemoteConfigAreReady()) {
        SetABTestID(gaService->GetABTestID());
        SetABVariant(gaService->GetABVariant());
    }
    return testId == ABTestID() && variant == ABVariant();
}

bool ABTestService::TryGetFloatConfig(const std::string& config, float& value) const {
    return ParseFloatConfig(gaService->GetRemoteConfig(config), value);
}

bool ABTestRecipe::TryGetValue(std::string_view key, float& value) const {
    // Searched in list order, so a duplicate name further down is never reached.
    for (const ABValue& entry : values) {
        if (entry.name == key) {
            value = entry.value;
            return true;
        }
    }
    value = 0;
    return false;
}

}  // namespace Strova
