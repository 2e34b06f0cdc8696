// Cars on their paths: the sensor, selling, re-planning, the boost, and a car
// that turned away.
#include <string>
#include <vector>

#include "prototypes/traffic/JBTrafficMonitor.h"
#include "tests/prototypes/traffic/TrafficTestKit.h"

using namespace TrafficTesting;

namespace {
// Fixture that keeps one event log for all traced cars, so a test can check the order of events
// and also that an event did not happen. Call Trace before AddCar, or the first events may be
// missed.
class TrafficCarTest : public TrafficTest {
protected:
    // Records "<name>:run", ":pause", ":sell" in order.
    void Trace(Jamble::JBVehicle* car, const std::string& name) {
        car->_onRun.AddListener([this, name] { trace.push_back(name + ":run"); });
        car->_onPause.AddListener([this, name] { trace.push_back(name + ":pause"); });
        car->_onSell.AddListener([this, name] { trace.push_back(name + ":sell"); });
    }
    bool InList(Jamble::JBTrafficManager* m, Jamble::JBVehicle* car) const {
        for (const auto& c : m->cars())
            if (c == car) return true;
        return false;
    }
    std::vector<std::string> trace;
};
}  // namespace

TEST_F(TrafficCarTest, TheSensorPausesAndResumesAndTheCarIsSoldAndDroppedAtTheEnd) {
    Road("Road", 0, {{0, 0, 5}, {0, 0, 10}});
    Jamble::JBVehicle* car = Car("Car", {0, 0, 0});
    Jamble::JBTrafficManager* m = Manager();
    Trace(car, "car");
    Engine::SceneObject* blocker = Blocker({0, 0, 2.5f});
    m->AddCar(car->sceneObject());
    ASSERT_TRUE(car->_tween.IsActive());
    EXPECT_TRUE(InList(m, car));
    // The blocker stands 2.5 ahead, so the car pauses at once and logs no run before it.
    f.RunPhysicsSteps(10);
    // Paused by its first step, before the tween ever started.
    EXPECT_EQ(trace, (std::vector<std::string>{"car:pause"}));
    EXPECT_LT(car->transform()->position().z, 0.5f);
    EXPECT_FALSE(car->IsMoving());

    blocker->SetActive(false);
    f.RunPhysicsSteps(2);
    EXPECT_EQ(trace.back(), "car:run");
    // 10 units at 10 per second, the boost still 0.
    EXPECT_FLOAT_EQ(car->_tween.Duration(), 1.0f);
    // 60 steps of 0.02 s are 1.2 s, enough for the 1 s drive. The exact trace also shows that the
    // car is sold once and does not pause again.
    f.RunPhysicsSteps(60);
    EXPECT_EQ(trace, (std::vector<std::string>{"car:pause", "car:run", "car:sell"}));
    ExpectNear(car->transform()->position(), {0, 0, 10});
    EXPECT_FALSE(InList(m, car));
}

// Having no way ahead is not an error: AddCar lists the car without a tween or event, and
// UpdateRoad tries it again.
TEST_F(TrafficCarTest, ACarWithNothingAheadWaitsInTheListUntilARoadUpdateFindsItAWay) {
    Engine::SceneObject* later = Road("Later", 0, {{0, 0, 5}})->sceneObject();
    later->SetActive(false);
    Jamble::JBVehicle* car = Car("Car", {0, 0, 0});
    Jamble::JBTrafficManager* m = Manager();
    Trace(car, "car");
    m->AddCar(car->sceneObject());
    f.RunPhysicsSteps(5);
    EXPECT_TRUE(InList(m, car));
    EXPECT_FALSE(car->_tween.IsActive());
    EXPECT_TRUE(trace.empty());
    ExpectNear(car->transform()->position(), {0, 0, 0});

    later->SetActive(true);
    m->UpdateRoad();
    f.RunPhysicsSteps(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"car:run"}));
    EXPECT_GT(car->transform()->position().z, 0.0f);
}

