/*
 * Describes the player rig to the type registry: each component gets a string name, then chained
 * calls add its base, required components, fields and operations. The two movement bases are
 * registered ahead of the types that name them, an order to keep when adding types. Fields and
 * operations pair a text name with a member pointer, so a renamed C++ member can keep its
 * registered name.
 */
#include "framework/movement/CharacterRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/movement/CharacterCompanions.h"
#include "framework/movement/CharacterControllers.h"
#include "framework/movement/GenericPlayer.h"

namespace Strova {

void RegisterCharacterTypes(Engine::TypeRegistry& r) {
    r.Component<MovementController>("Strova::MovementController");
    r.Component<MovementComposition>("Strova::MovementComposition");
    // This controller needs a character controller as well as a rigid body; the one below needs
    // the body alone.
    r.Component<CharacterMovementController>("Strova::CharacterMovementController")
        .Base<MovementController>()
        .Requires<Engine::RigidBody>()
        .Requires<Engine::CharacterController>();
    r.Component<RigibodyMovementController>("Strova::RigibodyMovementController")
        .Base<MovementController>()
        .Requires<Engine::RigidBody>();
    // An operation that gains an overload needs its signature spelled out here, as SetState has
    // below, because a bare member pointer would then be ambiguous.
    r.Component<PhysicForwardMovement>("Strova::PhysicForwardMovement")
        .Base<MovementComposition>()
        .Field("maxVelocity", &PhysicForwardMovement::maxVelocity)
        .Field("acceleration", &PhysicForwardMovement::acceleration)
        .Field("accelerationCurve", &PhysicForwardMovement::accelerationCurve)
        .Field("slowdownCurve", &PhysicForwardMovement::slowdownCurve)
        .Operation("SetAccelerating", &PhysicForwardMovement::SetAccelerating)
        .Operation("SetMaxVelocity", &PhysicForwardMovement::SetMaxVelocity)
        .Operation("SetAcceleration", &PhysicForwardMovement::SetAcceleration)
        .Operation("SetMaxTimeVelocity", &PhysicForwardMovement::SetMaxTimeVelocity);
    r.Component<PhysicHorizontalMovement>("Strova::PhysicHorizontalMovement")
        .Base<MovementComposition>()
        .Field("velocity", &PhysicHorizontalMovement::velocity)
        .Field("sensibility", &PhysicHorizontalMovement::sensibility)
        .Field("horizontalLimit", &PhysicHorizontalMovement::horizontalLimit)
        .Operation("SetCanMove", &PhysicHorizontalMovement::SetCanMove);
    r.Component<PlayerMovementController>("Strova::PlayerMovementController")
        .Field("turnOn", &PlayerMovementController::turnOn)
        .Operation("SetTurnOn", &PlayerMovementController::SetTurnOn);
    // A binding names the state; the record form is for code.
    r.Component<AnimatorController>("Strova::AnimatorController")
        .Field("animator", &AnimatorController::animator)
        .Required()
        .Operation<void(std::string_view)>("SetState", &AnimatorController::SetState);
    // Requires names a component type, while Required marks the field before it. Die goes through
    // animatorController without a check, so that reference has to be filled in.
    r.Component<GenericPlayer>("Strova::GenericPlayer")
        .Requires<PlayerMovementController>()
        .Field("animatorController", &GenericPlayer::animatorController)
        .Required()
        .Operation("Die", &GenericPlayer::Die);
    // The required mark belongs to _followTransformSystem alone; _target carries none.
    r.Component<FollowPlayer>("Strova::FollowPlayer")
        .Field("_target", &FollowPlayer::_target)
        .Field("_followTransformSystem", &FollowPlayer::_followTransformSystem)
        .Required();
    r.Component<Gravity>("Strova::Gravity")
        .Field("gravity", &Gravity::gravity)
        .Operation("ChangeGravity", &Gravity::ChangeGravity);
    r.Component<ParentOnRuntime>("Strova::ParentOnRuntime").Field("parent", &ParentOnRuntime::parent);
}

}  // namespace Strova
