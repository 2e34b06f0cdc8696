/*
 * Passes scene requests from a component and two data assets on to the engine's scene manager, by
 * name or by index; each reload goes through one shared function.
 */
#include "framework/flow/SceneLoading.h"

#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Scenes.h"

namespace Strova {

void ReloadActiveScene() {
    // With no active scene this logs an error and loads nothing.
    if (Engine::Scene* active = Engine::Scenes::Active()) Engine::Scenes::Load(active->name());
    else Engine::Log::Error("Reload: no scene is active");
}

void CollectUnreferencedMemory() { Engine::Memory::CollectUnreferenced(); }

void SceneLoader::Load(const std::string& name) {
    // Only this path collects first; the reloads and the assets' loads go straight to the engine.
    CollectUnreferencedMemory();
    Engine::Scenes::Load(name);
}

void SceneLoader::Reload() { ReloadActiveScene(); }

void SceneLoaderServiceSO::Reload() { ReloadActiveScene(); }
void SceneLoaderServiceSO::Load(int index) { Engine::Scenes::Load(index); }
void SceneLoaderServiceSO::Load(const std::string& name) { Engine::Scenes::Load(name); }

void SceneServiceSO::Reload() { ReloadActiveScene(); }
void SceneServiceSO::Load(const std::string& name) { Engine::Scenes::Load(name); }
void SceneServiceSO::Load(int index) { Engine::Scenes::Load(index); }

}  // namespace Strova
