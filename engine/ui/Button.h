#pragma once
// A push button: onClick runs when the pointer is pressed and released on it,
// or when code calls Click(); neither does anything while it is not
// interactable.
#include "engine/reflect/BindableEvent.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable {
public:
    BindableEvent<> onClick;

    // A click by code, with the same rule as the pointer's.
    void Click();
    void OnPointerClick() override { Click(); }
};

}  // namespace Engine
