#pragma once
// The runner game's own components, registered for its files.
namespace Engine {
class TypeRegistry;
}

namespace RunnerGame {

void RegisterTypes(Engine::TypeRegistry& registry);

}  // namespace RunnerGame
