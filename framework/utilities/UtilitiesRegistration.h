#pragma once
// Registers the utilities' records, assets and components for files.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterUtilitiesTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
