/*
 * Turns voice requests into OpenAL calls made through function pointers loaded at run time. Open
 * loads the library, opens the default device and makes a context current before it constructs the
 * object, so the other methods use gAl unchecked. Start uploads a clip on first use, picks or
 * makes a source and returns a handle; Set, Seek, SetPaused and Stop look the handle up and do
 * nothing when it names no voice in use. Buffers are keyed by clip address, so a clip has to be
 * released before its address can be reused.
 */
#include "engine/audio/OpenALBackend.h"

// The library is opened when a device is first wanted, not linked: a run that
// plays no sound (headless, tests, tools) never loads it or what it pulls in.
#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {

// One pointer per library function in use. A new call needs both a field here and a matching get
// line in LoadApi.
struct Api {
    LPALBUFFERDATA alBufferData;
    LPALDELETEBUFFERS alDeleteBuffers;
    LPALDELETESOURCES alDeleteSources;
    LPALGENBUFFERS alGenBuffers;
    LPALGENSOURCES alGenSources;
    LPALGETERROR alGetError;
    LPALLISTENERF alListenerf;
    LPALSOURCEPAUSE alSourcePause;
    LPALSOURCEPLAY alSourcePlay;
    LPALSOURCESTOP alSourceStop;
    LPALSOURCEF alSourcef;
    LPALSOURCEI alSourcei;
    LPALCCLOSEDEVICE alcCloseDevice;
    LPALCCREATECONTEXT alcCreateContext;
    LPALCDESTROYCONTEXT alcDestroyContext;
    LPALCGETSTRING alcGetString;
    LPALCMAKECONTEXTCURRENT alcMakeContextCurrent;
    LPALCOPENDEVICE alcOpenDevice;
};

// Null when the library or one of its functions is missing.
const Api* LoadApi() {
    // The static initializer runs once and its failure is remembered too: later calls return null
    // without another attempt.
    static const Api* api = []() -> const Api* {
        // RTLD_NOW resolves the library's own symbols here, so a broken install fails at load and
        // not in the middle of a later call.
        void* lib = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static Api loaded;
        bool complete = true;
        // The reference is stripped from decltype(fn) because the cast needs the plain pointer
        // type. One absent name keeps complete false, whatever is found after it.
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            complete = complete && fn;
        };
        get(loaded.alBufferData, "alBufferData");
        get(loaded.alDeleteBuffers, "alDeleteBuffers");
        get(loaded.alDeleteSources, "alDeleteSources");
        get(loaded.alGenBuffers, "alGenBuffers");
        get(loaded.alGenSources, "alGenSources");
        get(loaded.alGetError, "alGetError");
        get(loaded.alListenerf, "alListenerf");
        get(loaded.alSourcePause, "alSourcePause");
        get(loaded.alSourcePlay, "alSourcePlay");
        get(loaded.alSourceStop, "alSourceStop");
        get(loaded.alSourcef, "alSourcef");
        get(loaded.alSourcei, "alSourcei");
        get(loaded.alcCloseDevice, "alcCloseDevice");
        get(loaded.alcCreateContext, "alcCreateContext");
        get(loaded.alcDestroyContext, "alcDestroyContext");
        get(loaded.alcGetString, "alcGetString");
        get(loaded.alcMakeContextCurrent, "alcMakeContextCurrent");
        get(loaded.alcOpenDevice, "alcOpenDevice");
        return complete ? &loaded : nullptr;
    }();
    return api;
}

const Api* gAl = nullptr;  // set once a device opened

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

// Only two layouts and two depths are told apart: a channel count other than 2 is taken as mono, a
// depth other than 8 as 16 bits.
ALenum FormatOf(const AudioClip& clip) {
    if (clip.channels() == 2) return clip.bitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return clip.bitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

// OpenAL takes no pitch of 0; the engine's clock is what stands still then.
float AlPitch(float pitch) { return std::max(pitch, 0.01f); }

}  // namespace

// The log level is set before the library loads, and the final 0 keeps a value already present in
// the environment. Each failure path closes what was opened so far and fills in the reason.
std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string* why) {
    // A machine without a device is normal (CI); our one info line says so,
    // the library's own error lines would only alarm.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    gAl = LoadApi();
    if (!gAl) {
        *why = "the OpenAL library (libopenal.so.1) could not be loaded";
        return nullptr;
    }
    ALCdevice* device = gAl->alcOpenDevice(nullptr);
    if (!device) {
        *why = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = gAl->alcCreateContext(device, nullptr);
    if (!context || !gAl->alcMakeContextCurrent(context)) {
        // A context that could not be made current still exists and must go before its device is
        // closed.
        if (context) gAl->alcDestroyContext(context);
        gAl->alcCloseDevice(device);
        *why = "the audio device gave no usable context";
        return nullptr;
    }
    const ALCchar* name = gAl->alcGetString(device, ALC_DEVICE_SPECIFIER);
    // The constructor is private, which rules out make_unique. A null name is replaced because
    // std::string cannot be built from null.
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, name ? name : "default"));
}

