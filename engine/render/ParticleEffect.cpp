/*
 * Simulates particles against the game clock. Play records the start time and resets the random
 * state; Simulate then ages, moves and removes particles before it turns elapsed time into new
 * ones through Emit. The playing_ flag alone does not mean the effect is emitting: isPlaying also
 * checks the clock.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
// Keeps a mistyped rate from filling memory in one frame.
constexpr int kMaxParticlesCap = 100000;
}  // namespace

LiveList<ParticleEffect>& ParticleEffect::all() {
    static auto* list = new LiveList<ParticleEffect>();
    return *list;
}

void ParticleEffect::Play() {
    if (isPlaying()) return;
    playing_ = true;
    startTime_ = Time::timeAsDouble();
    emitted_ = 0;
    // Reseeding makes each play repeat the same sequence. The low 32 bits come from the constant
    // alone, so no seed gives a zero state, which xorshift could never leave.
    rng_ = (static_cast<uint64_t>(seed) << 32) ^ 0x9E3779B97F4A7C15ull;
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, kMaxParticlesCap)));
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Clear() {
    playing_ = false;
    particles_.clear();
}

bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    return loop || Time::timeAsDouble() - startTime_ < static_cast<double>(duration);
}

float ParticleEffect::time() const {
    if (!isPlaying()) return 0.0f;
    const double elapsed = Time::timeAsDouble() - startTime_;
    // With duration 5, 12 seconds elapsed reads as 2. The check on duration avoids fmod by zero.
    if (loop && duration > 0) return static_cast<float>(std::fmod(elapsed, static_cast<double>(duration)));
    return static_cast<float>(elapsed);
}

float ParticleEffect::NextRandom() {
    // xorshift64*: small, fast and the effect's own.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleEffect::Emit() {
    const Transform* t = transform();
    // A direction in the cone around up: uniform in angle around the axis,
    // up to `angle` away from it.
    const float spin = NextRandom() * 2.0f * Mathf::PI;
    const float tilt = NextRandom() * Mathf::Clamp(angle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    const Vector3 local(std::sin(tilt) * std::cos(spin), std::cos(tilt), std::sin(tilt) * std::sin(spin));
    Particle p;
    p.position = t->position();
    p.velocity = t->TransformDirection(local) * startSpeed;
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleEffect::Simulate(float dt) {
    if (dt < 0) dt = 0;
    const Vector3 pull = Vector3::down * (kGravity * gravityModifier * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += pull;
        p.position += p.velocity * dt;
    }
    // Dead particles go before emission, so their places count as free under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!isPlaying()) {
        // isPlaying() is false only if playing_ or loop is false, so this clears playing_; raising
        // duration later does not resume the play.
        playing_ = playing_ && loop;
        return;
    }
    emitted_ += static_cast<double>(std::max(emissionRate, 0.0f)) * dt;
    const int cap = std::clamp(maxParticles, 0, kMaxParticlesCap);
    while (emitted_ >= 1.0) {
        // Rate 10 with dt 0.25 owes 2.5: two now, 0.5 carried over. The debt is paid even at the
        // cap, so no burst follows when room appears.
        emitted_ -= 1.0;
        if (static_cast<int>(particles_.size()) < cap) Emit();
    }
}

Color ParticleEffect::ColorAt(const Particle& p) const { return Color::Lerp(startColor, endColor, p.life()); }

float ParticleEffect::SizeAt(const Particle& p) const { return Mathf::Lerp(startSize, endSize, Mathf::Clamp01(p.life())); }

void ParticleEffect::OnEnable() {
    detail::InstallRenderSystem();
    all().Add(this);
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    all().Remove(this);
    Clear();
}

}  // namespace Engine
