/*
 * Converts between anchors with an offset and the Transform's position. A layout puts the pivot at
 * the anchor point plus the stored offset and remembers the reference rectangle it used. Before a
 * re-layout the offset is read back from the Transform against that remembered rectangle, so moves
 * made directly on the Transform are kept.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {
Vector2 Mul(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

LiveList<RectTransform>& RectTransform::all() {
    static auto* list = new LiveList<RectTransform>();
    return *list;
}

void RectTransform::OnEnable() {
    detail::InstallUiSystem();
    all().Add(this);
    // Only the first enable lays out; enabling again leaves the element where code has moved it.
    if (!laidOut_) ApplyLayout();
}

void RectTransform::OnDisable() { all().Remove(this); }

// Only the direct parent is asked for a RectTransform; its rectangle depends on its own parent in
// turn, through size().
Rect RectTransform::ReferenceRect(bool& parentLocal) const {
    const Transform* parent = transform()->parent();
    if (parent)
        if (const auto* rt = parent->sceneObject()->GetComponent<RectTransform>()) {
            parentLocal = true;
            return rt->rect();
        }
    // The screen, in world pixels; a root's local space is the world.
    parentLocal = parent == nullptr;
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector2 RectTransform::AnchorPoint(const Rect& reference) const {
    // The pivot picks the point between the anchors: 0.2 and 0.6 with pivot 0.5 give 0.4 of the
    // reference.
    return reference.min() + Mul(anchorMin + Mul(anchorMax - anchorMin, pivot), reference.size());
}

Vector2 RectTransform::size() const {
    bool parentLocal = false;
    // Anchors 0 and 1 with sizeDelta -20 in a width of 800 give 780.
    return sizeDelta + Mul(anchorMax - anchorMin, ReferenceRect(parentLocal).size());
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::screenRect() const {
    const Vector3 p = transform()->position();
    const Vector3 scale = transform()->lossyScale();
    const Vector2 s = size();
    const float w = s.x * scale.x, h = s.y * scale.y;
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

Vector2 RectTransform::anchoredPosition() const {
    bool parentLocal = false;
    const Rect reference = ReferenceRect(parentLocal);
    const Vector3 p = parentLocal ? transform()->localPosition() : transform()->position();
    return Vector2(p.x, p.y) - AnchorPoint(reference);
}

void RectTransform::setAnchoredPosition(const Vector2& position) {
    anchoredPosition_ = position;
    ApplyLayout();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    // Must run before the anchors change, as the offset is worked out from the old ones.
    SyncFromTransform();
    anchorMin = min;
    anchorMax = max;
    ApplyLayout();
}

void RectTransform::ApplyLayout() {
    bool parentLocal = false;
    const Rect reference = ReferenceRect(parentLocal);
    const Vector2 p = AnchorPoint(reference) + anchoredPosition_;
    Transform* t = transform();
    if (parentLocal) {
        const Vector3 local = t->localPosition();
        t->setLocalPosition({p.x, p.y, local.z});
    } else {
        const Vector3 world = t->position();
        t->setPosition({p.x, p.y, world.z});
    }
    lastReference_ = reference;
    laidOut_ = true;
}

void RectTransform::SyncFromTransform() {
    if (!laidOut_) return;
    bool parentLocal = false;
    (void)ReferenceRect(parentLocal);
    const Vector3 p = parentLocal ? transform()->localPosition() : transform()->position();
    // With the anchor at 400 and the Transform moved to 430 the offset is 30; if the anchor goes
    // to 500, the next layout gives 530.
    anchoredPosition_ = Vector2(p.x, p.y) - AnchorPoint(lastReference_);
}

}  // namespace Engine
