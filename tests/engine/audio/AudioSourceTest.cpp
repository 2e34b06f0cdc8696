// Playback state on the null back end: it runs on game time exactly as it
// would with a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

namespace {

// Gives each test a scene whose frames it runs by hand, along with two short clips. Sources hold
// plain pointers to the clips, which the fixture owns.
class AudioTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite builds its fixture, so the engine fixture
    // starts with this back end selected.
    static void SetUpTestSuite() { AudioSystem::Select(AudioBackendKind::Null); }

    AudioSource* MakeSource(AudioClip* clip = nullptr) {
        auto* o = f.scene().CreateObject("Speaker");
        auto* s = o->AddComponent<AudioSource>();
        // Leaves the start of playback to the test, so its frame counts begin at its own call to
        // Play.
        s->playOnEnable = false;
        s->clip = clip;
        return s;
    }
    // Frames until the source stops playing (at most `limit`).
    int FramesUntilSilent(AudioSource* s, int limit = 1000) {
        int n = 0;
        // The limit keeps a source that doesn't end from hanging the test; the count returned is
        // then the limit itself.
        while (s->isPlaying() && n < limit) {
            f.RunFrame();
            ++n;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the clips go before the scene. A source may
    // therefore outlive the clip it was given, also at the end of a test.
    EngineFixture f;
    // At 60 frames per second this clip lasts 30 frames and the next one 6; the counts in the
    // tests below build on that.
    std::unique_ptr<AudioClip> half = AudioClip::Tone("half", 440, 0.5f, 8000);
    std::unique_ptr<AudioClip> tenth = AudioClip::Tone("tenth", 880, 0.1f, 8000);
};

}  // namespace

TEST_F(AudioTest, NullBackEndIsSelected) { EXPECT_STREQ(AudioSystem::BackendName(), "null"); }

TEST_F(AudioTest, ClipPlaysForItsLengthInGameTimeScaledByPitch) {
    struct Case {
        float pitch, timeScale;
        int frames;  // at 60 frames per second, for a 0.5 s clip
    };
    // The frame count is 0.5 * 60 / (pitch * timeScale): pitch 2 gives 15, and half the time scale
    // gives 60.
    for (const Case& c : {Case{1, 1, 30}, Case{2, 1, 15}, Case{0.5f, 1, 60}, Case{1, 0.5f, 60}}) {
        Time::setTimeScale(c.timeScale);
        AudioSource* s = MakeSource(half.get());
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        f.RunFrames(c.frames / 2);
        // Time is the position within the clip, not the time passed. For pitch 2, 15 / 2 rounds
        // down to 7 frames, so 0.5 * 7 / 15 = 0.233 s, and 8 frames remain for the next check.
        EXPECT_NEAR(s->time(), 0.5f * (c.frames / 2) / c.frames, 1e-4f) << "pitch " << c.pitch << " scale " << c.timeScale;
        EXPECT_EQ(FramesUntilSilent(s), c.frames - c.frames / 2) << "pitch " << c.pitch << " scale " << c.timeScale;
        // A clip that ends by itself rewinds to the start.
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        Destroy(s->sceneObject());
        // Lets the destruction take effect before the next case makes its source.
        f.RunFrame();
    }
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClip) {
    AudioSource* s = MakeSource(half.get());
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(tenth.get(), 0.5f);
    f.RunFrames(3);
    s->PlayOneShot(tenth.get());
    ASSERT_EQ(s->oneShots().size(), 2u);
    // A voice's gain is the source volume times the one-shot's own scale: 0.8 * 0.5 = 0.4. The
    // second one-shot uses the default scale of 1.
    EXPECT_FLOAT_EQ(s->VoiceGain(s->oneShots()[0]), 0.4f);
    EXPECT_FLOAT_EQ(s->VoiceGain(s->oneShots()[1]), 0.8f);
    f.RunFrames(3);  // the first one-shot (6 frames long) ends
    ASSERT_EQ(s->oneShots().size(), 1u);
    // The second one-shot started three frames later, so it has played 3 / 60 = 0.05 s and has
    // moved to the front of the list.
    EXPECT_NEAR(s->oneShots()[0].position, 0.05, 1e-5);
    f.RunFrames(3);
    EXPECT_TRUE(s->oneShots().empty());
    EXPECT_TRUE(s->isPlaying());  // the main clip goes on
    // Nine frames in total, 9 / 60 s; the one-shots haven't disturbed the main clip's position.
    EXPECT_NEAR(s->time(), 0.15f, 1e-5f);

    // One-shots alone keep the source playing, and end by themselves.
    s->Stop();
    s->PlayOneShot(tenth.get());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(FramesUntilSilent(s), 6);
}

TEST_F(AudioTest, LoopKeepsPlayingUntilStop) {
    AudioSource* s = MakeSource(tenth.get());
    s->loop = true;
    s->Play();
    f.RunFrames(63);  // 10.5 lengths
    EXPECT_TRUE(s->isPlaying());
    // 63 frames are 1.05 s. Ten passes of 0.1 s drop out and 0.05 s is left, so looping carries
    // the remainder over instead of restarting at zero.
    EXPECT_NEAR(s->time(), 0.05f, 1e-4f);
    EXPECT_LT(s->time(), tenth->length());
    s->PlayOneShot(half.get());
    // Stop ends the one-shots along with the main clip, although the one just started has most of
    // its length left.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->oneShots().empty());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    f.RunFrames(5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::Get().ActiveSourceCount(), 0u);

    // Switching loop off while playing lets the current pass end.
    s->Play();
    f.RunFrames(3);
    s->loop = false;
    // Three of the clip's six frames have played, so three remain.
    EXPECT_EQ(FramesUntilSilent(s), 3);
}

TEST_F(AudioTest, PauseHoldsTheTimeAndUnPauseGoesOn) {
    AudioSource* s = MakeSource(half.get());
    s->Play();
    s->PlayOneShot(tenth.get());
    f.RunFrames(3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    f.RunFrames(100);
    // Three frames were played before the pause; the hundred after it add nothing. The one-shot is
    // held in the list in the same way.
    EXPECT_NEAR(s->time(), 0.05f, 1e-5f);
    ASSERT_EQ(s->oneShots().size(), 1u);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 30 - 3 = 27 frames of the main clip remain. The one-shot has only three left and ends
    // earlier.
    EXPECT_EQ(FramesUntilSilent(s), 27);
}

TEST_F(AudioTest, MuteSilencesWithoutStopping) {
    AudioSource* s = MakeSource(half.get());
    s->Play();
    s->mute = true;
    EXPECT_FLOAT_EQ(s->VoiceGain(s->mainVoice()), 0.0f);
    // A muted source still moves through its clip at the usual speed, so it ends after the same 30
    // frames.
    EXPECT_EQ(FramesUntilSilent(s), 30);
    // Out-of-range values are used clamped.
    s->mute = false;
    s->volume = 1.7f;
    s->pitch = 10.0f;
    s->Play();
    EXPECT_FLOAT_EQ(s->VoiceGain(s->mainVoice()), 1.0f);
    // 0.5 s * 60 / 3 = 10 frames; an unclamped pitch of 10 would take 3.
    EXPECT_EQ(FramesUntilSilent(s), 10);  // pitch 3
}

TEST_F(AudioTest, PlayOnEnableAndDisablingStops) {
    auto* o = f.scene().CreateObject("Auto");
    // With the object inactive, the clip can be assigned before OnEnable runs and looks for it.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = half.get();
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);  // OnEnable with playOnEnable
    EXPECT_TRUE(s->isPlaying());
    f.RunFrames(2);
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->Play();  // refused while disabled
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "AudioSource.Play on 'Auto': the source is disabled"));
    s->setEnabled(true);
    s->clip = nullptr;
    // playOnEnable is still on, so enabling the source can start the clip again. Stop clears that
    // before Play is tried without a clip.
    s->Stop();
    s->Play();
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "AudioSource.Play on 'Auto': no clip"));
}

