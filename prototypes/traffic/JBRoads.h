#pragma once
// Roads are ordered way points facing one way (the road's forward axis).
// Groups swap one road for the next layout; the updater advances its groups
// in turn; a junction clears colliders where roads meet.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Jamble {

class JBRoad : public Engine::Component {
public:
    const std::vector<Engine::Ref<Engine::Transform>>& WayPoints() const { return _wayPoints; }

    std::vector<Engine::Ref<Engine::Transform>> _wayPoints;
};

class JBRoadGroup : public Engine::Component {
public:
    // Swaps the current road for the next one; stays on the last.
    void UpdateRoad();
    int current() const { return _current; }

    std::vector<Engine::Ref<JBRoad>> _roads;
    int _current = 0;
};

class JBRoadUpdater : public Engine::Component {
public:
    // Advances one group; the groups take turns.
    void UpdateRoad();
    int current() const { return _current; }

    std::vector<Engine::Ref<JBRoadGroup>> _roadGroups;
    int _current = 0;
};

// Deactivates every collider of _layerMask inside its world-aligned box when
// enabled. It sees only colliders enabled before it: in a file, after them.
class JBJunction : public Engine::Component {
public:
    void OnEnable() override;

    Engine::Vector3 _size{1, 1, 1};
    Engine::Vector3 _center{};
    Engine::LayerMask _layerMask;
};

}  // namespace Jamble
