#pragma once
// A light. Directional lights shine along their transform's +Z; the viewer
// lights the scene with the first enabled one (colour times intensity) on
// top of the ambient light of the render settings.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LiveList.h"

namespace Engine {

enum class LightType { Directional = 0 };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;

    // The direction the light travels in, in world space.
    Vector3 direction() const;

    // The first enabled directional light on an active object, in the order
    // the lights were enabled; null when there is none.
    static Light* main();
    static LiveList<Light>& all();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
