#pragma once
// A particle effect. After Play it emits for `duration` seconds of game time
// (for ever when looping), then stops emitting by itself; the particles it
// made live on until their lifetime ends. Particles are simulated in game
// time every frame, headless too, from the effect's own random sequence
// (seeded from `seed`), so the same run gives the same particles and the
// game's random numbers are left alone.
//
// Particles start at the object's position, moving at startSpeed within a
// cone of `angle` degrees around the object's up axis; gravity pulls them
// down by gravityModifier times 9.81 m/s^2; their colour and size run from
// the start to the end values over their life. They live in world space.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LiveList.h"

namespace Engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float life() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleEffect : public Component {
public:
    float duration = 5.0f;
    bool loop = false;
    // Plays whenever the component is enabled.
    bool playOnEnable = true;
    Color startColor = Color::white;
    Color endColor{1, 1, 1, 0};
    float startSize = 1.0f;
    float endSize = 1.0f;
    float startSpeed = 5.0f;
    float startLifetime = 5.0f;
    // Particles per second.
    float emissionRate = 10.0f;
    float gravityModifier = 0.0f;
    // Half-angle of the emission cone, in degrees.
    float angle = 25.0f;
    // New particles beyond this many are not emitted.
    int maxParticles = 1000;
    uint32_t seed = 1;

    // Starts from the beginning unless already playing.
    void Play();
    // Stops emitting; live particles run out their lifetime.
    void Stop();
    // Stops and removes every particle.
    void Clear();
    bool isPlaying() const;
    // Seconds since the current play began (within the cycle when looping).
    float time() const;

    std::span<const Particle> particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    // Advances every particle and emits new ones; the render system calls
    // it once per frame with the frame's game time.
    void Simulate(float dt);
    static LiveList<ParticleEffect>& all();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit();
    float NextRandom();

    bool playing_ = false;
    double startTime_ = 0;
    double emitted_ = 0;  // fractional particles owed
    uint64_t rng_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace Engine
