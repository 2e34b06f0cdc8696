/*
 * Keeps enabled lights in one shared list, filled by OnEnable and emptied by OnDisable, which main
 * searches in order for a directional one.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace Engine {

LiveList<Light>& Light::all() {
    static auto* list = new LiveList<Light>();
    return *list;
}

Light* Light::main() {
    return all().FindFirst([](Light* l) { return l->type == LightType::Directional && l->isActiveAndEnabled(); });
}

Vector3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() { all().Add(this); }
void Light::OnDisable() { all().Remove(this); }

}  // namespace Engine
