// The jointed wall: 10 x 8 x 1 bricks of 1 g standing on the ground, held by
// 205 fixed joints that break above 0.1 N or 0.1 N m.
// WallStep: one physics step of the standing wall. Strova: the wall built by
// its WallCreator in a scene at 50 frames per second (one step per frame).
// RawBullet: the same bodies and constraints made with Bullet directly, each
// constraint's feedback checked against the limits after every step, as the
// engine does. Items processed = steps; allocs_per_frame must stay 0.
// WallBuild: making the 80 bricks and 205 joints, putting them in the world
// and the first step, in which the joints start to act (taking the wall out
// again is not timed). Items processed = walls.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "bench/kit/SteadyFrames.h"
#include "engine/core/Core.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "prototypes/sandbox/WallCreator.h"

namespace {

using Engine::Vector3;

constexpr float kStep = 0.02f;
constexpr int kX = 10, kY = 8;
constexpr float kDX = 0.4064f, kDY = 0.2f, kOffset = 0.2032f;
const Vector3 kBrick(0.4f, 0.19f, 0.2f);
constexpr float kMass = 0.001f;
constexpr float kLimit = 0.1f;
constexpr int kJoints = (kX - 1) * kY + kX * (kY - 1) + (kX - 1) * (kY - 1);

// Long enough for the settled wall's bodies to fall asleep (2 s at rest) in
// both worlds, so the timed steps are the same steady work.
StrovaBench::SteadyOptions Options(StrovaBench::SteadyOptions o) {
    o.warmUpFrames = 300;
    return o;
}

Engine::ProjectSettings Settings() {
    Engine::ProjectSettings settings;
    settings.targetFrameRate = 50;
    settings.physicsStepLength = kStep;
    return settings;
}

void Brick(Engine::Template& brick) {
    brick.root()->transform()->setLocalScale(kBrick);
    brick.root()->AddComponent<Engine::BoxCollider>();
    brick.root()->AddComponent<Engine::RigidBody>()->setMass(kMass);
}

void Ground(Engine::Scene& scene) {
    Engine::SceneObject* ground = scene.CreateObject("Ground");
    ground->transform()->setPosition(Vector3(0, -0.6f, 0));
    ground->AddComponent<Engine::BoxCollider>()->setSize(Vector3(30, 1, 30));
}

void WallStepStrova(benchmark::State& state) {
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    Engine::Template brick("Brick");
    Brick(brick);
    StrovaBench::SteadyFrames frames(
        [&](Engine::Scene& scene) {
            Ground(scene);
            scene.CreateObject("Wall")->AddComponent<Sandbox::WallCreator>()->elementTemplate = &brick;
        },
        Settings());
    frames.Run(state, Options(StrovaBench::Compared("WallStep", kJoints)));
    if (auto* wall = Engine::Scenes::FindFirst<Sandbox::WallCreator>())
        state.counters["broken"] = wall->jointsBroken();
}

// Bullet's own world of the same wall.
struct RawWall {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(15, 0.5f, 15)};
    btRigidBody ground{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape)};
    btBoxShape brickShape{btVector3(kBrick.x, kBrick.y, kBrick.z) * 0.5f};
    btVector3 inertia;
    std::vector<std::unique_ptr<btRigidBody>> bricks;
    struct Joint {
        std::unique_ptr<btFixedConstraint> constraint;
        btJointFeedback feedback;
        bool broken = false;
    };
    std::vector<Joint> joints;
    int broken = 0;

    RawWall() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.6f, 0)));
        ground.setFriction(0.6f);
        world.addRigidBody(&ground);
        brickShape.calculateLocalInertia(kMass, inertia);
        bricks.reserve(kX * kY);
        joints.reserve(kJoints);
    }
    btRigidBody& At(int x, int y) { return *bricks[static_cast<size_t>(y * kX + x)]; }
    void Join(btRigidBody& a, btRigidBody& b) {
        Joint& j = joints.emplace_back();
        // Held at the pose they were built in.
        const btTransform inB = b.getWorldTransform().inverse() * a.getWorldTransform();
        j.constraint = std::make_unique<btFixedConstraint>(a, b, btTransform::getIdentity(), inB);
        j.constraint->setJointFeedback(&j.feedback);
        j.constraint->enableFeedback(true);
        world.addConstraint(j.constraint.get(), true);
    }
    void Build() {
        for (int y = 0; y < kY; ++y)
            for (int x = 0; x < kX; ++x) {
                const float ox = (y % 2 == 1) ? kOffset : 0;
                btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &brickShape, inertia);
                info.m_startWorldTransform.setOrigin(btVector3(ox + kDX * x, kDY * y, 0));
                info.m_friction = 0.6f;
                auto body = std::make_unique<btRigidBody>(info);
                world.addRigidBody(body.get());
                bricks.push_back(std::move(body));
                if (x > 0) Join(At(x, y), At(x - 1, y));
                if (y > 0) {
                    Join(At(x, y), At(x, y - 1));
                    if (x > 0) Join(At(x - 1, y), At(x, y - 1));
                }
            }
    }
    void Clear() {
        for (Joint& j : joints)
            if (!j.broken) world.removeConstraint(j.constraint.get());
        joints.clear();
        for (auto& b : bricks) world.removeRigidBody(b.get());
        bricks.clear();
    }
    void Step() {
        world.stepSimulation(kStep, 0, kStep);
        for (Joint& j : joints) {
            if (j.broken) continue;
            const float f = j.feedback.m_appliedForceBodyA.length();
            const float t = j.feedback.m_appliedTorqueBodyA.length();
            if (!(f > kLimit) && !(t > kLimit)) continue;
            world.removeConstraint(j.constraint.get());
            j.broken = true;
            ++broken;
        }
    }
    ~RawWall() {
        Clear();
        world.removeRigidBody(&ground);
    }
};

