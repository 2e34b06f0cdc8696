#pragma once
// A text label. On the screen it fills its RectTransform; in the world
// (worldSpace) it stands at its Transform, characterSize world units per
// font pixel, facing the camera's way, and never catches the pointer.
// Labels let the pointer through by default (raycastTarget off), so a label
// on a button never swallows the button's click.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool worldSpace = false;
    float characterSize = 0.1f;

    bool IsScreenSpace() const override { return !worldSpace; }
};

}  // namespace Engine
