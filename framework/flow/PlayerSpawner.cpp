/*
 * Reads the spawn point from the referenced transform, in world or parent-relative coordinates.
 */
#include "framework/flow/PlayerSpawner.h"

#include "engine/core/Transform.h"

namespace Strova {

Engine::Vector3 PlayerSpawner::Position() const { return spawner->position(); }
Engine::Vector3 PlayerSpawner::LocalPosition() const { return spawner->localPosition(); }

}  // namespace Strova
