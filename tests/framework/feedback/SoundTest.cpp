// The scene's sound manager, the run-wide one-shot player and the sound actions.
#include "engine/audio/Audio.h"
#include "framework/feedback/Sound.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;

namespace {
// Runs the scene's sound manager, the one-shot player and the sound actions against the null audio
// backend, with two generated tones as clips. StartWithSounds builds a scene whose first object
// carries the manager and its actions; tests then call either and read the resulting state from
// the audio sources. The manager and the one-shot player share no objects here and agree on muting
// through the stored "_MUTED_" preference.
class SoundTest : public FlowTest {
protected:
    void SetUp() override {
        // Playback is then moved by hand through Advance, which lets tests compare positions
        // without waiting in real time.
        Engine::AudioSystem::Select(Engine::AudioBackendKind::Null);
        beep_ = Engine::AudioClip::Tone("beep", 440, 1.0f);
        hum_ = Engine::AudioClip::Tone("hum", 220, 1.0f);
    }

    // A manager with the given sounds, the action components beside it.
    SoundMananger& StartWithSounds(std::vector<Sound> list) {
        // The list is captured by copy, so the builder does not depend on the lifetime of this
        // call's parameter.
        Start([list](Engine::Scene& s) {
            auto* o = s.CreateObject("Audio");
            // The list is assigned after the component is added, yet the sources exist once Start
            // returns: the manager makes them in a later setup step, when its list is complete.
            o->AddComponent<SoundMananger>()->sounds = list;
            o->AddComponent<PlaySoundAction>();
            o->AddComponent<StopSoundAction>();
            o->AddComponent<SetSoundActiveAction>();
        });
        return *manager();
    }
    SoundMananger* manager() { return services().GetFromScene<SoundMananger>(); }
    template <class T>
    T& Beside() {
        // Takes the component from the scene's first object, so a scene used with this must create
        // "Audio" first and put the component on it.
        return *engine().scene().objects()[0]->GetComponent<T>();
    }
    Sound Named(std::string name, Engine::AudioClip* clip, float volume = 1, float pitch = 1) {
        return Sound{std::move(name), clip, volume, pitch, nullptr};
    }
    SoundServiceSO& OneShots() {
        auto* config = Engine::Assets::Create<ConfigServiceSO>("Config");
        auto* sounds = Engine::Assets::Create<SoundServiceSO>("Sounds");
        // Needed before the first Play, which throws a missing reference error when the settings
        // asset is not set.
        sounds->configService = config;
        return *sounds;
    }
    static void Advance(float seconds) { Engine::AudioSystem::Get().Advance(seconds); }

    // The fixture owns the clips; sounds and players get plain pointers to them.
    std::unique_ptr<Engine::AudioClip> beep_, hum_;
};
}  // namespace

