#pragma once
// Registers the A/B test recipe and config assets.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterABTestTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
