#pragma once
// Base of everything on the screen-space UI that the pointer can meet:
// graphics (images, labels) and controls (buttons, sliders). Its rectangle is
// the RectTransform on the same object; without one it is an empty rectangle
// that nothing hits.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/render/LiveList.h"

namespace Engine {

class RectTransform;

class UiElement : public Component {
public:
    RectTransform* rectTransform() const;
    Rect screenRect() const;
    // Whether a press on its rectangle stops here (and goes to no element
    // drawn under it).
    virtual bool CatchesPointer() const = 0;

    static LiveList<UiElement>& all();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
