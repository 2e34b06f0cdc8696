#pragma once
// The immediate-mode GUI, called from OnGui. Rectangles are pixels measured
// from the TOP LEFT of the screen, y down (unlike the rest of the UI). A
// control is pressed when the primary pointer goes down inside it and is
// clicked when the pointer is released inside the control that was pressed,
// the same rule as the widgets; a press and release in one frame is a click.
// Controls are told apart by the order they are called in within a frame,
// so a press can last over several frames while the same controls are drawn.
// Where controls overlap, the first one called gets the press.
//
// What was called in a frame is kept as a draw list for the viewer.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/GuiSkin.h"

namespace Engine {

class Gui {
public:
    // True in the frame it is clicked.
    static bool Button(const Rect& rect, std::string_view text);
    static bool Button(const Rect& rect, std::string_view text, const GuiStyle& style);
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
    // A grid of buttons, xCount per row, filled row by row; gives the clicked
    // cell's index, else `selected` as it was.
    static int SelectionGrid(const Rect& rect, int selected, std::span<const std::string> texts, int xCount);
    static int SelectionGrid(const Rect& rect, int selected, std::span<const std::string> texts, int xCount,
                             const GuiStyle& style);

    // The skin used when no style is given; null gives the built-in one.
    static GuiSkin* skin();
    static void setSkin(GuiSkin* skin);
    static const GuiSkin& defaultSkin();

    enum class DrawKind { Label, Button };
    struct DrawCommand {
        DrawKind kind = DrawKind::Label;
        Rect rect;  // top-left origin
        std::string text;
        GuiStyle style;
        bool active = false;  // pressed, or the chosen grid cell
    };
    // The commands of the current (or last) frame's GUI pass.
    static std::span<const DrawCommand> drawList();

    // Engine side: the UI system marks the pass.
    static void BeginFrame();
    static void EndFrame();
    // A new run starts with no press, no skin and an empty draw list.
    static void Reset();
};

}  // namespace Engine
