#pragma once
// The gem belt game's components: belts of spinning rollers and their
// upgrades, gems with their levels, refineries, sell stations, rising sale
// labels, the gem spawner, the camera zoom, and the run's monitor.
namespace Engine {
class TypeRegistry;
}

namespace Orvane {

void RegisterTypes(Engine::TypeRegistry& registry);

}  // namespace Orvane
