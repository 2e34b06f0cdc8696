#pragma once
// A headless scene with roads, cars and a traffic manager built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "prototypes/traffic/JBTrafficManager.h"
#include "prototypes/traffic/JBVehicle.h"
#include "tests/support/EngineFixture.h"

namespace TrafficTesting {

using Engine::Vector3;

constexpr int kCarsLayer = 8;
constexpr int kBlockLayer = 9;

inline void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TrafficTest : public ::testing::Test {
protected:
    TrafficTest() { StrovaCli::AllTypes(); }
    ~TrafficTest() override { Engine::Time::setTimeScale(1); }

    Engine::SceneObject* At(const std::string& name, Vector3 position, float yaw = 0) {
        Engine::SceneObject* o = f.scene().CreateObject(name);
        o->transform()->SetPositionAndRotation(position, Engine::Quaternion::Euler(0, yaw, 0));
        return o;
    }
    // A road whose way points are separate objects at the given world positions.
    Jamble::JBRoad* Road(const std::string& name, float yaw, std::vector<Vector3> points) {
        auto* road = At(name, Vector3::zero, yaw)->AddComponent<Jamble::JBRoad>();
        for (size_t i = 0; i < points.size(); ++i)
            road->_wayPoints.emplace_back(At(name + "/" + std::to_string(i), points[i])->transform());
        return road;
    }
    // A car with a small body on the cars layer and a sensor 2 units ahead.
    Jamble::JBVehicle* Car(const std::string& name, Vector3 position, float yaw = 0) {
        Engine::SceneObject* o = At(name, position, yaw);
        o->setLayer(kCarsLayer);
        o->AddComponent<Engine::BoxCollider>()->setSize({1, 1, 1});
        auto* car = o->AddComponent<Jamble::JBVehicle>();
        car->_blockLayer = Engine::LayerMask::Of(kBlockLayer);
        car->_sensorHalfSize = {0.4f, 0.4f, 0.4f};
        car->_sensorCenter = {0, 0, 2};
        return car;
    }
    // Added to an inactive object so that fields are set before OnCreate and
    // OnEnable; `Activate` then runs them.
    template <class T>
    T* Configured(const std::string& name, Vector3 position, float yaw = 0) {
        Engine::SceneObject* o = At(name, position, yaw);
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    static void Activate(Engine::Component* c) { c->sceneObject()->SetActive(true); }
    Engine::SceneObject* Blocker(Vector3 position) {
        Engine::SceneObject* o = At("Blocker", position);
        o->setLayer(kBlockLayer);
        o->AddComponent<Engine::BoxCollider>()->setSize({1, 1, 1});
        return o;
    }
    // The manager plans with the roads built so far once its first frame ran.
    Jamble::JBTrafficManager* Manager() {
        auto* m = f.scene().CreateObject("Traffic")->AddComponent<Jamble::JBTrafficManager>();
        f.RunFrame();
        return m;
    }

    Engine::Testing::EngineFixture f;
};

}  // namespace TrafficTesting
