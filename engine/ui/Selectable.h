#pragma once
// Base of the UI controls that the pointer operates (buttons, sliders). A
// control catches the pointer inside its RectTransform's rectangle, also when
// it is not interactable (it then ignores what it caught). The event system
// gives it, in this order: a press inside it, drags while the press is held,
// the release, and a click when the release is inside the control that was
// pressed.
#include "engine/math/Vector2.h"
#include "engine/ui/UiElement.h"

namespace Engine {

class Selectable : public UiElement {
public:
    bool interactable = true;

    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool CatchesPointer() const override { return true; }

    // Called by the event system only while interactable; positions in pixels.
    virtual void OnPointerDown(const Vector2& /*position*/) {}
    virtual void OnPointerDrag(const Vector2& /*position*/) {}
    virtual void OnPointerUp(const Vector2& /*position*/) {}
    virtual void OnPointerClick() {}
};

}  // namespace Engine
