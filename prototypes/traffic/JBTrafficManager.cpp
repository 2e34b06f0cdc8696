/*
 * Turns the way points of the roads into a world-space path for each registered car. CollectRoads
 * gathers them into flat scratch buffers, and Plan reads those for one car and leaves its result
 * in path_, so CollectRoads has to run before Plan whenever the roads may have changed. AddCar
 * does both for a single car, while UpdateTweens gathers once and then plans the whole list. The
 * scratch vectors are members that get cleared and refilled, so a returned path holds only until
 * the next planning call.
 */
#include "prototypes/traffic/JBTrafficManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Scenes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"

namespace Jamble {

JBTrafficManager::JBTrafficManager() { _cars.reserve(100); }

// Raises _levelBoost from -1 to 0, so the first cars run without a boost; the next UpdateRoad
// gives 5 with the default _speedBoost.
void JBTrafficManager::OnStart() { UpdateRoad(); }

void JBTrafficManager::AddCar(Engine::SceneObject* car) {
    if (!car) throw Engine::MissingReferenceError("JBTrafficManager.AddCar: car");
    JBVehicle* vehicle = car->GetComponent<JBVehicle>();
    if (!vehicle) throw std::invalid_argument("JBTrafficManager.AddCar: '" + car->name() + "' has no JBVehicle");
    // Added again, it is only planned again: a second entry would outlive
    // the first one's sale.
    if (std::find(_cars.begin(), _cars.end(), vehicle) == _cars.end()) _cars.emplace_back(vehicle);
    // Set even when no path is found below, so that the car can still take itself off the list
    // later.
    vehicle->SetManager(this);
    const std::vector<Engine::Vector3>& path = CreateTween(vehicle);
    if (!path.empty()) vehicle->SetPath(path, CurrentBoost());
}

void JBTrafficManager::UpdateRoad() {
    const std::vector<JBRoad*> live = Engine::Scenes::FindAll<JBRoad>();
    _roadsWayPoints.assign(live.begin(), live.end());
    // Has to come before UpdateTweens, which reads the boost for every path it hands out.
    ++_levelBoost;
    UpdateTweens();
}

void JBTrafficManager::UpdateTweens() {
    // Cars that died without completing (their scene unloaded) drop out.
    std::erase_if(_cars, [](const Engine::Ref<JBVehicle>& c) { return !c; });
    CollectRoads();
    // SetPath never completes a tween, so the list stays as it is meanwhile.
    for (size_t i = 0; i < _cars.size(); ++i) {
        // The erase above removed the empty references, which is why this pointer is used without
        // a check.
        JBVehicle* car = _cars[i].Get();
        const std::vector<Engine::Vector3>& path = Plan(*car);
        if (!path.empty()) car->SetPath(path, CurrentBoost());
    }
}

const std::vector<Engine::Vector3>& JBTrafficManager::CreateTween(JBVehicle* car) {
    path_.clear();
    if (!car) throw Engine::MissingReferenceError("JBTrafficManager.CreateTween: car");
    CollectRoads();
    return Plan(*car);
}

// Flattens the way points of all roads into one array and keeps a half-open index range per road:
// roads with 3 and 2 points get the ranges 0 to 3 and 3 to 5.
void JBTrafficManager::CollectRoads() {
    roads_.clear();
    wayPositions_.clear();
    for (const Engine::Ref<JBRoad>& ref : _roadsWayPoints) {
        const JBRoad* road = ref.Get();
        if (!road) continue;
        const size_t begin = wayPositions_.size();
        for (const Engine::Ref<Engine::Transform>& way : road->WayPoints()) wayPositions_.push_back(way->position());
        roads_.push_back({road->transform()->forward(), begin, wayPositions_.size()});
    }
}

// Works in the car's local space, where z grows ahead of it. Points are grouped into slices one
// unit of z deep, and the slices are walked from near to far, each giving the path one point at
// most.
const std::vector<Engine::Vector3>& JBTrafficManager::Plan(const JBVehicle& car) {
    path_.clear();
    candidates_.clear();
    const Engine::Transform& t = *car.transform();
    const Engine::Matrix4x4 toWorld = t.localToWorldMatrix();
    const Engine::Matrix4x4 toLocal = toWorld.inverse();
    const Engine::Vector3 direction = car.Direction();

    for (const RoadPoints& road : roads_) {
        // Direction() is the axis stored at creation, so a car that has turned along its path
        // still matches the same roads.
        if (!(road.forward == direction)) continue;
        for (size_t w = road.begin; w < road.end; ++w) {
            const Engine::Vector3 local = toLocal.MultiplyPoint3x4(wayPositions_[w]);
            // Local z of 3.2 and 3.9 share slice 3, while -0.4 falls into slice -1 and is dropped.
            const float slice = std::floor(local.z);
            // Slices behind the car are met while it still stands at the
            // origin, so none of their points can pass the cone.
            if (std::isfinite(slice) && slice >= 0)
                candidates_.push_back({slice, static_cast<int>(candidates_.size()), local});
        }
    }
    // Stable by the order field; std::stable_sort would allocate a buffer.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        return a.slice < b.slice || (a.slice == b.slice && a.order < b.order);
    });

    // The last accepted point, from which nearness and angle are measured. It begins at the car
    // itself, the local origin.
    Engine::Vector3 current = Engine::Vector3::zero;
    for (size_t begin = 0; begin < candidates_.size();) {
        size_t end = begin + 1;
        while (end < candidates_.size() && candidates_[end].slice == candidates_[begin].slice) ++end;
        size_t nearest = begin;
        float best = (candidates_[begin].local - current).sqrMagnitude();
        for (size_t i = begin + 1; i < end; ++i) {
            const float d = (candidates_[i].local - current).sqrMagnitude();
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        const Engine::Vector3 point = candidates_[nearest].local;
        const Engine::Vector3 d = (point - current).normalized();
        // Accepts steps within about 37 degrees of the car's forward axis. From the origin, (1, 0,
        // 2) gives 0.89 and passes; (2, 0, 2) gives 0.71 and fails. A failed slice is skipped
        // whole: its other points are not tried, and current stays.
        if (d.z > 0.8f) {
            current = point;
            path_.push_back(toWorld.MultiplyPoint3x4(point));
        }
        begin = end;
    }
    if (path_.empty()) return path_;
    // Only x is taken from the first way point: a car at x 1.8 heading for a point at x 2 starts
    // its path at x 2, with its own y and z.
    Engine::Vector3 first = t.position();
    first.x = path_.front().x;
    path_.insert(path_.begin(), first);
    return path_;
}

void JBTrafficManager::RemoveCar(JBVehicle* car) {
    auto it = std::find_if(_cars.begin(), _cars.end(), [car](const Engine::Ref<JBVehicle>& c) { return c == car; });
    if (it != _cars.end()) _cars.erase(it);
}

}  // namespace Jamble
