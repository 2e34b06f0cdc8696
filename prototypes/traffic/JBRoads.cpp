/*
 * Switches road layouts by toggling scene objects, one step per call, and clears colliders out of
 * a junction's box when it is enabled.
 */
#include "prototypes/traffic/JBRoads.h"

#include <array>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Jamble {

void JBRoadGroup::UpdateRoad() {
    const int count = static_cast<int>(_roads.size());
    // An empty group stops here too, as count - 1 is then -1.
    if (_current < 0 || _current >= count - 1) return;
    _roads[_current]->sceneObject()->SetActive(false);
    ++_current;
    _roads[_current]->sceneObject()->SetActive(true);
}

void JBRoadUpdater::UpdateRoad() {
    const int count = static_cast<int>(_roadGroups.size());
    if (count == 0) return;
    if (_current < 0 || _current >= count) _current = 0;
    _roadGroups[_current]->UpdateRoad();
    // The turn passes on even if the group was already at its last road: three groups go 0, 1, 2,
    // 0.
    _current = (_current + 1) % count;
}

void JBJunction::OnEnable() {
    const Engine::Vector3 center = transform()->position() + _center;
    const Engine::Vector3 half = _size * 0.5f;
    std::array<Engine::Collider*, 64> found{};
    // A full buffer may have dropped some: the found ones leave the world
    // once deactivated, so asking again reaches the rest.
    for (;;) {
        const int n = Engine::Physics::OverlapBox(center, half, found, Engine::Quaternion::identity, _layerMask);
        int deactivated = 0;
        for (int i = 0; i < n; ++i) {
            Engine::SceneObject* o = found[i]->sceneObject();
            if (o->activeSelf()) {
                o->SetActive(false);
                ++deactivated;
            }
        }
        // Fewer than 64 hits means nothing was dropped. A full buffer with nothing newly
        // deactivated would repeat forever, so that ends the loop as well.
        if (n < static_cast<int>(found.size()) || deactivated == 0) break;
    }
}

}  // namespace Jamble
