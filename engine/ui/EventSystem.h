#pragma once
// Pointer hit-testing for the screen-space UI. Right after input is sampled
// each frame (FramePhase::Input), the primary pointer's press goes to the
// topmost element under it: the element drawn last, where children draw over
// their parents and later siblings over earlier ones. The control that
// handles it is the nearest Selectable on that element's object or its
// parents, so a click on a button's label or image clicks the button.
// Releasing inside the control that was pressed clicks it.
#include "engine/math/Vector2.h"

namespace Engine {

class Component;
class Selectable;

struct UiHit {
    Component* element = nullptr;  // the topmost Graphic or Selectable hit
    Selectable* control = nullptr; // the control that handles it (may be null)
};

class EventSystem {
public:
    // Elements only (GUI controls are separate).
    static UiHit Raycast(const Vector2& screenPoint);
    static bool IsPointerOverWidget();
    // The control the current press went to, if the press is still held.
    static Selectable* pressedControl();
};

}  // namespace Engine
