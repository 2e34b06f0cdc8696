#pragma once
// Registers the tween components and the windows with their service.
// Needs the game state (RegisterFlowTypes) and the eases (RegisterTweenTypes).
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterPresentationTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
