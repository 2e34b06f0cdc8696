#pragma once
// Registers the game-flow components and assets: state, levels, recipes, scenarios.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterFlowTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
