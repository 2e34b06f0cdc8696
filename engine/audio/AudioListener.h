#pragma once
// The ears of the scene. Its volume is global: every source is heard at its
// own gain times this. The component marks where the listener sits (a scene
// usually has one, on the main camera); the volume does not depend on it.
#include "engine/core/Component.h"

namespace Engine {

class AudioListener : public Component {
public:
    // Clamped to [0, 1]; 1 at start.
    static float volume() { return volume_; }
    static void setVolume(float volume);

private:
    static inline float volume_ = 1.0f;
};

}  // namespace Engine
