/*
 * Keeps the one list of enabled UI elements that pointer hit tests walk; enabling an element also
 * makes sure the UI system has joined the application.
 */
#include "engine/ui/UiElement.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

LiveList<UiElement>& UiElement::all() {
    // Never freed, so elements disabled during exit still find it.
    static auto* list = new LiveList<UiElement>();
    return *list;
}

RectTransform* UiElement::rectTransform() const { return GetComponent<RectTransform>(); }

Rect UiElement::screenRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->screenRect() : Rect();
}

void UiElement::OnEnable() {
    detail::InstallUiSystem();
    all().Add(this);
}

void UiElement::OnDisable() { all().Remove(this); }

}  // namespace Engine
