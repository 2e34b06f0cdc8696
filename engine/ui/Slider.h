#pragma once
// A value between minValue and maxValue, set by code or by pressing and
// dragging along the slider. The value is always inside the range (and a
// whole number when wholeNumbers is on); onValueChanged runs with the new
// value whenever it changes, never when a set leaves it as it was.
#include "engine/reflect/BindableEvent.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class TypeRegistry;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    BindableEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // These keep the value inside the new range (notifying when it moves).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);

    void OnCreate() override;
    void OnPointerDown(const Vector2& position) override { SetFromPointer(position); }
    void OnPointerDrag(const Vector2& position) override { SetFromPointer(position); }

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(const Vector2& position);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace Engine
