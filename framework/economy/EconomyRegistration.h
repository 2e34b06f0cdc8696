#pragma once
// Registers the score, multiplier and top-speed components and assets.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterEconomyTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
