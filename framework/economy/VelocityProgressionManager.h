#pragma once
// A motor's top speed, raised with the level number.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class SceneObject;
}

namespace Strova {

class LevelServiceSO;

class IMotor {
public:
    virtual ~IMotor() = default;
    virtual float MaxVelocity() const = 0;
    virtual void SetMaxVelocity(float value) = 0;
};

class VelocityProgressionManager : public Engine::Component {
public:
    void OnStart() override;

    Engine::Ref<Engine::SceneObject> motor;  // carries an IMotor component
    int levelPlatau = 30;
    float maxVelocty = 30.0f;
    Engine::Ref<LevelServiceSO> levelService;

private:
    // From the editor value at level 0 up to maxVelocty at levelPlatau and beyond.
    void SetVelocity();
};

}  // namespace Strova
