#pragma once
// The rectangle of a screen-space UI element, in pixels (origin bottom left,
// y up). It sits beside the object's Transform: the Transform's position is
// where the element's pivot is, so code and tweens that move the Transform
// move the element.
//
// Anchors place the element relative to its parent's rectangle (the nearest
// parent with a RectTransform, else the whole screen): anchorMin and
// anchorMax are fractions of the parent's rectangle; equal anchors pin the
// pivot to a point, different ones stretch the element between them.
// anchoredPosition is the pivot's offset from that anchor point, and the
// size is sizeDelta plus the stretch. The Transform is placed from these when
// the element is first enabled, when they are set through the setters below
// and when the screen size changes (keeping any offset code gave it since).
// A copy made by Instantiate is placed by its anchors too when it is first
// enabled; to put it elsewhere, move its Transform after Instantiate.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/LiveList.h"

namespace Engine {

class TypeRegistry;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point of the rectangle that the Transform's position marks, as a
    // fraction of its size.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // From where the Transform is now.
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(const Vector2& position);
    void SetAnchors(const Vector2& min, const Vector2& max);

    // Unscaled size, and the rectangle around the pivot in local units.
    Vector2 size() const;
    Rect rect() const;
    // Where the element is on the screen (scale applied, rotation ignored).
    Rect screenRect() const;
    bool ContainsScreenPoint(const Vector2& point) const { return screenRect().Contains(point); }

    // Places the Transform from the anchors and anchoredPosition.
    void ApplyLayout();
    // Before a re-layout: takes the current offset from the Transform.
    void SyncFromTransform();

    static LiveList<RectTransform>& all();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    // The parent's rectangle in the space the Transform's local position is
    // in, and whether that space is the parent's local space.
    Rect ReferenceRect(bool& parentLocal) const;
    Vector2 AnchorPoint(const Rect& reference) const;

    Vector2 anchoredPosition_;
    Rect lastReference_;
    bool laidOut_ = false;
};

}  // namespace Engine
