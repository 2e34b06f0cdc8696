#pragma once
// What a level creator gets back from a recipe: the created level.
namespace Engine {
class SceneObject;
}

namespace Strova {

class PlayerSpawner;

// A created level; the creator that built it owns it for the rest of the scene.
class ILevel {
public:
    virtual ~ILevel() = default;
    // The root scene object that holds the whole level.
    virtual Engine::SceneObject* LevelActor() const = 0;
};

// The level's data as a T.
template <class T>
class ILevelPayload {
public:
    virtual ~ILevelPayload() = default;
    virtual T& Data() = 0;
};

class IPlayerSpawnPosition {
public:
    virtual ~IPlayerSpawnPosition() = default;
    // The start slice's spawner; null when the start slice carries none.
    virtual Strova::PlayerSpawner* PlayerSpawner() const = 0;
};

}  // namespace Strova
