#pragma once
// Builds a wall of bricks from one template, layer by layer along the
// creator's up axis, and holds every brick to its neighbour on the left,
// the one below and the one behind with fixed joints; a diagonal joint from
// the left neighbour to the brick below braces each cell. Odd layers are
// shifted by offset_per_Y_increment (a running bond with the defaults).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace Engine {
class FixedJoint;
}

namespace Sandbox {

class WallCreator : public Engine::Component {
public:
    void OnStart() override { BuildWall(); }
    void BuildWall();

    // The brick at [x, y, z] of the last build, null outside the wall.
    Engine::SceneObject* Brick(int x, int y, int z) const;
    // Joints made by all builds, and how many of them broke since.
    int jointsMade() const { return static_cast<int>(_joints.size()); }
    int jointsBroken() const;

    Engine::Ref<Engine::Template> elementTemplate;
    int wall_X_Length = 10;
    int wall_Z_Length = 1;
    int wall_Y_Height = 8;
    float element_X_increment = 0.4064f;
    float element_Z_increment = 0.2032f;
    float element_Y_increment = 0.2f;
    float element_breakforce = 0.1f;
    float element_breaktorque = 0.1f;
    Engine::Vector3 offset_per_Y_increment{0.2032f, 0, 0};

private:
    size_t Index(int x, int y, int z) const;
    void Join(Engine::SceneObject& on, Engine::SceneObject& to);

    // [x, y, z] flattened; _sizes are those it was made with.
    std::vector<Engine::Ref<Engine::SceneObject>> _wall;
    int _sizes[3] = {0, 0, 0};
    bool _made = false;
    std::vector<Engine::Ref<Engine::FixedJoint>> _joints;
};

}  // namespace Sandbox
