#pragma once
// The Bullet world of a raw comparison row: the parts a program on Bullet
// alone builds, set up as the engine's own world is where that matters to
// the comparison (awake objects' bounds refreshed only; with
// deterministicPairs, pairs processed in a fixed order).
//
//   StrovaBench::RawBulletWorld bullet;
//   bullet.world.addRigidBody(&body);
//   StrovaBench::RunSteady(state, [&] { bullet.world.stepSimulation(kStep, 0, kStep); }, ...);
#include <btBulletDynamicsCommon.h>

namespace StrovaBench {

struct RawBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    explicit RawBulletWorld(bool deterministicPairs = true) {
        world.getDispatchInfo().m_deterministicOverlappingPairs = deterministicPairs;
        world.setForceUpdateAllAabbs(false);
    }
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;
};

}  // namespace StrovaBench
