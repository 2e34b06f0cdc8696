#pragma once
// Registers the kernel's channels, listeners, triggers and commands.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterCoreTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
