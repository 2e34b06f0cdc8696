/*
 * Named sounds play through SoundMananger, which gives each entry its own source in OnCreate; its
 * play, stop and mute calls rely on those sources being there. SoundServiceSO instead plays a
 * given clip as a one-shot on a single source it creates at first use. Mute reaches them
 * differently: the manager sets a flag on its sources, while the service asks configService at
 * each play.
 */
#include "framework/feedback/Sound.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"

namespace Strova {

namespace {
// Configured before it is attached, so enabling it never starts a clip by itself.
Engine::AudioSource* AttachSource(Engine::SceneObject& owner, Engine::AudioClip* clip, float volume, float pitch) {
    auto made = std::make_unique<Engine::AudioSource>();
    made->playOnEnable = false;
    made->clip = clip;
    made->volume = volume;
    made->pitch = pitch;
    // Taken before the move empties made; the pointer returned to the caller does not own the
    // source.
    Engine::AudioSource* raw = made.get();
    owner.AddComponent(std::move(made), Engine::HookMaskOf<Engine::AudioSource>(),
                       []() -> std::unique_ptr<Engine::Component> { return std::make_unique<Engine::AudioSource>(); });
    return raw;
}

SoundMananger* SceneSounds() { return ServiceContainer::Instance().GetFromScene<SoundMananger>(); }
}  // namespace

SoundMananger::SoundMananger() : userConfigService(ServiceContainer::Instance().GetSingle<UserConfigService>()) {}

void SoundMananger::OnCreate() {
    for (Sound& s : sounds) s.source = AttachSource(*sceneObject(), s.clip.Get(), s.volume, s.pitch);
    // Has to follow the loop, since it sets mute on the source of every sound.
    SetMuteStatus(userConfigService->IsMuted());
}

Sound* SoundMananger::Find(const std::string& name) {
    auto it = std::find_if(sounds.begin(), sounds.end(), [&name](const Sound& s) { return s.name == name; });
    // Points into the sounds vector, so adding or removing entries can invalidate the result.
    return it == sounds.end() ? nullptr : &*it;
}

Sound* SoundMananger::Require(const std::string& name, const char* what) {
    Sound* s = Find(name);
    // The what argument names the calling method, so a failed Stop is logged as
    // SoundMananger.Stop.
    if (!s) Engine::Log::Warning("SoundMananger." + std::string(what) + ": no sound named '" + name + "'");
    return s;
}

void SoundMananger::Apply(Sound& sound, float pitch, float volume) {
    sound.volume = volume;
    sound.pitch = pitch;
    sound.source->volume = volume;
    sound.source->pitch = pitch;
}

void SoundMananger::Play(const std::string& soundName) {
    if (Sound* s = Require(soundName, "Play")) s->source->Play();
}

void SoundMananger::Play(const std::string& name, float pitch, float volume) {
    Sound* s = Require(name, "Play");
    if (!s) return;
    Apply(*s, pitch, volume);
    s->source->Play();
}

Sound* SoundMananger::PlayLoop(const std::string& name, float pitch, float volume) {
    Sound* s = Require(name, "PlayLoop");
    if (!s) return nullptr;
    Apply(*s, pitch, volume);
    s->source->loop = true;
    // A loop that already plays has still taken the new pitch and volume above.
    if (!s->source->isPlaying()) s->source->Play();
    return s;
}

void SoundMananger::Stop(const std::string& soundName) {
    if (Sound* s = Require(soundName, "Stop")) s->source->Stop();
}

void SoundMananger::SetMuteStatus(bool active) {
    userConfigService->SetIsMuted(active);
    for (Sound& s : sounds) s.source->mute = active;
}

void SoundServiceSO::SetVolume(float value) { volume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void SoundServiceSO::Play(Engine::AudioClip* audioClip) { PlayClip(audioClip, volume); }

void SoundServiceSO::Play(AudioClipSO* audioClip) {
    if (!audioClip) throw Engine::MissingReferenceError("Strova::AudioClipSO");
    PlayClip(audioClip->Clip(), audioClip->Volume());
}

void SoundServiceSO::PlayClip(Engine::AudioClip* clip, float atVolume) {
    if (!audioSource) {
        Engine::SceneObject* holder = Engine::Scenes::CreateObject("SoundService");
        // Volume 1 leaves atVolume as the only scaling, and the clip is null because PlayOneShot
        // is handed its own. pitch is read only here, when the source is made.
        Engine::AudioSource* source = AttachSource(*holder, nullptr, 1.0f, pitch);
        audioSource = source;
        Engine::Scenes::KeepAcrossLoads(holder);
    }
    audioSource->PlayOneShot(clip, configService->IsMute() ? 0.0f : atVolume);
}

void SoundServiceSO::OnDestroy() {
    // The holder was kept across scene loads, so it is destroyed here together with its source.
    if (audioSource) Engine::DestroyImmediate(audioSource->sceneObject());
}

void PlaySoundAction::Execute() {
    if (SoundMananger* sounds = SceneSounds()) sounds->Play(soundName);
}

void StopSoundAction::Execute() {
    if (SoundMananger* sounds = SceneSounds()) sounds->Stop(soundName);
}

void SetSoundActiveAction::Execute(bool active) {
    if (SoundMananger* sounds = SceneSounds()) sounds->SetMuteStatus(active);
}

}  // namespace Strova
