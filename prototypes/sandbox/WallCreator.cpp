/*
 * Builds a block of bricks from one template and ties neighbours together with breakable fixed
 * joints. The bricks sit in a flat array that Index addresses by x, y and z, using the sizes
 * stored when the array was made. BuildWall fills it in an order that guarantees the neighbours a
 * brick is joined to already exist. The joints are kept in their own list so that the broken ones
 * can be counted later.
 */
#include "prototypes/sandbox/WallCreator.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"

namespace Sandbox {

// z runs fastest, then y, then x: with sizes 4, 3, 2 (x, y, z), brick (1, 2, 1) is at (1 x 3 + 2)
// x 2 + 1 = 11. Widening before multiplying keeps large walls from overflowing int.
size_t WallCreator::Index(int x, int y, int z) const {
    return (static_cast<size_t>(x) * static_cast<size_t>(_sizes[1]) + static_cast<size_t>(y)) *
               static_cast<size_t>(_sizes[2]) +
           static_cast<size_t>(z);
}

Engine::SceneObject* WallCreator::Brick(int x, int y, int z) const {
    // Checked per axis, because a coordinate too large on one axis could still give a valid index
    // that belongs to another brick.
    if (x < 0 || y < 0 || z < 0 || x >= _sizes[0] || y >= _sizes[1] || z >= _sizes[2]) return nullptr;
    return _wall[Index(x, y, z)].Get();
}

int WallCreator::jointsBroken() const {
    // A joint that no longer exists counts as broken, as does one that still exists and reports
    // itself broken.
    return static_cast<int>(std::count_if(_joints.begin(), _joints.end(),
                                          [](const Engine::Ref<Engine::FixedJoint>& j) { return !j || j->broken(); }));
}

// The joint component lives on the first brick and holds the second one's body; both break limits
// come from the wall's settings at the time of joining.
void WallCreator::Join(Engine::SceneObject& on, Engine::SceneObject& to) {
    Engine::Ref<Engine::RigidBody> body = to.GetComponent<Engine::RigidBody>();
    auto* joint = on.AddComponent<Engine::FixedJoint>();
    joint->setConnectedBody(&*body);  // throws, naming the type, for a brick without a body
    joint->setBreakForce(element_breakforce);
    joint->setBreakTorque(element_breaktorque);
    _joints.emplace_back(joint);
}

void WallCreator::BuildWall() {
    // Negative lengths become 0; cast to size_t as they are, they would ask for an enormous array.
    const int sizes[3] = {std::max(wall_X_Length, 0), std::max(wall_Y_Height, 0), std::max(wall_Z_Length, 0)};
    // Made once; made again only when the sizes changed, since indexing an
    // array of the old sizes would run past its end.
    if (!_made || !std::equal(sizes, sizes + 3, _sizes)) {
        std::copy(sizes, sizes + 3, _sizes);
        _wall.assign(static_cast<size_t>(sizes[0]) * static_cast<size_t>(sizes[1]) * static_cast<size_t>(sizes[2]),
                     Engine::Ref<Engine::SceneObject>());
        _made = true;
    }
    if (!elementTemplate || wall_Y_Height <= 0) return;

    Engine::Transform& self = *transform();
    // Positions are laid out along this object's own axes, so the wall turns with it.
    const Engine::Vector3 origin = self.position();
    const Engine::Vector3 right = self.right(), up = self.up(), forward = self.forward();
    const Engine::Quaternion rotation = self.rotation();
    for (int y = 0; y < _sizes[1]; ++y) {
        // Odd rows are shifted by the offset and even rows are not, so the joins between bricks
        // can be staggered as in real brickwork.
        const Engine::Vector3 o = (y % 2 == 1) ? offset_per_Y_increment : Engine::Vector3::zero;
        for (int x = 0; x < _sizes[0]; ++x) {
            for (int z = 0; z < _sizes[2]; ++z) {
                const Engine::Vector3 position = origin + right * (o.x + element_X_increment * static_cast<float>(x)) +
                                                 up * (o.y + element_Y_increment * static_cast<float>(y)) +
                                                 forward * (o.z + element_Z_increment * static_cast<float>(z));
                Engine::SceneObject* brick = Engine::Instantiate(*elementTemplate, position, rotation, &self);
                // Stored before joining, since later bricks look this one up as their neighbour.
                // The loops run upwards, so the bricks at x - 1, y - 1 and z - 1 are already in
                // place.
                _wall[Index(x, y, z)] = brick;
                if (x > 0) Join(*brick, *_wall[Index(x - 1, y, z)]);
                if (y > 0) {
                    Join(*brick, *_wall[Index(x, y - 1, z)]);
                    // A diagonal tie from the previous brick in this row to the one below the
                    // current brick. A wall 2 wide, 2 high and 1 deep thus gets 5 joints: 2 along
                    // the rows, 2 upright and 1 diagonal.
                    if (x > 0) Join(*_wall[Index(x - 1, y, z)], *_wall[Index(x, y - 1, z)]);
                }
                if (z > 0) Join(*brick, *_wall[Index(x, y, z - 1)]);
            }
        }
    }
}

}  // namespace Sandbox
