#pragma once
// Registers the heads-up display views, bars and the claim button.
// Needs the economy's types (RegisterEconomyTypes, RegisterCurrencyTypes),
// the value states (RegisterUtilitiesTypes) and the UI (RegisterUiTypes).
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterHudTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