TEST_F(SoundTest, EachSoundGetsItsOwnQuietSourceWithItsClipVolumeAndPitch) {
    auto& sounds = StartWithSounds({Named("jump", beep_.get(), 0.5f, 1.2f), Named("coin", hum_.get(), 0.8f, 0.9f)});
    auto sources = engine().scene().objects()[0]->GetComponents<Engine::AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Sound& s = sounds.sounds[i];
        // Sources are matched by position: list entry i must refer to the i-th source on the
        // object, so two entries can't share one.
        EXPECT_EQ(s.source.Get(), sources[i]);
        EXPECT_EQ(sources[i]->clip.Get(), s.clip.Get());
        EXPECT_FLOAT_EQ(sources[i]->volume, s.volume);
        EXPECT_FLOAT_EQ(sources[i]->pitch, s.pitch);
        EXPECT_FALSE(sources[i]->isPlaying());  // enabling plays nothing
        EXPECT_FALSE(sources[i]->mute);
    }
    EXPECT_EQ(log().Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(SoundTest, TheStoredMuteSilencesANewManagerAndTheOneShotPlayer) {
    // Stored before the scene starts, because the manager applies the flag to its sources while
    // setting them up.
    fresh_.prefs().SetInt("_MUTED_", 1);
    auto& sounds = StartWithSounds({Named("jump", beep_.get()), Named("coin", hum_.get())});
    for (const Sound& s : sounds.sounds) EXPECT_TRUE(s.source->mute);

    SoundServiceSO& shots = OneShots();
    shots.Play(beep_.get());
    ASSERT_TRUE(shots.audioSource);
    ASSERT_EQ(shots.audioSource->oneShots().size(), 1u);
    // A muted play still adds a one-shot. Only its gain of 0 shows the mute, so counting voices
    // would not be enough.
    EXPECT_EQ(shots.audioSource->VoiceGain(shots.audioSource->oneShots()[0]), 0.0f);

    // Read on every play: unmuting is heard at the next one.
    sounds.Unmute();
    // The manager writes the preference as well as its own sources, and that stored 0 is how the
    // one-shot player learns of the change.
    EXPECT_EQ(fresh_.prefs().GetInt("_MUTED_"), 0);
    for (const Sound& s : sounds.sounds) EXPECT_FALSE(s.source->mute);
    shots.SetVolume(0.6f);
    shots.Play(beep_.get());
    // No time has been advanced, so the muted shot still holds index 0 and the new one is at index
    // 1.
    EXPECT_FLOAT_EQ(shots.audioSource->VoiceGain(shots.audioSource->oneShots()[1]), 0.6f);
}

TEST_F(SoundTest, AClipAssetPlaysAtItsOwnVolume) {
    Start(nullptr);
    SoundServiceSO& shots = OneShots();
    shots.SetVolume(0.2f);
    AudioClipSO clip;
    clip.audioClip = beep_.get();
    clip.volume = 0.7f;
    shots.Play(&clip);
    ASSERT_EQ(shots.audioSource->oneShots().size(), 1u);
    // The clip's 0.7 replaces the player's 0.2. Were the two multiplied, the scale would be 0.14.
    EXPECT_FLOAT_EQ(shots.audioSource->oneShots()[0].volumeScale, 0.7f);
    // The cast selects the overload for clip assets; a bare nullptr would fit both pointer
    // overloads and not compile.
    EXPECT_THROW(shots.Play(static_cast<AudioClipSO*>(nullptr)), Engine::MissingReferenceError);
}

TEST_F(SoundTest, TheOneShotSourceIsMadeOnceSurvivesSceneLoadsAndDiesWithTheAsset) {
    StartScenes({{"A", nullptr}, {"B", nullptr}});
    SoundServiceSO& shots = OneShots();
    shots.pitch = 1.5f;
    shots.Play(beep_.get());
    Engine::AudioSource* source = shots.audioSource.Get();
    ASSERT_TRUE(source);
    // A pitch set before the first play reaches the source that this play creates.
    EXPECT_FLOAT_EQ(source->pitch, 1.5f);
    Engine::Scenes::LoadNow("B");
    shots.Play(hum_.get());
    EXPECT_EQ(shots.audioSource.Get(), source);
    EXPECT_EQ(source->oneShots().size(), 2u);  // one-shots overlap

    // The reference is taken while the source is still alive. Afterwards the source can't be asked
    // for its object, but the reference turns false once that object is destroyed.
    Engine::Ref<Engine::SceneObject> holder = source->sceneObject();
    shots.OnDestroy();
    EXPECT_FALSE(holder);
}

TEST_F(SoundTest, WithoutTheSettingsAssetNothingPlays) {
    Start(nullptr);
    SoundServiceSO shots;
    EXPECT_THROW(shots.Play(beep_.get()), Engine::MissingReferenceError);
}

TEST_F(SoundTest, VolumeIsClampedIntoZeroToOne) {
    SoundServiceSO shots;
    // NaN compares false with both bounds, so a plain clamp would pass it through; the setter has
    // to turn it into 0. The other values go 1.7 to 1, -0.2 to 0, and 0.4 stays.
    for (auto [set, read] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {NAN, 0.0f}}) {
        shots.SetVolume(set);
        EXPECT_FLOAT_EQ(shots.Volume(), read) << set;
    }
}

