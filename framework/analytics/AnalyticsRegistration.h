#pragma once
// Registers the analytics facade asset and the design-event command.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterAnalyticsTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
