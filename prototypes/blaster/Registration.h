#pragma once
// The colour blaster's components and its colour asset, for files and bindings.
namespace Engine {
class TypeRegistry;
}

namespace Quexa {
void RegisterTypes(Engine::TypeRegistry& registry);
}
