#pragma once
// Registers the render components (Engine::Camera, Engine::MeshRenderer,
// Engine::LineRenderer, Engine::ParticleEffect, Engine::Light), the
// Engine::Material and Engine::Texture2D assets
// and their enums and property records with the type registry.
namespace Engine {
class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);
}  // namespace Engine
