#pragma once
// Plans the cars' paths along the active roads that face their way, and
// speeds every car up after each road update.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "prototypes/traffic/JBRoads.h"
#include "prototypes/traffic/JBVehicle.h"

namespace Engine {
class SceneObject;
}

namespace Jamble {

class JBTrafficManager : public Engine::Component {
public:
    JBTrafficManager();

    void OnStart() override;

    // Takes in a spawned car and starts it on its path. A car with nothing
    // ahead waits where it is, in the list, until a road update finds one.
    void AddCar(Engine::SceneObject* car);
    // Plans with the roads active now, one boost step faster.
    void UpdateRoad();
    // Re-plans every car; a car with nothing ahead keeps its path.
    void UpdateTweens();
    // The car's path in world positions, empty when no road lies ahead. The
    // result is reused by the next call.
    const std::vector<Engine::Vector3>& CreateTween(JBVehicle* car);

    void RemoveCar(JBVehicle* car);
    float CurrentBoost() const { return _speedBoost * static_cast<float>(_levelBoost); }
    int levelBoost() const { return _levelBoost; }
    const std::vector<Engine::Ref<JBVehicle>>& cars() const { return _cars; }

    float _speedBoost = 5;
    std::vector<Engine::Ref<JBVehicle>> _cars;
    std::vector<Engine::Ref<JBRoad>> _roadsWayPoints;
    int _levelBoost = -1;

private:
    // The way points of the planned roads in world space, read once per
    // planning pass rather than once per car.
    void CollectRoads();
    const std::vector<Engine::Vector3>& Plan(const JBVehicle& car);

    struct RoadPoints {
        Engine::Vector3 forward;
        size_t begin, end;  // into wayPositions_
    };
    std::vector<RoadPoints> roads_;
    std::vector<Engine::Vector3> wayPositions_;
    struct Candidate {
        float slice;  // floor of the local z
        int order;    // of the roads and their way points: ties keep it
        Engine::Vector3 local;
    };
    std::vector<Candidate> candidates_;
    std::vector<Engine::Vector3> path_;
};

}  // namespace Jamble
