#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

ALenum FormatOf(const AudioClip& clip) {
    if (clip.channels() == 2) return clip.bitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return clip.bitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

// OpenAL takes no pitch of 0; the engine's clock is what stands still then.
float AlPitch(float pitch) { return std::max(pitch, 0.01f); }

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string* why) {
    // A machine without a device is normal (CI); our one info line says so,
    // the library's own error lines would only alarm.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        *why = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        *why = "the audio device gave no usable context";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, name ? name : "default"));
}

OpenALBackend::OpenALBackend(void* device, void* context, std::string name)
    : device_(device), context_(context), deviceName_(std::move(name)) {}

OpenALBackend::~OpenALBackend() {
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

unsigned OpenALBackend::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, FormatOf(clip), clip.data().data(), static_cast<ALsizei>(clip.data().size()),
                 clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(&clip, buffer);
    return buffer;
}

OpenALBackend::Voice* OpenALBackend::Find(uint32_t voice) {
    if (voice == 0 || voice > voices_.size()) return nullptr;
    Voice& v = voices_[voice - 1];
    return v.used ? &v : nullptr;
}

uint32_t OpenALBackend::Start(const AudioClip& clip, double offset, float gain, float pitch, bool loop) {
    if (clip.empty()) return 0;
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.used; });
    if (it == voices_.end()) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: this voice stays silent
        voices_.push_back({source, 0, false});
        it = voices_.end() - 1;
    }
    it->used = true;
    it->buffer = buffer;
    alSourcei(it->source, AL_BUFFER, static_cast<ALint>(buffer));
    const uint32_t handle = static_cast<uint32_t>(it - voices_.begin()) + 1;
    Set(handle, gain, pitch, loop);
    alSourcef(it->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    alSourcePlay(it->source);
    return handle;
}

void OpenALBackend::Set(uint32_t voice, float gain, float pitch, bool loop) {
    if (Voice* v = Find(voice)) {
        alSourcef(v->source, AL_GAIN, gain);
        alSourcef(v->source, AL_PITCH, AlPitch(pitch));
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenALBackend::Seek(uint32_t voice, double offset) {
    if (Voice* v = Find(voice)) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
}

void OpenALBackend::SetPaused(uint32_t voice, bool paused) {
    if (Voice* v = Find(voice)) {
        if (paused) alSourcePause(v->source);
        else if (v->buffer) alSourcePlay(v->source);
    }
}

void OpenALBackend::Stop(uint32_t voice) {
    if (Voice* v = Find(voice)) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->buffer = 0;
        v->used = false;
    }
}

void OpenALBackend::ReleaseClip(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it == buffers_.end()) return;
    // A buffer still attached to a source cannot be deleted.
    for (Voice& v : voices_)
        if (v.used && v.buffer == it->second) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            v.buffer = 0;
        }
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
}

void OpenALBackend::SetListenerGain(float gain) { alListenerf(AL_GAIN, gain); }

}  // namespace Engine
