// What files may set on physics components. Kept apart so the rest of the
// module does not depend on the registry.
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

// Properties tie a name to a getter and a setter, so a value read from a file passes the same
// checks as one set by game code. Collider is registered before the shapes that name it as their
// base, and AxialCollider before its two.
void RegisterPhysicsTypes(TypeRegistry& r) {
    using C = RigidBodyConstraints;
    // Marked as flags because constraints combine: a body can freeze one position axis and two
    // rotation axes at once. The two enums below hold a single choice, so they are not marked.
    r.Enum<RigidBodyConstraints>("Engine::RigidBodyConstraints",
                                 {{"None", C::None},
                                  {"FreezePositionX", C::FreezePositionX},
                                  {"FreezePositionY", C::FreezePositionY},
                                  {"FreezePositionZ", C::FreezePositionZ},
                                  {"FreezeRotationX", C::FreezeRotationX},
                                  {"FreezeRotationY", C::FreezeRotationY},
                                  {"FreezeRotationZ", C::FreezeRotationZ},
                                  {"FreezePosition", C::FreezePosition},
                                  {"FreezeRotation", C::FreezeRotation},
                                  {"FreezeAll", C::FreezeAll}})
        .Flags();
    r.Enum<ForceMode>("Engine::ForceMode", {{"Force", ForceMode::Force},
                                            {"Impulse", ForceMode::Impulse},
                                            {"VelocityChange", ForceMode::VelocityChange},
                                            {"Acceleration", ForceMode::Acceleration}});

    using M = PhysicsMaterialCombine;
    // Only names and values are tied here; which mode wins for two surfaces comes from the enum's
    // numbers in PhysicsMaterial::Combine, so the order of this list has no effect on it.
    r.Enum<PhysicsMaterialCombine>("Engine::PhysicsMaterialCombine", {{"Average", M::Average},
                                                                      {"Minimum", M::Minimum},
                                                                      {"Multiply", M::Multiply},
                                                                      {"Maximum", M::Maximum}});
    // The three number setters can refuse a value and keep the previous one, so a friction of -1
    // in a file leaves a new material at 0.6. The two modes are stored unchecked.
    r.DataAsset<PhysicsMaterial>("Engine::PhysicsMaterial")
        .Property("friction", &PhysicsMaterial::friction, &PhysicsMaterial::setFriction)
        .Property("rollingFriction", &PhysicsMaterial::rollingFriction, &PhysicsMaterial::setRollingFriction)
        .Property("restitution", &PhysicsMaterial::restitution, &PhysicsMaterial::setRestitution)
        .Property("frictionCombine", &PhysicsMaterial::frictionCombine, &PhysicsMaterial::setFrictionCombine)
        .Property("restitutionCombine", &PhysicsMaterial::restitutionCombine, &PhysicsMaterial::setRestitutionCombine);

    // WakeUp and Sleep are operations rather than properties, as they are actions with no value to
    // read or store.
    r.Component<RigidBody>("Engine::RigidBody")
        // Before the mass: a kinematic body may have a mass of 0.
        .Property("isKinematic", &RigidBody::isKinematic, &RigidBody::setIsKinematic)
        .Property("mass", &RigidBody::mass, &RigidBody::setMass)
        .Property("drag", &RigidBody::drag, &RigidBody::setDrag)
        .Property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag)
        .Property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity)
        .Property("constraints", &RigidBody::constraints, &RigidBody::setConstraints)
        .Property("maxAngularVelocity", &RigidBody::maxAngularVelocity, &RigidBody::setMaxAngularVelocity)
        .Property("detectCollisions", &RigidBody::detectCollisions, &RigidBody::setDetectCollisions)
        .Property("sleepThreshold", &RigidBody::sleepThreshold, &RigidBody::setSleepThreshold)
        .Operation("WakeUp", &RigidBody::WakeUp)
        .Operation("Sleep", &RigidBody::Sleep);

    // enabled goes through Component's own accessors. The material is handed over as a Ref but set
    // as a plain pointer, so two small lambdas convert between the forms.
    r.Component<Collider>("Engine::Collider")
        .Property("enabled", &Component::enabled, &Component::setEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .Property("center", &Collider::center, &Collider::setCenter)
        .Property(
            "material", [](const Collider& c) { return Ref<PhysicsMaterial>(c.material()); },
            [](Collider& c, const Ref<PhysicsMaterial>& m) { c.setMaterial(m.Get()); });
    // Naming Collider as the base shares enabled, isTrigger, center and material, so only the size
    // is listed.
    r.Component<BoxCollider>("Engine::BoxCollider")
        .Base<Collider>()
        .Property("size", &BoxCollider::size, &BoxCollider::setSize);
    r.Component<SphereCollider>("Engine::SphereCollider")
        .Base<Collider>()
        .Property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
    // Holds what capsule and cylinder have in common; those two add no settings of their own.
    r.Component<AxialCollider>("Engine::AxialCollider")
        .Base<Collider>()
        .Property("radius", &AxialCollider::radius, &AxialCollider::setRadius)
        .Property("height", &AxialCollider::height, &AxialCollider::setHeight)
        .Property("direction", &AxialCollider::direction, &AxialCollider::setDirection);
    r.Component<CapsuleCollider>("Engine::CapsuleCollider").Base<AxialCollider>();
    r.Component<CylinderCollider>("Engine::CylinderCollider").Base<AxialCollider>();
    // Bound straight to data members, so no setter runs and no check is made here when a value is
    // assigned.
    r.Component<ConstantForce>("Engine::ConstantForce")
        .Field("force", &ConstantForce::force)
        .Field("relativeForce", &ConstantForce::relativeForce)
        .Field("torque", &ConstantForce::torque)
        .Field("relativeTorque", &ConstantForce::relativeTorque);
    // The base is Collider, not AxialCollider, so radius and height are bound to the controller's
    // own accessors and no direction is offered.
    r.Component<CharacterController>("Engine::CharacterController")
        .Base<Collider>()
        .Property("radius", &CharacterController::radius, &CharacterController::setRadius)
        .Property("height", &CharacterController::height, &CharacterController::setHeight)
        .Property("skinWidth", &CharacterController::skinWidth, &CharacterController::setSkinWidth)
        .Property("stepOffset", &CharacterController::stepOffset, &CharacterController::setStepOffset)
        .Property("slopeLimit", &CharacterController::slopeLimit, &CharacterController::setSlopeLimit)
        .Property("minMoveDistance", &CharacterController::minMoveDistance, &CharacterController::setMinMoveDistance);

    // connectedBody converts between Ref and pointer as the collider's material does.
    // currentForce, currentTorque and broken are results of a step, not settings, so they are left
    // out.
    r.Component<FixedJoint>("Engine::FixedJoint")
        .Property(
            "connectedBody", [](const FixedJoint& j) { return Ref<RigidBody>(j.connectedBody()); },
            [](FixedJoint& j, const Ref<RigidBody>& body) { j.setConnectedBody(body.Get()); })
        .Property("breakForce", &FixedJoint::breakForce, &FixedJoint::setBreakForce)
        .Property("breakTorque", &FixedJoint::breakTorque, &FixedJoint::setBreakTorque)
        .Property("enableCollision", &FixedJoint::enableCollision, &FixedJoint::setEnableCollision);
}

}  // namespace Engine
