/*
 * Connects collider components to the physics world and validates their settings. Enabling
 * registers a collider with the current world; accepted changes to its shape, centre or trigger
 * state then go through ShapeChanged to the world held in world_. Queries about simulation state
 * flush the world first and read the collider's record there, while shape() describes the local,
 * unscaled geometry from the fields as they stand.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine {

namespace {
bool Valid(float v) { return std::isfinite(v) && v >= 0; }

void Refuse(const Object& who, const char* field, const std::string& got, const std::string& kept) {
    Log::Error(detail::Where(who) + ": " + field + " must be finite and not negative, got " + got + "; it stays " +
               kept);
}
}  // namespace

// The refusal message reads the old value from into, so the check must precede the store, and the
// store must precede ShapeChanged so that shape() already returns the new size.
bool Collider::SetSize(Collider& c, const char* field, float value, float& into) {
    if (!Valid(value)) {
        Refuse(c, field, std::to_string(value), std::to_string(into));
        return false;
    }
    into = value;
    c.ShapeChanged();
    return true;
}

// Deregisters a collider that still has a world, since the world is handed a reference to this
// object.
Collider::~Collider() {
    if (world_) world_->impl().RemoveCollider(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Current().impl().AddCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->impl().RemoveCollider(*this, true);
}

// Without a world there is nothing to notify; the fields keep the change, and a later shape() call
// includes it.
void Collider::ShapeChanged() {
    if (world_) world_->impl().ColliderChanged(*this);
}

void Collider::setCenter(const Vector3& center) {
    if (!detail::Finite(center)) {
        Log::Error(detail::Where(*this) + ": center must be finite, got " + detail::Text(center) + "; it stays " +
                   detail::Text(center_));
        return;
    }
    center_ = center;
    ShapeChanged();
}

void Collider::setIsTrigger(bool trigger) {
    // Setting the same value again returns early and spares the world a needless change notice.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

PhysicsMaterial* Collider::material() const { return material_.Get(); }
void Collider::setMaterial(PhysicsMaterial* material) { material_ = material; }

RigidBody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over one on a parent. Disabled
    // bodies and those being destroyed are passed over, and the search continues upwards.
    for (const Transform* t = transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject()->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->enabled() && !rb->IsDestroying()) return rb;
    return nullptr;
}

bool Collider::inSimulation() const {
    if (!world_) return false;
    auto& w = world_->impl();
    // Flush comes before the lookup so that the record reflects pending changes.
    w.Flush();
    const detail::ColliderRec* r = w.Rec(*this);
    if (!r) return false;
    // A member has no world presence of its own: it counts only if its shape is valid and its body
    // is in the world. Other colliders carry their own flag.
    return r->member ? r->shapeOk && r->body && r->body->inWorld : r->inWorld;
}

Bounds Collider::bounds() const {
    if (!inSimulation()) return Bounds();
    auto& w = world_->impl();
    w.PrepareQuery();
    // The record is looked up again after PrepareQuery rather than kept from the check above.
    const detail::ColliderRec* r = w.Rec(*this);
    btTransform pose;
    if (r->member) {
        const btTransform& body = r->body->body->getWorldTransform();
        // Applied right to left: the collider's pose within the body, then the principal-axes
        // correction, then the body's world pose. With no correction, a collider at x = 2 on an
        // unrotated body at x = 10 ends up at x = 12. Without a compound, the body's transform is
        // used directly.
        pose = r->body->compound ? body * r->body->principalInverse * r->localPose : body;
    } else {
        pose = r->object->getWorldTransform();
    }
    btVector3 lo, hi;
    r->shape->getAabb(pose, lo, hi);
    return Bounds::FromMinMax(detail::FromBt(lo), detail::FromBt(hi));
}

void BoxCollider::setSize(const Vector3& size) {
    // All three axes are checked before storing, so (1, -2, 3) is refused whole and no axis
    // changes.
    if (!Valid(size.x) || !Valid(size.y) || !Valid(size.z)) {
        Refuse(*this, "size", detail::Text(size), detail::Text(size_));
        return;
    }
    size_ = size;
    ShapeChanged();
}

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = ShapeKind::Box;
    s.size = size_;
    return s;
}

void SphereCollider::setRadius(float radius) { SetSize(*this, "radius", radius, radius_); }

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius_;
    return s;
}

void AxialCollider::setRadius(float radius) { SetSize(*this, "radius", radius, radius_); }
void AxialCollider::setHeight(float height) { SetSize(*this, "height", height, height_); }

void AxialCollider::setDirection(int direction) {
    if (direction < 0 || direction > 2) {
        Log::Error(detail::Where(*this) + ": direction is 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(direction) +
                   "; it stays " + std::to_string(direction_));
        return;
    }
    direction_ = direction;
    ShapeChanged();
}

// Shared by capsule and cylinder, which differ only in the kind they pass.
Collider::Shape AxialCollider::AxialShape(ShapeKind kind) const {
    Shape s;
    s.kind = kind;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace Engine
