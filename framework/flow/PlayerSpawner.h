#pragma once
// Where a level's player appears; carried by the start slice.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Strova {

class PlayerSpawner : public Engine::Component {
public:
    Engine::Vector3 Position() const;
    Engine::Vector3 LocalPosition() const;

    Engine::Ref<Engine::Transform> spawner;
};

}  // namespace Strova
