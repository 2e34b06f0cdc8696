#include "framework/feedback/ThemeColors.h"

#include "engine/core/Random.h"
#include "engine/render/RenderSettings.h"

namespace Strova {

namespace {
int BaseColor() {
    static const int id = Engine::Material::PropertyToID(Engine::Material::kMainColor);
    return id;
}
}  // namespace

// There is no editor around a run, so a trial scheme never survives creation.
void ColorThemeManager::OnCreate() { testScheme = -1; }

void ColorThemeManager::OnStart() {
    if (!schemes.empty()) {
        const int count = static_cast<int>(schemes.size());
        const int index = ChooseIndex() % count;
        // A shared index set below zero by other code still names a scheme.
        currentColorScheme_ = schemes[index < 0 ? index + count : index];
        Paint(currentColorScheme_);
    }
    Engine::RenderSettings::setFog(enableFog);
    Engine::RenderSettings::setFogStartDistance(_linearStartDistance);
    Engine::RenderSettings::setFogEndDistance(_linearEndDistance);
}

int ColorThemeManager::ChooseIndex() {
    if (testScheme >= 0) return testScheme;
    if (randomScheme) return Engine::Random::Range(0, static_cast<int>(schemes.size()));
    return SchemeIndex++;
}

void ColorThemeManager::Paint(const ColorScheme& scheme) {
    camera->backgroundColor = scheme.primary;
    Engine::RenderSettings::setFogColor(scheme.primary);
    const int baseColor = BaseColor();
    for (auto& material : primaries) material->SetColor(baseColor, scheme.primary);
    for (auto& material : secundaries) material->SetColor(baseColor, scheme.secundary);
}

}  // namespace Strova