TEST_F(TrafficCarTest, ReplanningKeepsTheTweenOfACarWithNothingAheadAndRebuildsTheOthers) {
    Engine::SceneObject* northRoad = Road("North", 0, {{0, 0, 20}, {0, 0, 40}})->sceneObject();
    Road("East", 90, {{20, 0, 10}, {40, 0, 10}});
    Jamble::JBVehicle* north = Car("North car", {0, 0, 0});
    Jamble::JBVehicle* east = Car("East car", {0, 0, 10}, 90);
    Jamble::JBTrafficManager* m = Manager();
    m->AddCar(north->sceneObject());
    m->AddCar(east->sceneObject());
    // Copies of the handles, kept so that the old tweens can still be examined after a car has
    // been given a new one.
    const Engine::Tween northTween = north->_tween, eastTween = east->_tween;
    f.RunPhysicsSteps(10);

    // Just the north car loses its road. It finishes the path it has, while the east car, which
    // still finds points ahead, has its old tween ended and a new one made.
    northRoad->SetActive(false);
    m->UpdateRoad();
    EXPECT_TRUE(north->_tween == northTween);
    EXPECT_TRUE(northTween.IsActive());
    EXPECT_FALSE(eastTween.IsActive());
    EXPECT_FALSE(east->_tween == eastTween);
    EXPECT_TRUE(east->_tween.IsActive());
}

// The speed is _speed + levelBoost * _speedBoost. Over 60 units that is 10 at boost 0, so 6 s; 15
// at boost 1, so 4 s; and 20 at boost 2 for the distance still left.
TEST_F(TrafficCarTest, TheFirstRoadUpdateOnStartGivesNoBoostAndEachLaterOneAddsTheSpeedBoost) {
    Road("Road", 0, {{0, 0, 30}, {0, 0, 60}});
    Jamble::JBVehicle* car = Car("Car", {0, 0, 0});
    car->_speed = 10;
    Jamble::JBTrafficManager* m = Manager();
    m->_speedBoost = 5;
    EXPECT_EQ(m->levelBoost(), 0);
    m->AddCar(car->sceneObject());
    EXPECT_FLOAT_EQ(car->_tween.Duration(), 60.0f / 10.0f);

    m->UpdateRoad();
    EXPECT_EQ(m->levelBoost(), 1);
    EXPECT_FLOAT_EQ(car->_tween.Duration(), 60.0f / 15.0f);
    f.RunPhysicsSteps(20);
    const float z = car->transform()->position().z;
    m->UpdateRoad();
    // The rebuilt path starts where the car is now.
    EXPECT_NEAR(car->_tween.Duration(), (60.0f - z) / 20.0f, 1e-3f);
}

TEST_F(TrafficCarTest, ACarTurnedMoreThanSixtyDegreesLeavesTheRoadUnsold) {
    Road("Road", 0, {{0, 0, 20}, {0, 0, 40}});
    Jamble::JBVehicle* slight = Car("Slight", {0, 0, 0});
    Jamble::JBVehicle* sharp = Car("Sharp", {5, 0, 0});
    Road("Road 2", 0, {{5, 0, 20}, {5, 0, 40}});
    Jamble::JBTrafficManager* m = Manager();
    Trace(sharp, "sharp");
    m->AddCar(slight->sceneObject());
    m->AddCar(sharp->sceneObject());
    f.RunPhysicsSteps(2);
    // Look-ahead turns them back every tween update; a turn set between the
    // tween update and the next car step is what the car sees.
    slight->_tween.OnUpdate([slight] { slight->transform()->setRotation(Engine::Quaternion::Euler(0, 55, 0)); });
    // 55 and 65 degrees lie on either side of the limit of 60, so the slight car stays listed and
    // the sharp one is deactivated.
    sharp->_tween.OnUpdate([sharp] { sharp->transform()->setRotation(Engine::Quaternion::Euler(0, 65, 0)); });
    f.RunPhysicsSteps(3);
    EXPECT_TRUE(slight->sceneObject()->activeSelf());
    EXPECT_FALSE(sharp->sceneObject()->activeSelf());
    EXPECT_FALSE(sharp->_tween.IsActive());
    EXPECT_FALSE(InList(m, sharp));
    EXPECT_TRUE(InList(m, slight));
    // Six seconds, longer than the 4 s the 40 units take at speed 10, so a sale still to come
    // would show in the trace.
    f.RunPhysicsSteps(300);
    EXPECT_EQ(trace, (std::vector<std::string>{"sharp:run"}));
}

