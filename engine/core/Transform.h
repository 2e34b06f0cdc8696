#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// World values are derived from the parent chain on demand.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    // Product of the scales up the chain (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setEulerAngles(const Vector3& e) { setRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void setForward(const Vector3& f) { setRotation(Quaternion::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    // Scaled as well as rotated.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default; a null parent makes it a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void setParent(Transform* parent) { SetParent(parent, true); }
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void DetachChildren();

    // A stamp that grows whenever this transform or an ancestor moves; the
    // physics layer compares it to decide whether to teleport a body.
    uint64_t WorldStamp() const;
    static uint64_t CurrentStamp() { return stampCounter_; }

    // The transforms set since the last ClearMoved(), each once and in no
    // particular order (their children moved with them), so that a system
    // mirroring poses visits what moved instead of everything. Without a
    // reader it holds at most every live transform once. Each clear starts a
    // new epoch: a reader that finds the epoch it left changed knows another
    // reader took moves it has not seen.
    static const std::vector<Transform*>& Moved() { return *moved_; }
    static void ClearMoved();
    static uint64_t MovedEpoch() { return movedEpoch_; }

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class Scene;
    static constexpr uint32_t kNotMoved = ~uint32_t{0};
    void Touch() {
        localStamp_ = ++stampCounter_;
        if (movedIndex_ == kNotMoved) {
            movedIndex_ = static_cast<uint32_t>(moved_->size());
            moved_->push_back(this);
        }
    }
    void RemoveChild(Transform* child);

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t localStamp_ = 0;
    uint32_t movedIndex_ = kNotMoved;  // its place in moved_
    static inline uint64_t stampCounter_ = 0;
    // Never destroyed: transforms in static storage may outlive other statics.
    static inline std::vector<Transform*>* moved_ = new std::vector<Transform*>();
    static inline uint64_t movedEpoch_ = 0;
};

}  // namespace Engine

// Member templates that walk the hierarchy.
namespace Engine {

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->sceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const SceneObject* o) -> void {
        if (includeInactive || o->activeInHierarchy())
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        for (Transform* child : o->transform()->children()) self(self, child->sceneObject());
    };
    visit(visit, this);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->sceneObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return owner_ ? owner_->GetComponentInChildren<T>(inc) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const { return owner_ ? owner_->GetComponentInParent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
    return owner_ ? owner_->GetComponents<T>() : std::vector<T*>{};
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(inc) : std::vector<T*>{};
}

}  // namespace Engine
