#include "framework/utilities/LayerMaskExtensions.h"

#include "engine/core/Application.h"

namespace Strova {

inline namespace LayerMaskExtensions {

bool HasLayer(Engine::LayerMask self, std::string_view layer) {
    // Unnamed slots are empty strings; an empty name must not match them.
    if (layer.empty()) return false;
    if (const auto* app = Engine::Application::Current()) {
        const auto& names = app->project().layerNames;
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            if (names[i] == layer) return HasLayer(self, i);
    }
    // Layer 0 answers to "Default" unless a project names it, as in files.
    return layer == "Default" && HasLayer(self, 0);
}

}  // namespace LayerMaskExtensions

}  // namespace Strova
