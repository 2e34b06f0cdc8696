#pragma once
// Registers the wallet, the coin counter and the components and commands that change them.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterCurrencyTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
