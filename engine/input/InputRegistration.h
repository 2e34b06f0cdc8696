#pragma once
// Registers the input value types with the type registry: the Engine::KeyCode
// enum (keys by name or number, for key bindings) and the pointer sample
// record Engine::PointerState with its Engine::PointerPhase.
namespace Engine {
class TypeRegistry;
void RegisterInputTypes(TypeRegistry& r);
}  // namespace Engine
