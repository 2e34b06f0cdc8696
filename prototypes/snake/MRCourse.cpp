/*
 * Turns physics contacts into calls on the snake. Pickups resolve the entering collider to an
 * MRSnake, call it directly and then fire their own event. Gates and obstacles look for an
 * MRTailPiece instead and pass it to a static callback list, so they need no reference to the
 * snake that owns it.
 */
#include "prototypes/snake/MRCourse.h"

#include <span>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "prototypes/snake/MRSnake.h"

namespace Mirelle {

MRSnake* detail::PlayerSnake(const Engine::Collider& other) {
    // Tag and snake are looked up on the rigid body, so the collider itself may sit on a child
    // object.
    Engine::RigidBody* body = other.attachedRigidbody();
    if (!body || !body->CompareTag("Player")) return nullptr;
    return body->GetComponent<MRSnake>();
}

void MRColorPiece::OnCreate() { _renderer->material()->SetColor(MRTailPiece::COLOR_BASE, _colorAsset->Color()); }

void MRColorPiece::OnTriggerEnter(Engine::Collider& other) {
    MRSnake* snake = detail::PlayerSnake(other);
    if (!snake) return;
    snake->Tint(_colorAsset.Get());
    _onCollected.Invoke();
}

void MRTailCollectable::OnTriggerEnter(Engine::Collider& other) {
    MRSnake* snake = detail::PlayerSnake(other);
    if (!snake) return;
    snake->Grow();
    _onCollected.Invoke();
}

void MRColorGate::OnUpdate() {
    const int count = Engine::Physics::OverlapBox(_startCastPoint->position(), _size * 0.5f,
                                                  std::span<Engine::Collider*>(_colliders),
                                                  Engine::Quaternion::identity, _tailMask);
    // Every result of this frame is looked at, even after the gate disabled
    // itself: two pieces in the box may both activate it.
    for (int i = 0; i < count; ++i) {
        Engine::Collider* c = _colliders[static_cast<size_t>(i)];
        auto* piece = c ? c->GetComponent<MRTailPiece>() : nullptr;
        // Colours match by asset pointer, not by value: a piece with no colour yet also differs
        // from the gate's and is cut.
        if (!piece || piece->Color() == _color.Get()) continue;
        Active(piece);
        setEnabled(false);
    }
}

void MRColorGate::Active(MRTailPiece* tailPiece) {
    // The cut is announced before the gate's own event.
    OnCut.Invoke(tailPiece);
    _onActive.Invoke();
}

void MRObstable::OnCollisionEnter(const Engine::Collision& collision) {
    if (!collision.sceneObject) return;
    if (auto* piece = collision.sceneObject->GetComponent<MRTailPiece>()) OnCollide.Invoke(piece);
}

}  // namespace Mirelle
