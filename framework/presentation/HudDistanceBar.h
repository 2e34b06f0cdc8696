#pragma once
// A bar that fills as a follower nears an end point beside a target. It
// moves with the ratio of squared distances, not of distances.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/WiredEvents.h"

namespace Engine {
class Slider;
}

namespace Strova {

class TransformDataSO;

class DistanceProgressBarView : public Engine::Component {
public:
    void OnStart() override;
    void OnUpdate() override;
    // Fixes the target's position and the squared span from the start point.
    void Load();

    Engine::Ref<Engine::Slider> slider;
    Engine::Ref<TransformDataSO> _startPoint;
    Engine::Ref<TransformDataSO> _target;
    Engine::Ref<TransformDataSO> _follow;
    float _distanceOffset = 0;
    bool _autoLoad = true;
    // The slider's value, every frame once loaded.
    FloatWiredEvent _onChangeValue;

    Engine::Vector3 targetPosition;
    Engine::Ref<Engine::Transform> followTransform;
    bool isLoaded = false;
    float distance = 0;

private:
    // _distanceOffset from the target toward the follower.
    Engine::Vector3 EndPoint() const;
};

}  // namespace Strova
