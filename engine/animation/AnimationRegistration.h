#pragma once
// Registers Engine::Animator and its authoring records with the type registry
// (curve fields are a value kind of the registry itself).
namespace Engine {
class TypeRegistry;
void RegisterAnimationTypes(TypeRegistry& r);
}  // namespace Engine
