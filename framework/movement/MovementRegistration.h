#pragma once
// Registers the movement assets and components, runner pipeline included.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterMovementTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