// The single sale must empty the list; a duplicate entry would be left behind.
TEST_F(TrafficCarTest, ACarAddedTwiceIsListedOnceAndLeavesAtItsSale) {
    Road("Road", 0, {{0, 0, 5}});
    Jamble::JBVehicle* car = Car("Car", {0, 0, 0});
    Jamble::JBTrafficManager* m = Manager();
    m->AddCar(car->sceneObject());
    m->AddCar(car->sceneObject());
    EXPECT_EQ(m->cars().size(), 1u);
    f.RunPhysicsSteps(60);
    EXPECT_TRUE(m->cars().empty());
}

TEST_F(TrafficCarTest, ACarThatCannotMoveKeepsItsPath) {
    Road("Road", 0, {{0, 0, 50}});
    Jamble::JBVehicle* car = Car("Car", {0, 0, 0});
    Jamble::JBTrafficManager* m = Manager();
    m->AddCar(car->sceneObject());
    const Engine::Tween before = car->_tween;
    const Vector3 to[] = {{0, 0, 0}, {0, 0, 10}};
    // The second argument is added to the car's speed, so -_speed gives 0, for which no duration
    // exists. The check has to come before the old tween is touched, or the car would lose its
    // path.
    EXPECT_THROW(car->SetPath(to, -car->_speed), std::invalid_argument);
    EXPECT_TRUE(car->_tween == before);
    EXPECT_TRUE(before.IsActive());
}

// A null object and an object without a car are told apart by exception type, and neither leaves
// an entry in the list.
TEST_F(TrafficCarTest, AddCarRefusesAnObjectWithoutACar) {
    Jamble::JBTrafficManager* m = Manager();
    Engine::SceneObject* plain = At("Plain", Vector3::zero);
    EXPECT_THROW(m->AddCar(plain), std::invalid_argument);
    EXPECT_THROW(m->AddCar(nullptr), Engine::MissingReferenceError);
    EXPECT_TRUE(m->cars().empty());
}

// Both cars stand for 6 s, A then drives for half a second, and the count starts again. After 9
// more seconds there is no gridlock, though 15 s have passed in all; after 11 there is. B stands
// throughout, so one moving car is enough to break the span.
TEST_F(TrafficCarTest, GridlockIsEveryLiveCarStandingForTheWholeSpan) {
    Road("Road", 0, {{0, 0, 20}, {0, 0, 400}});
    Road("Road 2", 0, {{5, 0, 20}, {5, 0, 400}});
    Jamble::JBVehicle* a = Car("A", {0, 0, 0});
    Jamble::JBVehicle* b = Car("B", {5, 0, 0});
    Engine::SceneObject* wallA = Blocker({0, 0, 2.5f});
    Blocker({5, 0, 2.5f});
    Jamble::JBTrafficManager* m = Manager();
    auto* monitor = Configured<Jamble::JBTrafficMonitor>("Monitor", Vector3::zero);
    // The manager and listener are set before Activate, so the monitor starts fully configured.
    monitor->_manager = m;
    int gridlocks = 0;
    monitor->_onGridlock.AddListener([&gridlocks] { ++gridlocks; });
    Activate(monitor);
    m->AddCar(a->sceneObject());
    m->AddCar(b->sceneObject());

    f.RunFrames(60 * 6);
    EXPECT_EQ(monitor->paused(), 2);
    wallA->SetActive(false);  // A drives for a moment: the span starts again
    f.RunFrames(30);
    wallA->SetActive(true);
    // Puts the wall 2.5 ahead of where A is now, the same gap that stopped it at the start.
    wallA->transform()->setPosition(a->transform()->position() + Vector3(0, 0, 2.5f));
    f.RunFrames(60 * 9);
    EXPECT_FALSE(monitor->gridlocked());
    f.RunFrames(60 * 2);
    EXPECT_TRUE(monitor->gridlocked());
    EXPECT_EQ(monitor->alive(), 2);
    // Another second of the same gridlock must not raise the event again.
    f.RunFrames(60);
    EXPECT_EQ(gridlocks, 1);
}
