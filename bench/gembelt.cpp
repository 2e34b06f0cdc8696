// One physics step of a gem belt: 60 rollers in a row, each a cylinder body
// locked in place and spun about its own axis, carrying 30 box gems by
// friction; a gem past the end goes back to the start, so the belt stays
// busy. Strova: the gem belt's components in a scene at 50 frames per second
// (one step per frame). RawBullet: the same world built and stepped with
// Bullet directly (same shapes, masses, damping, combined friction, locks as
// zero inverse inertia, the spin set before each step). Items processed =
// steps; allocs_per_frame must stay 0.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "bench/kit/RawBulletWorld.h"
#include "bench/kit/SteadyFrames.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "prototypes/gembelt/Belt.h"
#include "prototypes/gembelt/Gem.h"

namespace {

using Engine::Vector3;

constexpr float kStep = 0.02f;
constexpr int kRollers = 60;
constexpr int kGems = 30;
constexpr float kSpacing = 0.52f;
constexpr float kRollerRadius = 0.25f;
constexpr float kRollerLength = 1.5f;
constexpr float kRate = -4.8f;  // radians per second: 1.2 m/s at the surface, towards +x
constexpr float kGemSize = 0.6f;
constexpr float kGemMass = 0.5f;
constexpr float kAngularDrag = 0.05f;
constexpr float kFriction = 0.6f;  // the default surface on both sides
const float kEnd = (kRollers - 1) * kSpacing;
const float kGemHeight = kRollerRadius + kGemSize * 0.5f + 0.01f;

Vector3 GemStart(int i) { return {i * (kEnd / kGems), kGemHeight, 0}; }

// Puts gems that ran off the end back at the start.
class Recycler : public Engine::Component {
public:
    std::vector<Engine::Transform*> gems;
    void OnPhysicsStep() override {
        for (Engine::Transform* t : gems)
            if (t->position().x > kEnd) t->setPosition(GemStart(0));
    }
};

void BeltStepStrova(benchmark::State& state) {
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    Engine::ProjectSettings settings;
    settings.targetFrameRate = 50;
    settings.physicsStepLength = kStep;
    StrovaBench::SteadyFrames frames(
        [](Engine::Scene& scene) {
            auto* belt = scene.CreateObject("Belt")->AddComponent<Orvane::Belt>();
            belt->_torque = kRate;
            for (int i = 0; i < kRollers; ++i) {
                Engine::SceneObject* o = scene.CreateObject("Roller", belt->transform());
                o->transform()->SetPositionAndRotation(Vector3(i * kSpacing, 0, 0), Engine::Quaternion::Euler(90, 0, 0));
                auto* c = o->AddComponent<Engine::CylinderCollider>();
                c->setRadius(kRollerRadius);
                c->setHeight(kRollerLength);
                o->AddComponent<Engine::RigidBody>();
                belt->_pieces.emplace_back(o->AddComponent<Orvane::BeltPiece>());
            }
            auto* recycler = scene.CreateObject("Recycler")->AddComponent<Recycler>();
            for (int i = 0; i < kGems; ++i) {
                Engine::SceneObject* o = scene.CreateObject("Gem");
                o->transform()->setPosition(GemStart(i));
                o->AddComponent<Engine::BoxCollider>()->setSize(Vector3(kGemSize, kGemSize, kGemSize));
                o->AddComponent<Engine::RigidBody>()->setMass(kGemMass);
                o->AddComponent<Orvane::Gem>();
                recycler->gems.push_back(o->transform());
            }
        },
        settings);
    frames.Run(state, StrovaBench::Compared("BeltStep", kRollers));
}

void BeltStepRawBullet(benchmark::State& state) {
    StrovaBench::RawBulletWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet multiplies the two frictions: this gives the same combined value.
    const float friction = std::sqrt(kFriction);
    const float angularDamping = 1.0f - static_cast<float>(std::pow(1.0 + kStep * kAngularDrag, -1.0 / kStep));

    btCylinderShape rollerShape(btVector3(kRollerRadius, kRollerLength * 0.5f, kRollerRadius));
    btVector3 rollerInertia;
    rollerShape.calculateLocalInertia(1, rollerInertia);
    const btQuaternion lying(btVector3(1, 0, 0), SIMD_HALF_PI);
    std::vector<std::unique_ptr<btRigidBody>> rollers;
    for (int i = 0; i < kRollers; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &rollerShape, rollerInertia);
        info.m_startWorldTransform = btTransform(lying, btVector3(i * kSpacing, 0, 0));
        info.m_friction = friction;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearFactor(btVector3(0, 0, 0));
        body->setInvInertiaDiagLocal(body->getInvInertiaDiagLocal() * btVector3(0, 1, 0));
        body->updateInertiaTensor();
        body->setDamping(0, angularDamping);
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        world.addRigidBody(body.get());
        rollers.push_back(std::move(body));
    }
    btBoxShape gemShape(btVector3(kGemSize, kGemSize, kGemSize) * 0.5f);
    btVector3 gemInertia;
    gemShape.calculateLocalInertia(kGemMass, gemInertia);
    std::vector<std::unique_ptr<btRigidBody>> gems;
    for (int i = 0; i < kGems; ++i) {
        const Vector3 p = GemStart(i);
        btRigidBody::btRigidBodyConstructionInfo info(kGemMass, nullptr, &gemShape, gemInertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_friction = friction;
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0, angularDamping);
        world.addRigidBody(body.get());
        gems.push_back(std::move(body));
    }
    const Vector3 start = GemStart(0);
    StrovaBench::RunSteady(
        state,
        [&] {
            for (auto& g : gems)
                if (g->getWorldTransform().getOrigin().x() > kEnd) {
                    g->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
                    g->activate(true);
                }
            for (auto& r : rollers)
                r->setAngularVelocity(r->getWorldTransform().getBasis() * btVector3(0, kRate, 0));
            world.stepSimulation(kStep, 0, kStep);
        },
        StrovaBench::Raw("BeltStep", kRollers));
    for (auto& b : gems) world.removeRigidBody(b.get());
    for (auto& b : rollers) world.removeRigidBody(b.get());
}

}  // namespace

BENCHMARK(BeltStepRawBullet)->Name("BeltStep/RawBullet")->Unit(benchmark::kMicrosecond);
BENCHMARK(BeltStepStrova)->Name("BeltStep/Strova")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
