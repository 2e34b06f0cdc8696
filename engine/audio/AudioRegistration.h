#pragma once
// Registers Engine::AudioSource, Engine::AudioListener and the Engine::AudioClip
// asset (a WAV path or a tone) with the type registry.
namespace Engine {
class TypeRegistry;
void RegisterAudioTypes(TypeRegistry& r);
}  // namespace Engine
