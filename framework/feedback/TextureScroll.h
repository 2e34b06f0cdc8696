#pragma once
// A texture that scrolls along its horizontal axis at a steady speed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"

namespace Strova {

class TextureOffsetMoving : public Engine::Component {
public:
    void OnUpdate() override;

    Engine::Ref<Engine::Material> material;
    // Texture units per second.
    float velocity = 0.5f;
    // Accumulated and never wrapped.
    Engine::Vector2 offset;
};

}  // namespace Strova
