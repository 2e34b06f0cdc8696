#include "framework/movement/CharacterCompanions.h"

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace Strova {

void FollowPlayer::OnStart() {
    // Without a target of its own, keep the one another component set.
    if (auto* t = _target.Get()) _followTransformSystem->SetTarget(t);
}

void FollowPlayer::OnPhysicsStep() {
    transform()->setPosition(_followTransformSystem->Process(transform()->position(), Engine::Time::fixedDeltaTime()));
}

void Gravity::OnCreate() { Engine::PhysicsWorld::Current().setGravity(gravity); }

void Gravity::ChangeGravity(float value) { Engine::PhysicsWorld::Current().setGravity(Engine::Vector3(0, value, 0)); }

void ParentOnRuntime::OnCreate() { transform()->SetParent(parent.Get()); }

}  // namespace Strova
