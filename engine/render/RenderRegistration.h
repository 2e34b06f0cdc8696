#pragma once
// Registers the render components (Engine::Camera, Engine::MeshRenderer,
// Engine::LineRenderer, Engine::ParticleEffect), the Engine::Material asset
// and their enums and property records with the type registry.
namespace Engine {
class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);
}  // namespace Engine
