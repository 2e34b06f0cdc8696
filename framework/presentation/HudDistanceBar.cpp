#include "framework/presentation/HudDistanceBar.h"

#include "engine/core/TypeName.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Slider.h"
#include "framework/movement/TransformData.h"

namespace Strova {

namespace {
Engine::Transform& HeldTransform(const Engine::Ref<TransformDataSO>& data) {
    Engine::Transform* t = data->Transform();
    if (!t) throw Engine::MissingReferenceError(data->name() + " holds no " + Engine::TypeNameOf<Engine::Transform>());
    return *t;
}
}  // namespace

void DistanceProgressBarView::OnStart() {
    if (_autoLoad) Load();
}

void DistanceProgressBarView::Load() {
    targetPosition = HeldTransform(_target).position();
    followTransform = &HeldTransform(_follow);
    distance = (EndPoint() - HeldTransform(_startPoint).position()).sqrMagnitude();
    slider->setMaxValue(1);
    slider->setValue(0);
    isLoaded = true;
}

void DistanceProgressBarView::OnUpdate() {
    if (!isLoaded) return;
    const float left = (EndPoint() - followTransform->position()).sqrMagnitude();
    // A start point on the end point spans nothing: done once the follower is there too.
    const float progress = distance > 0 ? 1.0f - left / distance : (left > 0 ? 0.0f : 1.0f);
    slider->setValue(Engine::Mathf::Clamp01(progress));
    _onChangeValue.Invoke(slider->value());
}

Engine::Vector3 DistanceProgressBarView::EndPoint() const {
    // normalized() gives the zero vector for points closer than 0.00001.
    return targetPosition + _distanceOffset * (followTransform->position() - targetPosition).normalized();
}

}  // namespace Strova
