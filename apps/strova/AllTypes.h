#pragma once
// Every module's registration, in dependency order: the one list of types
// that scene files, validate and the type listing see.
namespace Engine {
class TypeRegistry;
}

namespace StrovaCli {

// Registers each module once per registry (calling it again is harmless).
void RegisterAllTypes(Engine::TypeRegistry& registry);
// The prototypes' own types (generated from the prototypes/*/ targets).
void RegisterPrototypeTypes(Engine::TypeRegistry& registry);
// The global registry with everything registered.
Engine::TypeRegistry& AllTypes();

}  // namespace StrovaCli
