#pragma once
// Run-wide render state behind the static settings classes, and the frame
// system that runs the visibility pass (FramePhase::AfterLateUpdate). Any use
// of the state joins the current application's frame loop, so the state is
// reset when that application quits and the next run starts clean.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace Engine::detail {

struct RenderState {
    int screenWidth = 0, screenHeight = 0;  // 0: the project's size
    bool fullScreen = false;
    std::vector<std::string> qualityNames;
    int qualityLevel = 0;
    int graphicsMemorySize = 0;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::Linear;
    float fogStart = 0.0f, fogEnd = 300.0f, fogDensity = 0.01f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

    RenderState();
};

RenderState& Render();
// Joins the current application's frame loop (once per application).
void InstallRenderSystem();

}  // namespace Engine::detail
