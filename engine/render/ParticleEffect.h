#pragma once
// A particle effect: played and stopped by code, drawn by the viewer. With no
// viewer it keeps only its state: after Play it is playing for `duration`
// seconds of game time (for ever when looping), then stops by itself.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

class ParticleEffect : public Component {
public:
    float duration = 5.0f;
    bool loop = false;
    // Plays whenever the component is enabled.
    bool playOnEnable = true;
    Color startColor = Color::white;
    float startSize = 1.0f;
    float startSpeed = 5.0f;
    float startLifetime = 5.0f;
    // Particles per second.
    float emissionRate = 10.0f;

    // Starts from the beginning unless already playing.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds since the current play began (within the cycle when looping).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    double startTime_ = 0;
};

}  // namespace Engine
