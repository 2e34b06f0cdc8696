/*
 * Keeps position, rotation and scale relative to the parent and works out world values on each
 * call by going up the parent chain. World setters convert into the parent's space and end in the
 * local setters, which store the value and call Touch. SetParent relinks the tree and may move the
 * object to another scene. The shared moved list holds raw pointers, so the destructor has to take
 * its own entry out.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
// A zero divisor gives 0 instead of infinity or NaN, so a flattened axis stays finite: (6, 4, 2)
// by (2, 0, 1) gives (3, 0, 2).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return Vector3(d(a.x, b.x), d(a.y, b.y), d(a.z, b.z));
}
}  // namespace

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::setLocalRotation(const Quaternion& q) {
    // Normalizing here keeps rounding errors from building up when rotations are multiplied again
    // and again, as Rotate does.
    localRotation_ = Quaternion::Normalize(q);
    Touch();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
    Touch();
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(const Vector3& p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent times local, so multiplying by the parent's inverse on the left
    // leaves the local part.
    setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), Quaternion::Inverse(parent_->rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Order matters: scale, rotate, then move. With scale 2, no rotation and position (1, 0, 0),
    // the point (3, 0, 0) becomes (7, 0, 0) in the parent.
    const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes TransformPoint in reverse, from the root down: each level subtracts the position,
    // unrotates, then divides by the scale.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    setPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& e, bool relativeToSelf) {
    const Quaternion q = Quaternion::Euler(e);
    // Multiplying on the right turns about the object's own axes; multiplying the world rotation
    // on the left turns about the world axes.
    if (relativeToSelf) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the pivot and the orientation by the same rotation, so the object
    // keeps the same side towards the pivot.
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // Points nearer than about 1e-6 units give no usable direction, so the rotation stays as it
    // was.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child index " + std::to_string(index) + " is out of bounds (" +
                                std::to_string(childCount()) + " children)");
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->sceneObject()->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name, so a miss below one match moves on to the next: "a/b" finds b
        // under a second a when the first has none.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
    // parenting an object to itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::find(v.begin(), v.end(), this));
    // The size no longer counts this transform: with 4 siblings, index 10 becomes 3, which is the
    // last place.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

// Each SetParent call removes the child from children_, which is what ends the loop. Children keep
// their world placement.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Checked before anything changes, because a cycle would make the walks up parent_ endless.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot make '" + sceneObject()->name() + "' a child of '" + newParent->sceneObject()->name() +
                   "': it would become its own ancestor");
        return;
    }
    // Both objects must be in live scenes or both in template storage. Detaching to no parent
    // skips this test.
    if (newParent && !newParent->sceneObject()->scene()->IsLive() != !sceneObject()->scene()->IsLive()) {
        Log::Error("Cannot parent '" + sceneObject()->name() + "' across a template and a scene");
        return;
    }
    // Read before relinking, since these getters follow parent_ and would otherwise answer for the
    // new parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) parent_->RemoveChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (parent_ && parent_->sceneObject()->scene() != sceneObject()->scene())
        Lifecycle::MoveToScene(sceneObject(), parent_->sceneObject()->scene());
    // Without this the local values are kept, so the object shifts along with its new parent's
    // space.
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * worldRot);
            localScale_ = SafeDivide(worldScale, parent_->lossyScale());
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    Touch();
    // Active state in the hierarchy depends on the parents, so it is worked out again after the
    // move.
    Lifecycle::RecomputeActive(sceneObject());
}

Transform::~Transform() {
    if (movedIndex_ == kNotMoved) return;
    // The last entry takes over this one's place and index, which avoids shifting the list. If
    // this is the last entry, it overwrites itself and is then popped.
    Transform* last = moved_->back();
    (*moved_)[movedIndex_] = last;
    last->movedIndex_ = movedIndex_;
    moved_->pop_back();
}

void Transform::ClearMoved() {
    // Indexes are reset before the list empties; a stale one would make the destructor reach into
    // a list that no longer holds it.
    for (Transform* t : *moved_) t->movedIndex_ = kNotMoved;
    moved_->clear();
    ++movedEpoch_;
}

uint64_t Transform::WorldStamp() const {
    uint64_t s = 0;
    // Takes the largest stamp up to the root, so a newer one on an ancestor shows here too: own 5
    // and parent 9 give 9.
    for (const Transform* t = this; t; t = t->parent_) s = std::max(s, t->localStamp_);
    return s;
}

}  // namespace Engine
