#pragma once
// Movement, rotation and follow rules as data assets, so that a game picks a
// rule in the editor instead of writing one. Each is a pure function of its
// arguments and fields; the horizontal slide alone keeps a state per user.
#include <memory>

#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/movement/TransformData.h"
#include "framework/utilities/Ranges.h"

namespace Strova {

class IMovementSystemState {
public:
    virtual ~IMovementSystemState() = default;
};

class EmptyMovementState final : public IMovementSystemState {
public:
    static const std::shared_ptr<EmptyMovementState> Instance;
};

class IMovementSystem {
public:
    virtual ~IMovementSystem() = default;
    virtual std::shared_ptr<IMovementSystemState> CreateState(Engine::Vector3 currentPosition) = 0;
    virtual Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed,
                                    Engine::Vector3 currentPosition) = 0;
    virtual Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed,
                                    Engine::Vector3 currentPosition, IMovementSystemState* state) = 0;
};

class MovementSystemSO : public Engine::DataAsset, public IMovementSystem {
public:
    std::shared_ptr<IMovementSystemState> CreateState(Engine::Vector3 currentPosition) override;
    using IMovementSystem::Process;
    // Ignores the state unless overridden.
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed, Engine::Vector3 currentPosition,
                            IMovementSystemState* state) override;
};

class IRotationSystem {
public:
    virtual ~IRotationSystem() = default;
    virtual Engine::Quaternion Process(Engine::Vector3 direction, float deltaTime, float speed,
                                       Engine::Quaternion currentRotation, Engine::Matrix4x4 matrix) = 0;
};

class RotationSystemSO : public Engine::DataAsset, public IRotationSystem {};

class FollowTransformSystemSO : public Engine::DataAsset {
public:
    virtual Engine::Transform* Target() const = 0;
    virtual void SetTarget(Engine::Transform* target) = 0;
    virtual Engine::Vector3 Process(Engine::Vector3 currentPosition, float deltaTime) = 0;
};

// Moves at speed towards one unit along the movement's direction.
class DirectionMovementSO : public MovementSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Movement/DirectionMovement";
    static constexpr const char* kDefaultName = "DirectionMovementSO";

    using MovementSystemSO::Process;
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed,
                            Engine::Vector3 currentPosition) override;
};

// Slides inside a rectangle of the XY plane; vertical input is inverted.
class Slide2DMovementSO : public MovementSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Movement/Slide2DMovement";

    using MovementSystemSO::Process;
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed,
                            Engine::Vector3 currentPosition) override;

    FloatRange _vertical;
    FloatRange _horizontal;
};

// Slides between two x limits; the curve sets the speed from the lateral
// distance still to go.
class SlideHorizontalMovementSO : public MovementSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Movement/SlideHorizontal";
    static constexpr const char* kDefaultName = "HorizontalMovementSO";

    class SlideHorizontalState final : public IMovementSystemState {
    public:
        explicit SlideHorizontalState(float currentEval) : currentEval(currentEval) {}
        float currentEval;  // fraction between the limits, [0, 1]
    };

    std::shared_ptr<IMovementSystemState> CreateState(Engine::Vector3 currentPosition) override;
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed,
                            Engine::Vector3 currentPosition) override;
    // The state must be this asset's kind: anything else is a cast error, none a missing object.
    Engine::Vector3 Process(float deltaTime, Engine::Vector3 movement, float speed, Engine::Vector3 currentPosition,
                            IMovementSystemState* state) override;

    Engine::Vector3 ProcessMovement(float deltaTime, Engine::Vector3 motion, float speed,
                                    Engine::Vector3 currentPosition, float evaluation) const;
    float GetAccelerationScaler(Engine::Vector3 currentPosition, Engine::Vector3 targetPosition) const;

    float _leftLimit = -5;
    float _rightLimit = 5;
    float _deltaMotionFactor = 1;
    Engine::AnimationCurve _accelerationCurve;

private:
    float Fraction(float x) const;
};

// Turns by horizontal input, pulled back inside ±maxAngle of the matrix's forward.
class AngleRotationSO : public RotationSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Movement/AngleRotationSO";
    static constexpr const char* kDefaultName = "AngleRotationSO";

    Engine::Quaternion Process(Engine::Vector3 direction, float deltaTime, float speed,
                               Engine::Quaternion currentRotation, Engine::Matrix4x4 matrix) override;

    float maxAngle = 45;
    float sensibility = 1;
};

// Turns to face the direction.
class PointRotationSO : public RotationSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Movement/PointRotation";
    static constexpr const char* kDefaultName = "PointRotation";

    Engine::Quaternion Process(Engine::Vector3 direction, float deltaTime, float speed,
                               Engine::Quaternion currentRotation, Engine::Matrix4x4 matrix) override;
};

// Turns back towards the orientation with the chosen Euler axes removed.
class ResetAxisesRotationSO : public RotationSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Movement/ResetAxisRotationSO";
    static constexpr const char* kDefaultName = "ResetAxisRotationSO";

    Engine::Quaternion Process(Engine::Vector3 direction, float deltaTime, float speed,
                               Engine::Quaternion currentRotation, Engine::Matrix4x4 matrix) override;

    Engine::Vector3 axises;
};

// Closes in on the target's position plus an offset; an axis not followed
// goes to the offset itself.
class SmoothFollowTransformSystemSO : public FollowTransformSystemSO {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Systems/SmoothFollow";

    Engine::Transform* Target() const override { return _transformData->Transform(); }
    void SetTarget(Engine::Transform* target) override { _transformData->SetTransform(target); }
    Engine::Vector3 Process(Engine::Vector3 currentPosition, float deltaTime) override;

    Engine::Ref<TransformDataSO> _transformData;
    Engine::Vector3 _offset;
    float _speed = 10;
    bool _folowX = false;
    bool _folowZ = false;
    bool _folowY = false;
};

}  // namespace Strova
