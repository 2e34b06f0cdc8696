// One physics step of traffic: N cars (100, 300) on ten long lanes, each
// driving its path and testing its sensor box in front; the cars of one lane
// stand in a queue behind a wall. Strova: the game's components in a scene,
// one frame per physics step (path tweens, look-ahead, sensor queries, the
// simulation step). RawBullet: the same boxes moved straight along their
// lanes and the same sensor box queries, in Bullet directly. The Strova row
// reports its time over the raw row's as vs_raw, and heap allocations per
// step. TrafficReplan/Strova re-plans every car (UpdateTweens) on its own.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "prototypes/traffic/JBTrafficManager.h"
#include "prototypes/traffic/JBVehicle.h"

namespace {
std::size_t gAllocations = 0;
void* Counted(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kStep = 0.02f;
constexpr int kLanes = 10;
constexpr float kLaneGap = 4;
constexpr float kCarGap = 6;
constexpr float kRoadLength = 4000;
constexpr float kWayPointGap = 20;
constexpr float kSpeed = 2;
constexpr int kCarsLayer = 8;
constexpr int kBlockLayer = 9;
// Long enough for the queue of lane 0 to close up and stand.
constexpr int kWarmUp = 2000;
// Car body, and the sensor in front of it (car frame).
const btVector3 kHalfBody(0.5f, 0.5f, 0.5f);
const btVector3 kSensorCenter(0, 0, 2);
const btVector3 kSensorHalf(0.4f, 0.4f, 0.4f);

float LaneX(int i) { return static_cast<float>(i % kLanes) * kLaneGap; }
float StartZ(int i) { return static_cast<float>(i / kLanes) * kCarGap; }
// The wall that holds lane 0, just in front of its first car.
float WallZ(int n) { return StartZ(n - 1) + kCarGap; }

std::map<int, double> gRawSecondsPerStep;

template <class F>
double Timed(benchmark::State& state, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return state.iterations() ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
}

struct SensorHit final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    bool found = false;
    bool needsCollision(btBroadphaseProxy* p) const override {
        return (p->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) found = true;
        return 0;
    }
};

void RawBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.setForceUpdateAllAabbs(false);
    const int cars = 1 << kCarsLayer, blocks = 1 << kBlockLayer;

    btBoxShape body(kHalfBody);
    btBoxShape wallShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject wall;
    wall.setCollisionShape(&wallShape);
    wall.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, WallZ(n))));
    world.addCollisionObject(&wall, blocks, -1);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btVector3> positions;
    for (int i = 0; i < n; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&body);
        positions.emplace_back(LaneX(i), 0, StartZ(i));
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), positions.back()));
        world.addCollisionObject(o.get(), cars, -1);
        objects.push_back(std::move(o));
    }
    btBoxShape sensorShape(kSensorHalf);
    btCollisionObject sensor;
    sensor.setCollisionShape(&sensorShape);
    auto step = [&] {
        for (int i = 0; i < n; ++i) {
            btVector3& p = positions[i];
            sensor.setWorldTransform(btTransform(btQuaternion::getIdentity(), p + kSensorCenter));
            SensorHit hit;
            hit.m_collisionFilterMask = cars | blocks;
            world.contactTest(&sensor, hit);
            if (hit.found) continue;
            p.setZ(p.z() + kSpeed * kStep);
            objects[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            world.updateSingleAabb(objects[i].get());
        }
        world.stepSimulation(kStep, 0, kStep);
    };
    for (int i = 0; i < kWarmUp; ++i) step();
    const std::size_t before = gAllocations;
    gRawSecondsPerStep[n] = Timed(state, step);
    state.counters["allocs_per_step"] =
        state.iterations() ? static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations()) : 0;
    for (auto& o : objects) world.removeCollisionObject(o.get());
    world.removeCollisionObject(&wall);
}

// The Strova scene: lanes as roads, cars as vehicles handed to the manager.
struct TrafficScene {
    explicit TrafficScene(int n) {
        using namespace Engine;
        ProjectSettings settings;
        settings.targetFrameRate = 50;  // one physics step per frame
        settings.scenes.push_back({"Bench", std::make_shared<CodeSceneSource>([](Scene&) {})});
        app = std::make_unique<Application>(std::move(settings));
        app->Start();
        Scene& scene = *Scenes::Active();
        for (int lane = 0; lane < kLanes; ++lane) {
            auto* road = scene.CreateObject("Lane")->AddComponent<Jamble::JBRoad>();
            for (float z = 0; z <= kRoadLength; z += kWayPointGap) {
                SceneObject* way = scene.CreateObject("Way point");
                way->transform()->setPosition(Vector3(LaneX(lane), 0, z));
                road->_wayPoints.emplace_back(way->transform());
            }
        }
        SceneObject* wall = scene.CreateObject("Wall");
        wall->setLayer(kBlockLayer);
        wall->transform()->setPosition(Vector3(0, 0, WallZ(n)));
        wall->AddComponent<BoxCollider>();
        std::vector<Jamble::JBVehicle*> cars;
        for (int i = 0; i < n; ++i) {
            SceneObject* o = scene.CreateObject("Car");
            o->setLayer(kCarsLayer);
            o->transform()->setPosition(Vector3(LaneX(i), 0, StartZ(i)));
            o->AddComponent<BoxCollider>();
            auto* car = o->AddComponent<Jamble::JBVehicle>();
            car->_speed = kSpeed;
            car->_blockLayer = LayerMask::Of(kCarsLayer).value | LayerMask::Of(kBlockLayer).value;
            car->_sensorCenter = Vector3(kSensorCenter.x(), kSensorCenter.y(), kSensorCenter.z());
            car->_sensorHalfSize = Vector3(kSensorHalf.x(), kSensorHalf.y(), kSensorHalf.z());
            cars.push_back(car);
        }
        manager = scene.CreateObject("Traffic")->AddComponent<Jamble::JBTrafficManager>();
        app->RunFrame();
        for (Jamble::JBVehicle* car : cars) manager->AddCar(car->sceneObject());
        app->Run(kWarmUp);
    }
    Engine::LogCapture quiet;
    std::unique_ptr<Engine::Application> app;
    Jamble::JBTrafficManager* manager = nullptr;
};

void StrovaStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TrafficScene scene(n);
    const std::size_t before = gAllocations;
    const double perStep = Timed(state, [&] { scene.app->RunFrame(); });
    state.counters["allocs_per_step"] =
        state.iterations() ? static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations()) : 0;
    if (gRawSecondsPerStep[n] > 0) state.counters["vs_raw"] = perStep / gRawSecondsPerStep[n];
}

void Replan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TrafficScene scene(n);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations;
        scene.manager->UpdateTweens();
        allocations += gAllocations - before;
        // The replaced tweens go back to the pool in the frame after.
        state.PauseTiming();
        scene.app->RunFrame();
        state.ResumeTiming();
    }
    state.counters["allocs_per_replan"] =
        state.iterations() ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0;
    state.counters["cars"] = static_cast<double>(scene.manager->cars().size());
}

}  // namespace

BENCHMARK(RawBullet)->Name("TrafficStep/RawBullet")->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(StrovaStep)->Name("TrafficStep/Strova")->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(Replan)->Name("TrafficReplan/Strova")->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