TEST_F(SoundTest, PlayLoopOnAPlayingSoundRetunesItWithoutARestart) {
    auto& sounds = StartWithSounds({Named("engine", beep_.get())});
    Engine::AudioSource& source = *sounds.sounds[0].source;
    sounds.Play("engine");
    Advance(0.25f);
    ASSERT_TRUE(source.isPlaying());
    const float before = source.time();
    // A position well above zero is needed here, or the comparison after PlayLoop could not tell a
    // retune from a restart.
    ASSERT_GT(before, 0.2f);

    Sound* s = sounds.PlayLoop("engine", 1.5f, 0.3f);
    // The result points into the manager's own list, so the caller sees the stored entry and not a
    // copy.
    ASSERT_EQ(s, &sounds.sounds[0]);
    EXPECT_FLOAT_EQ(source.time(), before);
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.pitch, 1.5f);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
    // The new values go into the list entry as well as the source, so later plays by name start
    // from them.
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    // It loops past the clip's end instead of stopping.
    Advance(1.0f);
    EXPECT_TRUE(source.isPlaying());

    // Stopped, it starts again from the beginning.
    sounds.Stop("engine");
    sounds.PlayLoop("engine", 1.0f, 1.0f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(SoundTest, PlayWithPitchAndVolumeKeepsThemAndRestarts) {
    auto& sounds = StartWithSounds({Named("hit", beep_.get())});
    Engine::AudioSource& source = *sounds.sounds[0].source;
    sounds.Play("hit");
    Advance(0.25f);
    sounds.Play("hit", 0.8f, 0.4f);
    // Unlike PlayLoop, this overload starts a playing sound over: the position falls from about
    // 0.25 back to 0.
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_FLOAT_EQ(source.pitch, 0.8f);
    EXPECT_FLOAT_EQ(sounds.sounds[0].volume, 0.4f);
    sounds.PlaySound("hit");  // a later plain play keeps them
    EXPECT_FLOAT_EQ(source.volume, 0.4f);
}

TEST_F(SoundTest, OfTwoSoundsWithOneNameOnlyTheFirstIsUsed) {
    auto& sounds = StartWithSounds({Named("tap", beep_.get()), Named("tap", hum_.get()), Named("Tap", hum_.get())});
    auto& play = Beside<PlaySoundAction>();
    play.soundName = "tap";
    play.Execute();
    EXPECT_TRUE(sounds.sounds[0].source->isPlaying());
    EXPECT_FALSE(sounds.sounds[1].source->isPlaying());
    EXPECT_FALSE(sounds.sounds[2].source->isPlaying());  // names match case-sensitively

    // Started directly on its source, since the name "tap" leads only to the first entry. Stop
    // must then leave this one running.
    sounds.sounds[1].source->Play();
    auto& stop = Beside<StopSoundAction>();
    stop.soundName = "tap";
    stop.Execute();
    EXPECT_FALSE(sounds.sounds[0].source->isPlaying());
    EXPECT_TRUE(sounds.sounds[1].source->isPlaying());
}

TEST_F(SoundTest, AnUnknownNameIsWarnedOfAndPlaysNothing) {
    auto& sounds = StartWithSounds({Named("tap", beep_.get())});
    sounds.Play("missing");
    sounds.Play("missing", 1, 1);
    EXPECT_EQ(sounds.PlayLoop("missing", 1, 1), nullptr);
    sounds.Stop("missing");
    EXPECT_FALSE(sounds.sounds[0].source->isPlaying());
    // One warning for each of the four calls: two Play overloads, PlayLoop and Stop.
    EXPECT_EQ(log().Count(Engine::LogLevel::Warning), 4u);
    EXPECT_TRUE(log().Contains("no sound named 'missing'"));
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SoundTest, SetSoundActiveTrueMutesAndIsStored) {
    auto& sounds = StartWithSounds({Named("tap", beep_.get())});
    auto& toggle = Beside<SetSoundActiveAction>();
    toggle.Execute(true);
    EXPECT_TRUE(sounds.sounds[0].source->mute);
    // The fallback of -1 tells a missing key from a stored 0, which matters for the second half of
    // the test.
    EXPECT_EQ(fresh_.prefs().GetInt("_MUTED_", -1), 1);
    toggle.Execute(false);
    EXPECT_FALSE(sounds.sounds[0].source->mute);
    EXPECT_EQ(fresh_.prefs().GetInt("_MUTED_", -1), 0);
}

TEST_F(SoundTest, TheActionsDoNothingInASceneWithoutAManager) {
    Start([](Engine::Scene& s) {
        auto* o = s.CreateObject("Audio");
        o->AddComponent<PlaySoundAction>()->soundName = "tap";
        o->AddComponent<StopSoundAction>()->soundName = "tap";
        o->AddComponent<SetSoundActiveAction>();
    });
    Beside<PlaySoundAction>().Execute();
    Beside<StopSoundAction>().Execute();
    Beside<SetSoundActiveAction>().Execute(true);
    // The action reaches the preference through the manager, so without one even the flag stays
    // unwritten.
    EXPECT_FALSE(fresh_.prefs().HasKey("_MUTED_"));
    EXPECT_EQ(log().Count(Engine::LogLevel::Warning) + log().Count(Engine::LogLevel::Error), 0u);
}
