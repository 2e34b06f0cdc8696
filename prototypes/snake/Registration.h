#pragma once
// The colour snake's components and its colour asset, for files and bindings.
namespace Engine {
class TypeRegistry;
}

namespace Mirelle {
void RegisterTypes(Engine::TypeRegistry& registry);
}
