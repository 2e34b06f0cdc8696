/*
 * Pointer clicks and clicks by code pass one check before onClick runs.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Engine
