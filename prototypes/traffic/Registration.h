#pragma once
// The traffic game's components: roads and their groups, cars and their
// spawners, the traffic manager, tollbooths, junctions and the camera pan.
namespace Engine {
class TypeRegistry;
}

namespace Jamble {

void RegisterTypes(Engine::TypeRegistry& registry);

}  // namespace Jamble
