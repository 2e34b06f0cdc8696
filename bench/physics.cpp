// One physics step of 1,000 unit boxes resting on a floor, kept awake so
// every step does the full work. Strova: our components in a scene, with the
// transform sync and the notification pass of every step. RawBullet: the same
// world (same shapes, masses, damping, sleeping off, deterministic pair
// order) built and stepped with Bullet directly. Compare the rows from
// interleaved repetitions (--benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUp = 50;
constexpr float kAngularDrag = 0.05f;

// Boxes one metre apart in a square grid, resting on the floor.
btVector3 Place(int i, int n) {
    // The side is rounded up so the grid holds all n boxes: 1000 gives 32, and box 33 lands in
    // column 1, row 1, at x = 2, z = 2. Centres 2 m apart leave a 1 m gap between unit boxes.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return btVector3((i % side) * 2.0f, 0.5f, (i / side) * 2.0f);
}


void RawBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    // Set explicitly because Bullet's own default is -10.
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.setForceUpdateAllAabbs(false);

    // Bullet takes half extents, so this is the 200 x 1 x 200 floor of the Strova row. Centred at
    // y = -0.5, its top lies at y = 0, where the boxes' undersides start.
    btBoxShape floorShape(btVector3(100, 0.5f, 100));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    // Bullet multiplies angular velocity by (1 - damping)^step, so this solves for the damping
    // that gives a factor of 1 / (1 + step * drag) per step. Here that factor is 1 / 1.001, and
    // the damping comes to about 0.0488.
    const float angularDamping = 1.0f - static_cast<float>(std::pow(1.0 + kStep * kAngularDrag, -1.0 / kStep));
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    for (int i = 0; i < n; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
        info.m_startWorldTransform.setOrigin(Place(i, n));
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0, angularDamping);
        // A body counts as resting only while its speed is strictly below the threshold, so zero
        // keeps even a motionless box awake.
        body->setSleepingThresholds(0, 0);
        world.addRigidBody(body.get());
        boxes.push_back(std::move(body));
    }
    // With zero substeps allowed, Bullet advances once by exactly the time passed in, without
    // accumulating or interpolating.
    for (int i = 0; i < kWarmUp; ++i) world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state) world.stepSimulation(kStep, 0, kStep);
    // The bodies are destroyed before the world, which is declared earlier, so they must leave it
    // first or its destructor would reach freed objects.
    for (auto& b : boxes) world.removeRigidBody(b.get());
    world.removeCollisionObject(&floor);
}

void Strova(benchmark::State& state) {
    using namespace Engine;
    const int n = static_cast<int>(state.range(0));
    LogCapture quiet;
    ProjectSettings settings;
    settings.scenes.push_back({"Bench", std::make_shared<CodeSceneSource>([](Scene&) {})});
    Application app(std::move(settings));
    app.Start();
    Scene& scene = *Scenes::Active();
    SceneObject* floor = scene.CreateObject("Floor");
    floor->transform()->setPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->setSize(Vector3(200, 1, 200));
    for (int i = 0; i < n; ++i) {
        SceneObject* box = scene.CreateObject("Box");
        const btVector3 p = Place(i, n);
        box->transform()->setPosition(Vector3(p.x(), p.y(), p.z()));
        box->AddComponent<BoxCollider>();
        auto* rb = box->AddComponent<RigidBody>();
        rb->setAngularDrag(kAngularDrag);
        rb->setSleepThreshold(0);
    }
    PhysicsWorld& world = PhysicsWorld::Current();
    // Steps the physics world directly rather than through the application's frames, so the rest
    // of the frame loop stays out of the timing, as in the raw row.
    for (int i = 0; i < kWarmUp; ++i) world.Step(kStep);
    for (auto _ : state) world.Step(kStep);
    // Read after the timed loop, so boxes that fell asleep during the run would show in the
    // results.
    state.counters["awake"] = world.awakeBodyCount();
}

}  // namespace

BENCHMARK(RawBullet)->Name("PhysicsStep/RawBullet")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Strova)->Name("PhysicsStep/Strova")->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
