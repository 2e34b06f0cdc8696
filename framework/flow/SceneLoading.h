#pragma once
// Loading a scene in place of the loaded ones, or the active one again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

class SceneLoader : public Engine::Component {
public:
    // Releases unreferenced memory first, then loads.
    void Load(const std::string& name);
    void Reload();
};

class SceneLoaderServiceSO : public Engine::DataAsset, public IService {
public:
    void Reload();
    void Load(int index);
    void Load(const std::string& name);
};

class SceneServiceSO : public Engine::DataAsset {
public:
    void Reload();
    void Load(const std::string& name);
    void Load(int index);
};

// Hands freed heap memory back to the system.
void CollectUnreferencedMemory();

// Loads the active scene again, by its name.
void ReloadActiveScene();

}  // namespace Strova