OpenALBackend::OpenALBackend(void* device, void* context, std::string name)
    : device_(device), context_(context), deviceName_(std::move(name)) {}

// Sources go before buffers, since an attached buffer cannot be deleted. The context stops being
// current before it is destroyed, and the device closes last because it cannot close while it
// still has a context.
OpenALBackend::~OpenALBackend() {
    for (Voice& v : voices_) {
        gAl->alSourceStop(v.source);
        gAl->alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : buffers_) gAl->alDeleteBuffers(1, &buffer);
    gAl->alcMakeContextCurrent(nullptr);
    gAl->alcDestroyContext(Context(context_));
    gAl->alcCloseDevice(Device(device_));
}

unsigned OpenALBackend::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    // Reading the error also clears it, so an older one is not blamed on the calls below.
    gAl->alGetError();
    ALuint buffer = 0;
    gAl->alGenBuffers(1, &buffer);
    if (gAl->alGetError() != AL_NO_ERROR) return 0;
    gAl->alBufferData(buffer, FormatOf(clip), clip.data().data(), static_cast<ALsizei>(clip.data().size()),
                 clip.frequency());
    if (gAl->alGetError() != AL_NO_ERROR) {
        // Nothing is cached on failure; the next play of the clip tries the upload again.
        gAl->alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(&clip, buffer);
    return buffer;
}

// Handle 1 is voices_[0], and 0 means no voice. A stopped slot is not found, but once reused its
// old handle names the new voice, so callers must forget a handle after Stop.
OpenALBackend::Voice* OpenALBackend::Find(uint32_t voice) {
    if (voice == 0 || voice > voices_.size()) return nullptr;
    Voice& v = voices_[voice - 1];
    return v.used ? &v : nullptr;
}

uint32_t OpenALBackend::Start(const AudioClip& clip, double offset, float gain, float pitch, bool loop) {
    if (clip.empty()) return 0;
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    // Slots are reused before the pool grows: with handles 1, 2 and 3 given out and 2 stopped, the
    // next start takes index 1 and returns 2 again.
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.used; });
    if (it == voices_.end()) {
        gAl->alGetError();
        ALuint source = 0;
        gAl->alGenSources(1, &source);
        if (gAl->alGetError() != AL_NO_ERROR) return 0;  // out of sources: this voice stays silent
        voices_.push_back({source, 0, false});
        // push_back may have moved the storage, so the iterator is taken anew.
        it = voices_.end() - 1;
    }
    it->used = true;
    it->buffer = buffer;
    gAl->alSourcei(it->source, AL_BUFFER, static_cast<ALint>(buffer));
    const uint32_t handle = static_cast<uint32_t>(it - voices_.begin()) + 1;
    // Set goes through Find, which needs used to be true already.
    Set(handle, gain, pitch, loop);
    // The offset refers to the attached buffer, so it follows AL_BUFFER; it precedes the play call
    // so that the sound starts at the right place.
    gAl->alSourcef(it->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    gAl->alSourcePlay(it->source);
    return handle;
}

void OpenALBackend::Set(uint32_t voice, float gain, float pitch, bool loop) {
    if (Voice* v = Find(voice)) {
        gAl->alSourcef(v->source, AL_GAIN, gain);
        gAl->alSourcef(v->source, AL_PITCH, AlPitch(pitch));
        gAl->alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenALBackend::Seek(uint32_t voice, double offset) {
    if (Voice* v = Find(voice)) gAl->alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
}

// A voice whose clip was released has buffer 0, and resuming it makes no call.
void OpenALBackend::SetPaused(uint32_t voice, bool paused) {
    if (Voice* v = Find(voice)) {
        if (paused) gAl->alSourcePause(v->source);
        else if (v->buffer) gAl->alSourcePlay(v->source);
    }
}

void OpenALBackend::Stop(uint32_t voice) {
    if (Voice* v = Find(voice)) {
        gAl->alSourceStop(v->source);
        // ReleaseClip looks only at voices in use, so a freed slot must not keep a buffer
        // attached.
        gAl->alSourcei(v->source, AL_BUFFER, 0);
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
            gAl->alSourceStop(v.source);
            gAl->alSourcei(v.source, AL_BUFFER, 0);
            // The slot stays in use because its handle is still held by the caller, whose Stop
            // frees it.
            v.buffer = 0;
        }
    gAl->alDeleteBuffers(1, &it->second);
    // A new clip at the same address would otherwise find this entry and get a deleted buffer.
    buffers_.erase(it);
}

void OpenALBackend::SetListenerGain(float gain) { gAl->alListenerf(AL_GAIN, gain); }

}  // namespace Engine
