/*
 * Keeps the playback state of one source, a main voice and a list of one-shots, and mirrors it to
 * the back end through output handles. Starting a voice asks the back end for an output and
 * registers the source with AudioSystem, which then calls AdvanceVoices each frame. That call
 * pushes changed fields, moves positions by game time and ends voices that ran out. A voice whose
 * handle is 0 goes through the same steps in silence.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Engine {

namespace {
// Float frame times summed over a clip's length land a hair short of it.
constexpr double kEndTolerance = 1e-6;
constexpr float kMaxPitch = 3.0f;

// NaN has to be caught first: std::clamp would hand it back unchanged.
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// AudioSystem holds raw pointers, so the source must leave its list before the memory goes. The
// handles live in the voices, so the outputs are stopped while they are still known.
AudioSource::~AudioSource() {
    DropOutputs();
    if (AudioSystem* system = AudioSystem::Existing()) system->Unregister(this);
}

// NaN falls back to normal speed, not to 0, which would hold the sound still.
float AudioSource::Pitch() const { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, kMaxPitch); }

// For this source's voices both factors lie in [0, 1], and so does the product: volume 0.5 with a
// scale of 0.5 gives 0.25.
float AudioSource::VoiceGain(const AudioVoice& voice) const {
    return mute ? 0.0f : ClampVolume(volume) * voice.volumeScale;
}

bool AudioSource::CanPlay(const char* what, const AudioClip* c) const {
    const char* problem = !c                    ? "no clip; assign a clip first"
                          : !isActiveAndEnabled() ? "the source is disabled or its object inactive; enable it before playing"
                                                  : nullptr;
    if (!problem) return true;
    Log::Warning(std::string("AudioSource.") + what + " on '" +
                 (sceneObject() ? sceneObject()->name() : std::string("?")) + "': " + problem);
    return false;
}

// Frees an old output first; overwriting its handle would leave that sound running with nothing
// able to stop it. The caller sets clip, scale and position beforehand, since all three go into
// Start. The voice counts as playing even when the back end returns 0.
void AudioSource::StartVoice(AudioVoice& v, bool loops) {
    AudioSystem& system = AudioSystem::Get();
    if (v.output) system.backend().Stop(v.output);
    v.playing = true;
    v.paused = false;
    v.output = v.clip ? system.backend().Start(*v.clip, v.position, VoiceGain(v), Pitch(), loops) : 0;
    system.Register(this);
}

void AudioSource::EndVoice(AudioVoice& v) {
    if (AudioBackend* backend = AudioSystem::CurrentBackend(); backend && v.output) backend->Stop(v.output);
    v.output = 0;
    v.playing = false;
    v.paused = false;
    v.position = 0;
}

void AudioSource::Play() {
    if (!CanPlay("Play", clip.Get())) return;
    if (main_.playing) main_.position = 0;  // a restart; a stopped source keeps a time set with setTime
    main_.clip = clip;
    main_.volumeScale = 1;
    // A time kept from a longer clip may lie past this one: 5 s against a 3 s clip becomes 3, and
    // the next advance ends or wraps it.
    main_.position = std::min(main_.position, static_cast<double>(clip->length()));
    StartVoice(main_, loop);
    appliedVolume_ = mute ? 0.0f : ClampVolume(volume);
    appliedPitch_ = Pitch();
    appliedLoop_ = loop;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot", oneShot)) return;
    AudioVoice& v = oneShots_.emplace_back();
    v.clip = oneShot;
    v.volumeScale = ClampVolume(volumeScale);
    StartVoice(v, false);
}

void AudioSource::Stop() {
    EndVoice(main_);
    for (AudioVoice& v : oneShots_) EndVoice(v);
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Stopped voices are passed over, so paused implies playing and isPaused needs to test only
    // the one flag.
    auto pause = [](AudioVoice& v) {
        if (!v.playing || v.paused) return;
        v.paused = true;
        if (AudioBackend* backend = AudioSystem::CurrentBackend(); backend && v.output) backend->SetPaused(v.output, true);
    };
    pause(main_);
    for (AudioVoice& v : oneShots_) pause(v);
}

void AudioSource::UnPause() {
    auto resume = [](AudioVoice& v) {
        if (!v.paused) return;
        v.paused = false;
        if (AudioBackend* backend = AudioSystem::CurrentBackend(); backend && v.output) backend->SetPaused(v.output, false);
    };
    resume(main_);
    for (AudioVoice& v : oneShots_) resume(v);
}

bool AudioSource::isPlaying() const {
    if (main_.playing && !main_.paused) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const AudioVoice& v) { return v.playing && !v.paused; });
}

bool AudioSource::isPaused() const {
    if (main_.paused) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const AudioVoice& v) { return v.paused; });
}

void AudioSource::setTime(float seconds) {
    // While playing, the limit comes from the clip the voice started with, as the field may have
    // been reassigned since. Without a clip the length is 0 and so is the time.
    const AudioClip* c = main_.playing ? main_.clip.Get() : clip.Get();
    const double length = c ? c->length() : 0.0;
    main_.position = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, length);
    if (AudioBackend* backend = AudioSystem::CurrentBackend(); backend && main_.output)
        backend->Seek(main_.output, main_.position);
}

void AudioSource::OnEnable() {
    // The clip is tested here so that enabling a source without one stays quiet; Play would log a
    // warning.
    if (playOnEnable && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Compares the values after clamping, so a volume going from 2 to 3 sends nothing. The initial -1
// matches no clamped value, which makes a first comparison differ.
void AudioSource::SyncOutputs() {
    const float vol = mute ? 0.0f : ClampVolume(volume);
    const float p = Pitch();
    if (vol == appliedVolume_ && p == appliedPitch_ && loop == appliedLoop_) return;
    appliedVolume_ = vol;
    appliedPitch_ = p;
    appliedLoop_ = loop;
    AudioBackend* backend = AudioSystem::CurrentBackend();
    if (!backend) return;
    if (main_.output) backend->Set(main_.output, VoiceGain(main_), p, loop);
    for (const AudioVoice& v : oneShots_)
        if (v.output) backend->Set(v.output, VoiceGain(v), p, false);
}

// Returns false when the voice ended.
bool AudioSource::AdvanceVoice(AudioVoice& v, double seconds, bool loops) {
    if (!v.playing) return false;
    const AudioClip* c = v.clip.Get();
    if (!c) {  // the clip was destroyed under it
        EndVoice(v);
        return false;
    }
    if (v.paused) return true;
    v.position += seconds;
    const double length = c->length();
    if (v.position < length - kEndTolerance) return true;
    // A 2 s loop at 1.9 moved by 0.3 wraps to 0.2. A position of 1.9999995 already counts as the
    // end, but fmod leaves it there, so it is set to 0. A clip of length 0 cannot wrap and ends
    // instead.
    if (loops && length > 0) {
        v.position = std::fmod(v.position, length);
        if (v.position >= length - kEndTolerance) v.position = 0;
        return true;
    }
    EndVoice(v);
    return false;
}

void AudioSource::AdvanceVoices(float dt) {
    SyncOutputs();
    // Negative frame times count as 0. A frame of 0.02 s at pitch 1.5 moves each unpaused voice by
    // 0.03 s.
    const double seconds = static_cast<double>(std::max(dt, 0.0f)) * Pitch();
    AdvanceVoice(main_, seconds, loop);
    std::erase_if(oneShots_, [&](AudioVoice& v) { return !AdvanceVoice(v, seconds, false); });
}

// Takes the sound away but leaves position and flags alone, so the voices go on by game time.
// Handles must be zeroed because another back end may give the same number to a different voice.
void AudioSource::DropOutputs() {
    AudioBackend* backend = AudioSystem::CurrentBackend();
    auto drop = [&](AudioVoice& v) {
        if (backend && v.output) backend->Stop(v.output);
        v.output = 0;
    };
    drop(main_);
    for (AudioVoice& v : oneShots_) drop(v);
}

}  // namespace Engine
