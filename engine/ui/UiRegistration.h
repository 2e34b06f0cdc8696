#pragma once
// Registers the UI components (Engine::RectTransform, Engine::Image,
// Engine::Text, Engine::Button, Engine::Slider), the Engine::GuiSkin asset
// with its Engine::GuiStyle record, and the UI enums with the type registry.
namespace Engine {
class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);
}  // namespace Engine
