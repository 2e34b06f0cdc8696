#pragma once
// Registers the time-scale, slow-motion, colour-theme and display set-up components.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterTimeAndThemeTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
