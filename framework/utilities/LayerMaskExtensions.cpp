#include "framework/utilities/LayerMaskExtensions.h"

#include "engine/core/Application.h"

namespace Strova {

inline namespace LayerMaskExtensions {

bool HasLayer(Engine::LayerMask self, std::string_view layer) {
    const auto* app = Engine::Application::Current();
    // Unnamed slots are empty strings; an empty name must not match them.
    if (app == nullptr || layer.empty()) return false;
    const auto& names = app->project().layerNames;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == layer) return HasLayer(self, i);
    return false;
}

}  // namespace LayerMaskExtensions

}  // namespace Strova
