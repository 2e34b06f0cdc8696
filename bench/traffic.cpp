// One physics step of traffic: N cars (100, 300) on ten long lanes, each
// driving its path and testing its sensor box in front; the cars of one lane
// stand in a queue behind a wall. Strova: the game's components in a scene,
// one frame per physics step (path tweens, look-ahead, sensor queries, the
// simulation step). RawBullet: the same boxes moved straight along their
// lanes and the same sensor box queries, in Bullet directly. Each row
// reports heap allocations per step (allocs_per_frame). TrafficReplan/Strova re-plans every car
// (UpdateTweens) on its own.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/kit/RawBulletWorld.h"
#include "bench/kit/SteadyFrames.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "prototypes/traffic/JBTrafficManager.h"
#include "prototypes/traffic/JBVehicle.h"

namespace {

constexpr int kFrameRate = 50;  // one physics step of 0.02 s per frame
constexpr float kStep = 1.0f / kFrameRate;
constexpr int kLanes = 10;
constexpr float kLaneGap = 4;
constexpr float kCarGap = 6;
constexpr float kRoadLength = 4000;
constexpr float kWayPointGap = 20;
constexpr float kSpeed = 2;
constexpr int kCarsLayer = 8;
constexpr int kBlockLayer = 9;
// Long enough for the queue of lane 0 to close up and stand (each of its
// 30 cars at 300 closes about 3 units after the one ahead stopped): a car
// that stops moves its collider to the broadphase's resting set, which
// allocates inside Bullet.
constexpr int kWarmUp = 3000;
// Car body, and the sensor in front of it (car frame).
const btVector3 kHalfBody(0.5f, 0.5f, 0.5f);
const btVector3 kSensorCenter(0, 0, 2);
const btVector3 kSensorHalf(0.4f, 0.4f, 0.4f);

float LaneX(int i) { return static_cast<float>(i % kLanes) * kLaneGap; }
float StartZ(int i) { return static_cast<float>(i / kLanes) * kCarGap; }
// The wall that holds lane 0, just in front of its first car.
float WallZ(int n) { return StartZ(n - 1) + kCarGap; }

StrovaBench::SteadyOptions Options(StrovaBench::SteadyOptions o) {
    o.warmUpFrames = kWarmUp;
    return o;
}

struct SensorHit final : btCollisionWorld::ContactResultCallback {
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
    StrovaBench::RawBulletWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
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
    StrovaBench::RunSteady(
        state,
        [&] {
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
        },
        Options(StrovaBench::Raw("traffic", n)));
    for (auto& o : objects) world.removeCollisionObject(o.get());
    world.removeCollisionObject(&wall);
}

// Lanes as roads, cars as vehicles; the cars are handed to the manager after
// its first frame planned the roads.
struct TrafficScene {
    explicit TrafficScene(int n) : frames([n, this](Engine::Scene& scene) { Build(scene, n); }, Settings()) {
        frames.Advance(1);
        for (Jamble::JBVehicle* car : cars) manager->AddCar(car->sceneObject());
    }
    static Engine::ProjectSettings Settings() {
        Engine::ProjectSettings settings;
        settings.targetFrameRate = kFrameRate;
        settings.physicsStepLength = kStep;
        return settings;
    }
    void Build(Engine::Scene& scene, int n) {
        using namespace Engine;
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
    }

    std::vector<Jamble::JBVehicle*> cars;
    Jamble::JBTrafficManager* manager = nullptr;
    StrovaBench::SteadyFrames frames;  // declared last: built after the members it fills
};

void StrovaStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TrafficScene scene(n);
    scene.frames.Run(state, Options(StrovaBench::Compared("traffic", n)));
}

void Replan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TrafficScene scene(n);
    scene.frames.Advance(kWarmUp);
    scene.manager->UpdateTweens();
    scene.frames.Advance(1);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const Engine::Testing::AllocScope scope;
        scene.manager->UpdateTweens();
        allocations += scope.Count();
        // The replaced tweens go back to the pool in the frame after.
        state.PauseTiming();
        scene.frames.Advance(1);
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
