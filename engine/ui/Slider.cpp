#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

float Slider::Constrain(float value) const {
    const float lo = Mathf::Min(minValue_, maxValue_), hi = Mathf::Max(minValue_, maxValue_);
    if (std::isnan(value)) value = lo;
    float v = Mathf::Clamp(value, lo, hi);
    // A range with no whole number in it keeps the plain clamp.
    if (wholeNumbers_ && std::ceil(lo) <= std::floor(hi)) v = Mathf::Clamp(Mathf::Round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::Set(float value, bool notify) {
    const float v = Constrain(value);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue_, maxValue_, value_); }

void Slider::setNormalizedValue(float t) { setValue(Mathf::Lerp(minValue_, maxValue_, t)); }

void Slider::setMinValue(float v) {
    minValue_ = v;
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    setValue(value_);
}

// Files set the fields one by one in any order; the value is brought into
// the range once they are all read.
void Slider::OnCreate() { value_ = Constrain(value_); }

void Slider::SetFromPointer(const Vector2& position) {
    const Rect r = screenRect();
    float t = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.width != 0 ? (position.x - r.x) / r.width : 0; break;
        case SliderDirection::RightToLeft: t = r.width != 0 ? (r.xMax() - position.x) / r.width : 0; break;
        case SliderDirection::BottomToTop: t = r.height != 0 ? (position.y - r.y) / r.height : 0; break;
        case SliderDirection::TopToBottom: t = r.height != 0 ? (r.yMax() - position.y) / r.height : 0; break;
    }
    setNormalizedValue(Mathf::Clamp01(t));
}

}  // namespace Engine
