/*
 * Stores the global volume, with NaN becoming 0, and passes it on to any open back end.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace Engine {

void AudioListener::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    AudioSystem::OnListenerVolumeChanged(volume_);
}

}  // namespace Engine
