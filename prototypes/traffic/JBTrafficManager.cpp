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

void JBTrafficManager::OnStart() { UpdateRoad(); }

void JBTrafficManager::AddCar(Engine::SceneObject* car) {
    if (!car) throw Engine::MissingReferenceError("JBTrafficManager.AddCar: car");
    JBVehicle* vehicle = car->GetComponent<JBVehicle>();
    if (!vehicle) throw std::invalid_argument("JBTrafficManager.AddCar: '" + car->name() + "' has no JBVehicle");
    _cars.emplace_back(vehicle);
    vehicle->SetManager(this);
    const std::vector<Engine::Vector3>& path = CreateTween(vehicle);
    if (!path.empty()) vehicle->SetPath(path, CurrentBoost());
}

void JBTrafficManager::UpdateRoad() {
    const std::vector<JBRoad*> live = Engine::Scenes::FindAll<JBRoad>();
    _roadsWayPoints.assign(live.begin(), live.end());
    ++_levelBoost;
    UpdateTweens();
}

void JBTrafficManager::UpdateTweens() {
    // Cars that died without completing (their scene unloaded) drop out.
    std::erase_if(_cars, [](const Engine::Ref<JBVehicle>& c) { return !c; });
    // SetPath never completes a tween, so the list stays as it is meanwhile.
    for (size_t i = 0; i < _cars.size(); ++i) {
        JBVehicle* car = _cars[i].Get();
        const std::vector<Engine::Vector3>& path = CreateTween(car);
        if (!path.empty()) car->SetPath(path, CurrentBoost());
    }
}

const std::vector<Engine::Vector3>& JBTrafficManager::CreateTween(JBVehicle* car) {
    path_.clear();
    candidates_.clear();
    if (!car) throw Engine::MissingReferenceError("JBTrafficManager.CreateTween: car");
    const Engine::Transform& t = *car->transform();
    const Engine::Matrix4x4 toWorld = t.localToWorldMatrix();
    const Engine::Matrix4x4 toLocal = toWorld.inverse();
    const Engine::Vector3 direction = car->Direction();

    for (const Engine::Ref<JBRoad>& ref : _roadsWayPoints) {
        const JBRoad* road = ref.Get();
        if (!road || !(road->transform()->forward() == direction)) continue;
        for (const Engine::Ref<Engine::Transform>& way : road->WayPoints()) {
            const Engine::Vector3 local = toLocal.MultiplyPoint3x4(way->position());
            const float slice = std::floor(local.z);
            if (std::isfinite(slice)) candidates_.push_back({slice, local});
        }
    }
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.slice < b.slice; });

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
        if (d.z > 0.8f) {
            current = point;
            path_.push_back(toWorld.MultiplyPoint3x4(point));
        }
        begin = end;
    }
    if (path_.empty()) return path_;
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
