#include "engine/render/ParticleEffect.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

void ParticleEffect::Play() {
    if (isPlaying()) return;
    playing_ = true;
    startTime_ = Time::timeAsDouble();
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    return loop || Time::timeAsDouble() - startTime_ < static_cast<double>(duration);
}

float ParticleEffect::time() const {
    if (!isPlaying()) return 0.0f;
    const double elapsed = Time::timeAsDouble() - startTime_;
    if (loop && duration > 0) return static_cast<float>(std::fmod(elapsed, static_cast<double>(duration)));
    return static_cast<float>(elapsed);
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

}  // namespace Engine