void WallStepRawBullet(benchmark::State& state) {
    RawWall wall;
    wall.Build();
    StrovaBench::RunSteady(state, [&] { wall.Step(); }, Options(StrovaBench::Raw("WallStep", kJoints)));
    state.counters["broken"] = wall.broken;
}

void WallBuildStrova(benchmark::State& state) {
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    Engine::Template brick("Brick");
    Brick(brick);
    Sandbox::WallCreator* creator = nullptr;
    StrovaBench::SteadyFrames frames(
        [&](Engine::Scene& scene) {
            Ground(scene);
            Engine::SceneObject* o = scene.CreateObject("Wall");
            o->SetActive(false);  // built by hand below, not on start
            creator = o->AddComponent<Sandbox::WallCreator>();
            creator->elementTemplate = &brick;
        },
        Settings());
    creator->sceneObject()->SetActive(true);
    creator->BuildWall();  // the first build makes the brick array
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Transform* wall = creator->transform();
        for (int i = wall->childCount() - 1; i >= 0; --i) Engine::Destroy(wall->GetChild(i)->sceneObject());
        frames.Advance(1);
        state.ResumeTiming();
        creator->BuildWall();
        frames.Advance(1);  // the joints act from the first step after the build
    }
    state.SetItemsProcessed(state.iterations());
}

void WallBuildRawBullet(benchmark::State& state) {
    RawWall wall;
    for (auto _ : state) {
        state.PauseTiming();
        wall.Clear();
        state.ResumeTiming();
        wall.Build();
        wall.Step();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(WallStepRawBullet)->Name("WallStep/RawBullet")->Unit(benchmark::kMicrosecond);
BENCHMARK(WallStepStrova)->Name("WallStep/Strova")->Unit(benchmark::kMicrosecond);
BENCHMARK(WallBuildRawBullet)->Name("WallBuild/RawBullet")->Unit(benchmark::kMicrosecond);
BENCHMARK(WallBuildStrova)->Name("WallBuild/Strova")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
