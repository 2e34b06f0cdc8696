/*
 * Each component applies one display setting in its OnCreate, and they share no state.
 */
#include "framework/feedback/DisplaySetup.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace Strova {

void QualityHelper::OnCreate() {
    if (QualitySetted) return;
    const int megabytes = Engine::SystemInfo::graphicsMemorySize();
    // 512 or less gets level 0, 513 to 1023 level 1; from 1024 the level stays as it is, yet the
    // flag is still set.
    if (megabytes <= 512) Engine::QualitySettings::SetQualityLevel(0);
    else if (megabytes < 1024) Engine::QualitySettings::SetQualityLevel(1);
    QualitySetted = true;
}

void SetFramerateTarget::OnCreate() { Engine::Time::setTargetFrameRate(frameTarget); }

void SetResolution::OnCreate() {
    if (!androidResolutionSet.use) return;
    const float fraction = androidResolutionSet.resolutionPercentage;
    // Rounded down to whole pixels: a width of 1081 at 0.5 becomes 540.
    Engine::Screen::SetResolution(static_cast<int>(std::floor(Engine::Screen::width() * fraction)),
                                  static_cast<int>(std::floor(Engine::Screen::height() * fraction)), true);
}

}  // namespace Strova
