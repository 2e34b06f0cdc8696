#pragma once
// A transform of the running scene shared through a data asset: a tracker
// component publishes its own transform, and assets and components read it
// (or hear when it changes) without a direct reference into the scene.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Strova {

class TransformDataSO : public Engine::DataAsset {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Systems/TransformData";

    // Null once the transform's object is destroyed.
    Engine::Transform* Transform() const { return _transform.Get(); }
    // Notifies only a real change; a destroyed transform counts as none.
    void SetTransform(Engine::Transform* value);

    void OnDestroy() override { OnChangeTransform.Clear(); }

    Engine::CallbackList<> OnChangeTransform;

private:
    // Run-time only: never read from files.
    Engine::Ref<Engine::Transform> _transform;
};

class TransformTracker : public Engine::Component {
public:
    void OnCreate() override;

    Engine::Ref<TransformDataSO> _transformData;
};

}  // namespace Strova
