#include "framework/analytics/AnalyticsRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/flow/LevelService.h"

namespace Strova {

void RegisterAnalyticsTypes(Engine::TypeRegistry& r) {
    // GameStarted takes the one value a binding can pass (a creator's level number).
    r.DataAsset<AnalyticsServiceSO>("Strova::AnalyticsServiceSO").Operation("GameStarted", &AnalyticsServiceSO::GameStarted);
    r.DataAsset<GAPrototypesEventCommandSO>("Strova::GAPrototypesEventCommandSO")
        .Base<CommandSO>()
        .Field("_levelService", &GAPrototypesEventCommandSO::_levelService)
        .Required()
        .Field("_levelOffset", &GAPrototypesEventCommandSO::_levelOffset)
        .Required();
}

}  // namespace Strova
