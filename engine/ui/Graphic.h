#pragma once
// Base of the UI elements that draw: a colour, and whether the element
// catches the pointer (raycastTarget).
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/UiElement.h"

namespace Engine {

class Graphic : public UiElement {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    // Drawn on the screen (where the pointer can reach it).
    virtual bool IsScreenSpace() const { return true; }
    bool CatchesPointer() const override { return raycastTarget && IsScreenSpace(); }
};

// A coloured rectangle, optionally showing a sprite (a resource name).
class Image : public Graphic {
public:
    std::string sprite;
    // The drawn part, 0..1, for bars.
    float fillAmount = 1.0f;
};

}  // namespace Engine
