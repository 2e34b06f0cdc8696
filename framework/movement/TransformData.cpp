/*
 * Publishes a transform through a shared asset, storing the new value before listeners run so they
 * can read it.
 */
#include "framework/movement/TransformData.h"

namespace Strova {

void TransformDataSO::SetTransform(Engine::Transform* value) {
    if (_transform == Engine::Ref<Engine::Transform>(value)) return;
    _transform = value;
    OnChangeTransform.Invoke();
}

void TransformTracker::OnCreate() { _transformData->SetTransform(transform()); }

}  // namespace Strova
