#pragma once
// Plays clips from a scene object. The state is the engine's own and runs on
// game time: a clip plays for length / pitch seconds of game time, a looping
// one until stopped, one-shots overlap each other and the main clip. The
// back end (OpenAL or null) only follows this state, so it reads the same
// with or without a device.
//
// Fields may be changed at any time; volume, pitch, loop and mute apply to
// what is playing from the next frame on. volume is used clamped to [0, 1],
// pitch to [0, 3] (0 holds the sound still; reverse play is not supported).
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

struct AudioVoice {
    Ref<AudioClip> clip;
    double position = 0;    // seconds into the clip
    float volumeScale = 1;  // a one-shot's scale; 1 for the main clip
    bool playing = false;
    bool paused = false;
    uint32_t output = 0;    // the back end's handle; 0 while silent
};

class AudioSource : public Component {
public:
    ~AudioSource() override;

    // Registered fields.
    Ref<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnEnable = true;

    // (Re)starts `clip` from the beginning (or from the time set while it was
    // stopped). Warns and does nothing without a clip or while disabled.
    void Play();
    // Ends the main clip and every one-shot; time goes back to 0.
    void Stop();
    // Holds every voice that is playing; UnPause resumes them.
    void Pause();
    void UnPause();
    // Plays `oneShot` once at volume * volumeScale (clamped to [0, 1]),
    // beside whatever already plays; never loops, not affected by `clip`.
    void PlayOneShot(AudioClip* oneShot, float volumeScale);
    void PlayOneShot(AudioClip* oneShot) { PlayOneShot(oneShot, 1.0f); }
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f) { PlayOneShot(oneShot.Get(), volumeScale); }

    // True while the main clip or a one-shot plays (paused voices do not count).
    bool isPlaying() const;
    bool isPaused() const;
    // Position of the main clip in seconds, wrapped for a loop.
    float time() const { return static_cast<float>(main_.position); }
    // Seeks the main clip, clamped into [0, length].
    void setTime(float seconds);

    const AudioVoice& mainVoice() const { return main_; }
    // One-shots still playing or paused, oldest first.
    const std::vector<AudioVoice>& oneShots() const { return oneShots_; }
    // The gain a voice is heard at, before the listener volume.
    float VoiceGain(const AudioVoice& voice) const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine side (AudioSystem).
    void AdvanceVoices(float dt);
    bool HasVoices() const { return main_.playing || !oneShots_.empty(); }
    void DropOutputs();

private:
    float Pitch() const;
    bool CanPlay(const char* what, const AudioClip* c) const;
    void StartVoice(AudioVoice& v, bool loops);
    void EndVoice(AudioVoice& v);
    void SyncOutputs();
    bool AdvanceVoice(AudioVoice& v, double seconds, bool loops);

    AudioVoice main_;
    std::vector<AudioVoice> oneShots_;
    // What the outputs were last told, so unchanged fields cost nothing.
    float appliedVolume_ = -1, appliedPitch_ = -1;
    bool appliedLoop_ = false;
};

}  // namespace Engine
