#pragma once
// Scene-wide look: fog and ambient light. Fog starts off; linear fog fades in
// between fogStartDistance and fogEndDistance from the camera. Values return
// to their defaults at the end of a run.
#include "engine/math/Color.h"

namespace Engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    static bool fog();
    static void setFog(bool enabled);
    static Color fogColor();
    static void setFogColor(const Color& color);
    static FogMode fogMode();
    static void setFogMode(FogMode mode);
    static float fogStartDistance();
    static void setFogStartDistance(float distance);
    static float fogEndDistance();
    static void setFogEndDistance(float distance);
    static float fogDensity();
    static void setFogDensity(float density);
    static Color ambientLight();
    static void setAmbientLight(const Color& color);
};

}  // namespace Engine
