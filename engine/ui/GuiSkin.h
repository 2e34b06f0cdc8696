#pragma once
// Looks for the immediate-mode GUI: a style per kind of control, grouped in a
// skin asset. Styles are plain values, so a draw command keeps a copy.
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/math/Color.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

struct GuiStyle {
    int fontSize = 12;
    Color textColor = Color::white;
    Color background{0.25f, 0.25f, 0.25f, 0.9f};
    // While pressed, or the chosen cell of a selection grid.
    Color activeBackground{0.45f, 0.45f, 0.45f, 1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Space between the cells of a grid, in pixels.
    float margin = 0.0f;
};

class GuiSkin : public DataAsset {
public:
    // Buttons on a grey background; labels with no background, text at the
    // upper left.
    explicit GuiSkin(std::string name = {});

    GuiStyle button;
    GuiStyle label;
};

}  // namespace Engine
