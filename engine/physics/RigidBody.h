#pragma once
// A simulated body. The colliders on its object and on children without a
// body of their own form its shape; its centre of mass and inertia follow
// from them (by volume). A dynamic body is moved by the simulation, which
// writes its pose back to the transform after each step; a kinematic body is
// moved by its transform (a teleport) or by MovePosition / MoveRotation (a
// motion over the next step that pushes dynamic bodies on its way).
//
// Setters refuse non-finite values, a negative mass and a zero mass on a
// dynamic body with an error naming the object; the previous value stays.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class PhysicsWorld;
namespace detail {
struct WorldImpl;
}

// Bit flags; world axes.
enum class RigidBodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidBodyConstraints set, RigidBodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode : int {
    Force = 0,           // newtons, over the next step, scaled by 1 / mass
    Impulse = 1,         // newton seconds, at once, scaled by 1 / mass
    VelocityChange = 2,  // metres per second, at once, mass ignored
    Acceleration = 5,    // metres per second squared, over the next step
};

class RigidBody final : public Component {
public:
    static constexpr float kDefaultMaxAngularVelocity = 7.0f;
    static constexpr float kDefaultSleepThreshold = 0.005f;

    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    RigidBodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidBodyConstraints constraints);
    // Radians per second; the largest float removes the cap.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float limit);
    // Off: no contacts and no trigger notifications (queries still see it).
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool detect);
    // Mass-normalised kinetic energy below which the body may fall asleep; 0
    // keeps it awake.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float threshold);

    // The pose of the body is the pose of its transform; setting it teleports.
    Vector3 position() const;
    void setPosition(const Vector3& position);
    Quaternion rotation() const;
    void setRotation(const Quaternion& rotation);
    Vector3 velocity() const;
    void setVelocity(const Vector3& velocity);
    // Radians per second about the vector's direction.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& velocity);
    Vector3 worldCenterOfMass() const;

    // Kinematic bodies move there during the next step; dynamic bodies are
    // placed there at the start of the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // Stopped after its state became non-finite in a step; moving its
    // transform (or setting its position) puts it back into the simulation.
    bool isFrozen() const;
    // In the simulation: enabled, active, valid and not frozen.
    bool inSimulation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    void ApplyForce(const Vector3& force, const Vector3* position, ForceMode mode);
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    float maxAngularVelocity_ = kDefaultMaxAngularVelocity;
    float sleepThreshold_ = kDefaultSleepThreshold;
    // Kept while the body is out of the simulation.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace Engine
