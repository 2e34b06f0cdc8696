// Steady frames of driving and standing cars allocate nothing. (A car that
// stops or starts again moves its collider between the broadphase's moving
// and resting sets, which allocates inside the physics library.)
#include "prototypes/traffic/JBTrafficMonitor.h"
#include "tests/prototypes/traffic/TrafficTestKit.h"
#include "tests/support/AllocCounter.h"

using namespace TrafficTesting;

TEST_F(TrafficTest, SteadyFramesOfTrafficAllocateNothing) {
    constexpr int kLanes = 4, kPerLane = 6;
    for (int lane = 0; lane < kLanes; ++lane) {
        std::vector<Vector3> points;
        for (int z = 0; z <= 2000; z += 20) points.push_back({lane * 4.0f, 0, static_cast<float>(z)});
        Road("Lane" + std::to_string(lane), 0, points);
    }
    std::vector<Jamble::JBVehicle*> cars;
    for (int i = 0; i < kLanes * kPerLane; ++i)
        cars.push_back(Car("Car", {(i % kLanes) * 4.0f, 0, (i / kLanes) * 5.0f - 40}));
    // Lane 1 queues behind a wall; the others drive.
    Blocker({4, 0, 0});
    Jamble::JBTrafficManager* m = Manager();
    auto* monitor = f.scene().CreateObject("Monitor")->AddComponent<Jamble::JBTrafficMonitor>();
    monitor->_manager = m;
    int changes = 0;
    for (Jamble::JBVehicle* car : cars) {
        m->AddCar(car->sceneObject());
        car->_onPause.AddListener([&changes] { ++changes; });
        car->_onRun.AddListener([&changes] { ++changes; });
    }
    // Long enough for the queue to close up and stand.
    f.RunFrames(300);
    const int changesBefore = changes;
    const int paused = monitor->paused();
    Engine::Testing::AllocScope scope;
    f.RunFrames(120);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(monitor->paused(), paused);
    EXPECT_EQ(paused, kPerLane);
    EXPECT_LT(monitor->paused(), monitor->alive());
}
