#pragma once
// A colour theme per scene: one of a list of two-colour schemes painted on
// the camera background, the fog and two groups of materials.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace Strova {

struct ColorScheme {
    Engine::Color primary{0, 0, 0, 0};
    Engine::Color secundary{0, 0, 0, 0};
};

class ColorThemeManager : public Engine::Component {
public:
    void OnCreate() override;
    void OnStart() override;

    const ColorScheme& CurrentColorScheme() const { return currentColorScheme_; }

    // Next scheme in sequential mode; shared by every manager for the run, so
    // consecutive scene loads walk through the schemes in order.
    static inline int SchemeIndex = 0;

    Engine::Ref<Engine::Camera> camera;
    std::vector<Engine::Ref<Engine::Material>> primaries;
    std::vector<Engine::Ref<Engine::Material>> secundaries;
    bool randomScheme = true;
    std::vector<ColorScheme> schemes;
    // A fixed scheme for trials in an editor; runs never keep it.
    int testScheme = -1;
    bool enableFog = false;
    float _linearStartDistance = 10.0f;
    float _linearEndDistance = 80.0f;

private:
    int ChooseIndex();
    void Paint(const ColorScheme& scheme);

    ColorScheme currentColorScheme_;
};

}  // namespace Strova
