#pragma once
// A piece of track: an object template whose root carries a LevelSlice and
// whose edge transform marks where the next slice begins.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Strova {

class LevelSliceBase : public Engine::Component {
public:
    virtual Engine::Vector3 Edge() const = 0;
    virtual Engine::Quaternion EdgeOrientation() const = 0;

protected:
    LevelSliceBase() = default;
};

class LevelSlice : public LevelSliceBase {
public:
    Engine::Vector3 Edge() const override;
    Engine::Quaternion EdgeOrientation() const override;
    float Witdh() const;  // the z of the edge's world position

    Engine::Ref<Engine::Transform> edge;
};

}  // namespace Strova
