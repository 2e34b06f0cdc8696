/*
 * Links playing sources to one back end and drives them from the Input phase of each frame. Get
 * fills in whatever is absent: the instance, its back end, the attachment to the current
 * Application. Sources register when a voice starts and leave the list once an advance finds no
 * voices left on them. Back ends can be replaced or closed while the instance stays.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Log.h"

namespace Engine {

std::unique_ptr<AudioBackend> AudioSystem::Choose(AudioBackendKind kind) {
    // The environment is read for Auto only, so an explicit Select overrides it.
    if (kind == AudioBackendKind::Auto) {
        const char* env = std::getenv("STROVA_AUDIO");
        kind = env && std::strcmp(env, "null") == 0 ? AudioBackendKind::Null : AudioBackendKind::OpenAL;
    }
    std::unique_ptr<AudioBackend> backend;
    if (kind == AudioBackendKind::OpenAL) {
        std::string why;
        if (auto al = OpenALBackend::Open(&why)) {
            Log::Info("Audio: OpenAL device '" + al->deviceName() + "'");
            backend = std::move(al);
        } else {
            Log::Info("Audio: " + why + "; sound is off (null back end)");
        }
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    // The listener volume may have been set before this back end existed.
    backend->SetListenerGain(AudioListener::volume());
    return backend;
}

AudioSystem& AudioSystem::Get() {
    if (!instance_) instance_ = new AudioSystem();
    if (!instance_->backend_) instance_->backend_ = Choose(AudioBackendKind::Auto);
    // Repeated on each call because an Application may appear, or be replaced, after the system
    // was made.
    instance_->Attach();
    return *instance_;
}

void AudioSystem::Select(AudioBackendKind kind) {
    if (!instance_) instance_ = new AudioSystem();
    // The handles belong to the old back end, so the voices let go of them while it can still stop
    // them.
    instance_->SilenceAll();
    instance_->backend_.reset();  // the old device closes before a new one opens
    instance_->backend_ = Choose(kind);
}

void AudioSystem::Shutdown() {
    if (!instance_) return;
    instance_->SilenceAll();
    instance_->backend_.reset();
}

const char* AudioSystem::BackendName() { return Get().backend().Name(); }

void AudioSystem::Attach() {
    Application* app = Application::Current();
    if (!app || app == attached_) return;
    attached_ = app;
    app->AddSystem(this);
}

void AudioSystem::OnPhase(FramePhase phase, float dt) {
    if (phase == FramePhase::Input) Advance(dt);
}

void AudioSystem::OnQuit() {
    // Sources are about to be destroyed with their scenes; nothing is heard
    // past the end of the run.
    for (AudioSource* s : sources_)
        if (s) s->Stop();
    sources_.clear();
    // Lets Attach add the system to a later Application, even one at the same address.
    attached_ = nullptr;
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    if (it == sources_.end()) return;
    // Erasing here would shift the later entries under Advance's index, and one source would miss
    // its frame.
    if (advancing_) *it = nullptr;  // compacted when the walk ends
    else sources_.erase(it);
}

void AudioSystem::Advance(float dt) {
    advancing_ = true;
    // An index stays valid if the list grows during the walk; an iterator might not.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i]) s->AdvanceVoices(dt);
    advancing_ = false;
    // Paused sources stay listed, since their voices still count as playing in HasVoices.
    std::erase_if(sources_, [](AudioSource* s) { return !s || !s->HasVoices(); });
}

void AudioSystem::SilenceAll() {
    for (AudioSource* s : sources_)
        if (s) s->DropOutputs();
}

void AudioSystem::OnClipDestroyed(const AudioClip& clip) {
    if (instance_ && instance_->backend_) instance_->backend_->ReleaseClip(clip);
}

void AudioSystem::OnListenerVolumeChanged(float volume) {
    if (instance_ && instance_->backend_) instance_->backend_->SetListenerGain(volume);
}

}  // namespace Engine