TEST_F(AudioTest, DestroyingThePlayingClipOrSourceIsSafe) {
    auto doomed = AudioClip::Tone("doomed", 440, 1.0f, 8000);
    AudioSource* s = MakeSource(doomed.get());
    s->Play();
    s->PlayOneShot(doomed.get());
    // The main voice and a one-shot are both using the clip when its owner lets go. The source has
    // to notice by the next frame and drop both.
    doomed.reset();
    f.RunFrame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->oneShots().empty());

    AudioSource* t = MakeSource(half.get());
    t->Play();
    // Nothing calls Stop first, so the source has to leave the audio system's active list as it is
    // destroyed. The pointer t must not be used after this.
    DestroyImmediate(t->sceneObject());
    f.RunFrames(2);
    EXPECT_EQ(AudioSystem::Get().ActiveSourceCount(), 0u);
}

TEST_F(AudioTest, SteadyPlaybackAllocatesNothing) {
    AudioSource* s = MakeSource(tenth.get());
    s->loop = true;
    s->Play();
    AudioSource* t = MakeSource(half.get());
    auto frame = [&] {  // a one-shot and a restart every frame, as a busy game does
        s->PlayOneShot(half.get());
        t->Play();
        f.RunFrame();
    };
    // Each one-shot lives 30 frames and one is added per frame, so the list levels off at around
    // 30 entries, well within these 40 frames.
    for (int i = 0; i < 40; ++i) frame();  // the one-shot list reaches its size
    // Counting starts after the warm-up, so only steady-state allocations show.
    Engine::Testing::AllocScope scope;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(AudioTest, ListenerVolumeIsClamped) {
    AudioListener::setVolume(2.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    // The volume is static and outlives the test, so it is put back for the tests that follow.
    AudioListener::setVolume(1.0f);
}

// The same script on OpenAL (its device-less output driver) and on the null
// back end gives the same state, frame by frame.
TEST_F(AudioTest, OpenALAndNullBackEndsShowTheSameState) {
    // Plays a fixed sequence of edits and records the visible state after each frame. It makes its
    // own source and short clip and destroys them, so the second run starts from the same state as
    // the first.
    auto script = [&]() {
        std::vector<std::string> trace;
        auto clip = AudioClip::Tone("c", 440, 0.2f, 8000);
        AudioSource* s = MakeSource(half.get());
        s->Play();
        s->PlayOneShot(tenth.get(), 0.5f);
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 5) s->PlayOneShot(clip.get());
            if (frame == 8) s->Pause();
            if (frame == 12) s->UnPause();
            if (frame == 14) s->pitch = 2.0f;
            if (frame == 16) s->mute = true;
            if (frame == 18) clip.reset();  // destroyed while it plays
            if (frame == 20) s->loop = true;
            // At pitch 2 a frame moves 1/30 s, so from 0.45 the 0.5 s clip passes its end in the
            // second frame. That puts the loop's wrap into the trace too.
            if (frame == 22) s->setTime(0.45f);
            f.RunFrame();
            trace.push_back(std::to_string(s->isPlaying()) + " " + std::to_string(s->time()) + " " +
                            std::to_string(s->oneShots().size()));
        }
        s->Stop();
        Destroy(s->sceneObject());
        f.RunFrame();
        return trace;
    };
    // Has to be set before the back end is selected, since OpenAL Soft reads it when it starts up.
    setenv("ALSOFT_DRIVERS", "null", 1);
    AudioSystem::Select(AudioBackendKind::OpenAL);
    // Read while the choice is in force: if OpenAL could not be opened, another name comes back
    // and the comparison is skipped.
    const std::string name = AudioSystem::BackendName();
    const auto withOpenAL = script();
    // Null is selected again before the possible skip, so later tests get the back end they expect
    // either way.
    AudioSystem::Select(AudioBackendKind::Null);
    unsetenv("ALSOFT_DRIVERS");
    if (name != "OpenAL") GTEST_SKIP() << "OpenAL Soft has no null output driver here";
    EXPECT_EQ(withOpenAL, script());
    EXPECT_TRUE(f.log().Contains(LogLevel::Info, "Audio: OpenAL device"));
}
