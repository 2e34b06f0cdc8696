#pragma once
// Everything of the physics layer, for game code and tests.
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

class TypeRegistry;
// Registers every physics component and its editor-set fields.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Engine
