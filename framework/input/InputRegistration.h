#pragma once
// Registers the touch input, key and cursor components, the touch assets and
// the touch recorder.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterInputTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
