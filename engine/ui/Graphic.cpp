/*
 * Starts text off dark grey and lets the pointer pass through it.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Text.h"

namespace Engine {

Text::Text() {
    color = Color{0.2f, 0.2f, 0.2f, 1.0f};
    raycastTarget = false;
}

}  // namespace Engine
