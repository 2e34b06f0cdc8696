#pragma once
// Sound: a scene manager that plays its named sounds on sources of its own
// and applies the mute setting, a run-wide one-shot player, and the small
// components that scene events bind to.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "framework/core/ServiceContainer.h"
#include "framework/feedback/UserConfig.h"

namespace Strova {

struct Sound {
    std::string name;
    Engine::Ref<Engine::AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    Engine::Ref<Engine::AudioSource> source;  // made by the manager
};

// Found through ServiceContainer::GetFromScene. Names are matched exactly;
// with two equal names only the first sound is ever used. A name that matches
// no sound is warned of and does nothing.
class SoundMananger : public Engine::Component {
public:
    SoundMananger();
    void OnCreate() override;

    void Play(const std::string& soundName);
    void PlaySound(const std::string& sound) { Play(sound); }
    // Keeps volume and pitch in the sound's record for later plays.
    void Play(const std::string& name, float pitch, float volume);
    // Loops the sound; one that already plays goes on without a restart.
    // Null when no sound has the name.
    Sound* PlayLoop(const std::string& name, float pitch, float volume);
    void Stop(const std::string& soundName);
    // true mutes every sound and stores the setting.
    void SetMuteStatus(bool active);
    void Mute() { SetMuteStatus(true); }
    void Unmute() { SetMuteStatus(false); }

    Sound* Find(const std::string& name);

    UserConfigService* userConfigService;
    std::vector<Sound> sounds;

private:
    Sound* Require(const std::string& name, const char* what);
    static void Apply(Sound& sound, float pitch, float volume);
};

class AudioClipSO : public Engine::DataAsset {
public:
    Engine::AudioClip* Clip() const { return audioClip.Get(); }
    float Volume() const { return volume; }

    Engine::Ref<Engine::AudioClip> audioClip;
    float volume = 1.0f;
};

// One-shots through one source that outlives scene loads, silent while muted.
class SoundServiceSO : public Engine::DataAsset, public IService {
public:
    float Volume() const { return volume; }
    // Clamped into [0, 1].
    void SetVolume(float value);

    void Play(Engine::AudioClip* audioClip);
    // At the clip asset's own volume.
    void Play(AudioClipSO* audioClip);
    void OnDestroy() override;

    float volume = 1.0f;
    float pitch = 1.0f;
    Engine::Ref<ConfigServiceSO> configService;
    Engine::Ref<Engine::AudioSource> audioSource;

private:
    void PlayClip(Engine::AudioClip* clip, float atVolume);
};

// The three below do nothing in a scene without a SoundMananger.
class PlaySoundAction : public Engine::Component {
public:
    void Execute();
    std::string soundName;
};

class StopSoundAction : public Engine::Component {
public:
    void Execute();
    std::string soundName;
};

// true mutes (unlike SetHapticsActiveAction, where true switches on).
class SetSoundActiveAction : public Engine::Component {
public:
    void Execute(bool active);
};

}  // namespace Strova
