/*
 * Keeps carried pieces in one ordered list: entering a trigger appends, each physics step
 * repositions the line, and staying in a sell station removes from the front. A pickup loses its
 * collisions and becomes kinematic, because from then on its transform is set directly.
 */
#include "prototypes/blaster/QXCollector.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace Quexa {

using Engine::Vector3;

void QXCollector::OnCreate() { _collectables.reserve(50); }

int QXCollector::Capacity() const {
    if (_level < 0 || static_cast<size_t>(_level) >= _levels.size()) return 0;
    return _levels[static_cast<size_t>(_level)];
}

void QXCollector::OnTriggerEnter(Engine::Collider& other) {
    if (!_colectableLayerMask.Contains(other.sceneObject()->layer())) return;
    const int capacity = Capacity();
    if (static_cast<int>(_collectables.size()) >= capacity) return;
    if (Engine::RigidBody* body = other.attachedRigidbody()) {
        body->setDetectCollisions(false);
        body->setIsKinematic(true);
    }
    if (auto* collectable = other.GetComponent<QXCollectable>()) {
        _collectables.emplace_back(collectable);
        collectable->Collect();
    }
    other.setEnabled(false);
    // With a capacity of 3 this fires on the third piece, then not again until the line has shrunk
    // and refilled, as the size check above returns early.
    if (static_cast<int>(_collectables.size()) == capacity) _onReachMaximum.Invoke();
}

// Snaps to a fixed gap, whatever the distance was: following a leader at x 5 from x 2 with
// _distance 1 lands at x 4. Height is always 0.5.
void QXCollector::MoveAfter(Engine::Transform& current, const Engine::Transform& next) const {
    const Vector3 to = next.position();
    const Vector3 dir = (to - current.position()).normalized();  // zero within 1e-5
    Vector3 p = to - dir * _distance;
    p.y = 0.5f;
    current.SetPositionAndRotation(p, Engine::Quaternion::LookRotation(dir));
}

void QXCollector::DropDestroyed() {
    // Something else may have destroyed a carried piece: the line closes up.
    std::erase_if(_collectables, [](const Engine::Ref<QXCollectable>& c) { return !c; });
}

void QXCollector::OnPhysicsStep() {
    DropDestroyed();
    if (_collectables.empty()) return;
    // Runs back to front so each piece follows the spot its leader held before this step. The
    // empty check above is needed because size() - 1 would wrap around.
    for (size_t i = _collectables.size() - 1; i >= 1; --i)
        MoveAfter(*_collectables[i]->transform(), *_collectables[i - 1]->transform());
    MoveAfter(*_collectables[0]->transform(), *transform());
}

void QXCollector::OnTriggerStay(Engine::Collider& other) {
    if (!_sellStationLayerMask.Contains(other.sceneObject()->layer())) return;
    DropDestroyed();
    // At most one sale per interval: after a sale at 2.0 with 0.1 between, the next needs a time
    // past 2.1.
    if (_collectables.empty() || !(_nextSell < Engine::Time::time())) return;
    _nextSell = Engine::Time::time() + _sellInterval;
    // Out of the line before its event runs, so a binding sees it sold.
    const Engine::Ref<QXCollectable> front = _collectables.front();
    _collectables.erase(_collectables.begin());
    if (QXCollectable* c = front.Get()) c->Sell();
}

}  // namespace Quexa
