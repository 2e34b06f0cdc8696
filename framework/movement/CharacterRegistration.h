#pragma once
// Registers the player rig: controllers, compositions and companions.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterCharacterTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
