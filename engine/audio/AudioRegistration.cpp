/*
 * Describes the audio types to the type registry by name: clips as data assets, sources with their
 * fields and operations, the listener by its name alone.
 */
#include "engine/audio/AudioRegistration.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

void RegisterAudioTypes(TypeRegistry& r) {
    // Decoded in OnAfterLoad: `path` (relative to the resources folder) wins,
    // else a tone of toneFrequency Hz for toneSeconds.
    r.DataAsset<AudioClip>("Engine::AudioClip")
        .Field("path", &AudioClip::path)
        .Field("toneFrequency", &AudioClip::toneFrequency)
        .Field("toneSeconds", &AudioClip::toneSeconds);
    // PlayOneShot is overloaded, so its signature is spelled out to pick the one-argument pointer
    // form, which plays at scale 1.
    r.Component<AudioSource>("Engine::AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnEnable", &AudioSource::playOnEnable)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation<void(AudioClip*)>("PlayOneShot", &AudioSource::PlayOneShot);
    // The volume is static and so belongs to no single component; there is no field to register.
    r.Component<AudioListener>("Engine::AudioListener");
}

}  // namespace Engine
