/*
 * Keeps the run-wide values behind Screen, QualitySettings, SystemInfo and RenderSettings in one
 * RenderState and runs the particle and visibility step of the frame. The static accessors reach
 * the state through Render(), which joins the current application's frame loop before it hands out
 * the reference; OnQuit then has a chance to put the defaults back. With no current application
 * the same state is used, but nothing is joined. In each frame, active particle effects are
 * simulated first and renderer visibility is worked out second.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace Engine::detail {

// The level is computed from the names, which works because members are initialized in declaration
// order and qualityNames is declared before qualityLevel. Six names give a starting level of 5,
// "Ultra".
RenderState::RenderState()
    : qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"},
      qualityLevel(static_cast<int>(qualityNames.size()) - 1),
      graphicsMemorySize(SystemInfo::kDefaultGraphicsMemorySize) {}

namespace {

class RenderSystem final : public FrameSystem {
public:
    RenderState state;

    // Runs on every access to the state. HasSystem keeps the same object from being added twice,
    // and asking for the current application each time lets a later application take the system in
    // as well.
    void Install() {
        if (Application* app = Application::Current(); app && !app->HasSystem(this)) app->AddSystem(this);
    }
    uint32_t Phases() const override { return PhaseBit(FramePhase::AfterLateUpdate); }
    void OnPhase(FramePhase phase, float) override {
        if (phase != FramePhase::AfterLateUpdate) return;
        // Particles move in game time here, headless or not, so every run
        // of the same data shows the same particles.
        const float dt = Time::deltaTime();
        ParticleEffect::all().ForEach([dt](ParticleEffect* e) {
            if (e->isActiveAndEnabled()) e->Simulate(dt);
        });
        Renderer::UpdateVisibility();
    }
    // After other late systems, so visibility sees where everything ended up.
    int Order() const override { return 1000; }
    // Assigns fresh defaults in place: a reference from Render() still names the same object,
    // while views of the old quality names end here.
    void OnQuit() override { state = RenderState(); }
};

// Allocated once and never deleted, so no static destructor can take the state away from code that
// still runs during exit.
RenderSystem& System() {
    static auto* system = new RenderSystem();
    return *system;
}

}  // namespace

void InstallRenderSystem() { System().Install(); }

RenderState& Render() {
    System().Install();
    return System().state;
}

}  // namespace Engine::detail

namespace Engine {

using detail::Render;

// A stored size of 0 or less falls through to the project's size, and without an application to
// the default of ProjectSettings.
int Screen::width() {
    const int w = Render().screenWidth;
    if (w > 0) return w;
    const Application* app = Application::Current();
    return app ? app->project().screenWidth : ProjectSettings().screenWidth;
}

int Screen::height() {
    const int h = Render().screenHeight;
    if (h > 0) return h;
    const Application* app = Application::Current();
    return app ? app->project().screenHeight : ProjectSettings().screenHeight;
}

bool Screen::fullScreen() { return Render().fullScreen; }
void Screen::setFullScreen(bool value) { Render().fullScreen = value; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen.SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                   " is not a size; width and height must be at least 1");
        return;
    }
    auto& s = Render();
    s.screenWidth = width;
    s.screenHeight = height;
    s.fullScreen = fullScreen;
}

const std::vector<std::string>& QualitySettings::names() { return Render().qualityNames; }

void QualitySettings::SetNames(std::vector<std::string> names) {
    // An empty list would make the last index -1, which leaves clamp below with an upper bound
    // under its lower one and currentName() with no element to return.
    if (names.empty()) {
        Log::Error("QualitySettings.SetNames: a list of no levels was refused; give at least one name");
        return;
    }
    auto& s = Render();
    s.qualityNames = std::move(names);
    // A shorter list can leave the old level past its end: going from six names to three turns
    // level 5 into 2, while level 1 stays 1.
    s.qualityLevel = std::clamp(s.qualityLevel, 0, static_cast<int>(s.qualityNames.size()) - 1);
}

int QualitySettings::GetQualityLevel() { return Render().qualityLevel; }

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    auto& s = Render();
    const int last = static_cast<int>(s.qualityNames.size()) - 1;
    if (level < 0 || level > last) {
        Log::Warning("QualitySettings.SetQualityLevel: level " + std::to_string(level) + " is outside 0.." +
                     std::to_string(last) + "; using the nearest level");
        // A level out of range is corrected, not refused: with six names, 9 becomes 5 and -3
        // becomes 0.
        level = std::clamp(level, 0, last);
    }
    s.qualityLevel = level;
}

std::string_view QualitySettings::currentName() {
    const auto& s = Render();
    // Needs no range check because the constructor, SetNames and SetQualityLevel keep the level
    // within the list. The view points into the stored string, so it must not be kept past the
    // next SetNames or the end of the run.
    return s.qualityNames[static_cast<size_t>(s.qualityLevel)];
}

int SystemInfo::graphicsMemorySize() { return Render().graphicsMemorySize; }
void SystemInfo::SetGraphicsMemorySize(int megabytes) { Render().graphicsMemorySize = megabytes; }

bool RenderSettings::fog() { return Render().fog; }
void RenderSettings::setFog(bool enabled) { Render().fog = enabled; }
Color RenderSettings::fogColor() { return Render().fogColor; }
void RenderSettings::setFogColor(const Color& color) { Render().fogColor = color; }
FogMode RenderSettings::fogMode() { return Render().fogMode; }
void RenderSettings::setFogMode(FogMode mode) { Render().fogMode = mode; }
float RenderSettings::fogStartDistance() { return Render().fogStart; }
void RenderSettings::setFogStartDistance(float distance) { Render().fogStart = distance; }
float RenderSettings::fogEndDistance() { return Render().fogEnd; }
void RenderSettings::setFogEndDistance(float distance) { Render().fogEnd = distance; }
float RenderSettings::fogDensity() { return Render().fogDensity; }
void RenderSettings::setFogDensity(float density) { Render().fogDensity = density; }
Color RenderSettings::ambientLight() { return Render().ambientLight; }
void RenderSettings::setAmbientLight(const Color& color) { Render().ambientLight = color; }

}  // namespace Engine
