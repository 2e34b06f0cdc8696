/*
 * Declares the function that registers the sandbox components with a type registry.
 */
#pragma once
namespace Engine {
class TypeRegistry;
}
namespace Sandbox {
void RegisterTypes(Engine::TypeRegistry& r);
}
